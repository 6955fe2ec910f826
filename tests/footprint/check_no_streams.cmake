# Fails when the program's symbol table names std::ios_base::Init, the
# start-up of the C++ standard streams, or when the program loads one of the
# shared libraries named (a comma-separated list of names' beginnings).
# -DNM=<nm> -DPROGRAM=<program> [-DOBJDUMP=<objdump> -DFORBIDDEN_LIBRARIES=a,b]
execute_process(COMMAND ${NM} -C ${PROGRAM} OUTPUT_VARIABLE symbols RESULT_VARIABLE status)
if(NOT status EQUAL 0)
  message(FATAL_ERROR "${NM} could not read ${PROGRAM}")
endif()
string(REGEX MATCHALL "[^\n]*ios_base::Init[^\n]*" found "${symbols}")
if(found)
  list(JOIN found "\n" found)
  message(FATAL_ERROR "${PROGRAM} has the C++ stream start-up in it (something includes "
                      "<iostream>, or uses std::cout, std::cerr or a string stream):\n${found}")
endif()

if(FORBIDDEN_LIBRARIES AND OBJDUMP)
  execute_process(COMMAND ${OBJDUMP} -p ${PROGRAM} OUTPUT_VARIABLE headers RESULT_VARIABLE status)
  if(NOT status EQUAL 0)
    message(FATAL_ERROR "${OBJDUMP} could not read ${PROGRAM}")
  endif()
  string(REGEX MATCHALL "NEEDED +[^\n]+" needed "${headers}")
  string(REPLACE "," ";" FORBIDDEN_LIBRARIES "${FORBIDDEN_LIBRARIES}")
  foreach(line ${needed})
    string(REGEX REPLACE "NEEDED +" "" library "${line}")
    foreach(name ${FORBIDDEN_LIBRARIES})
      string(FIND "${library}" "${name}" at)
      if(at EQUAL 0)
        message(SEND_ERROR "${PROGRAM} loads ${library}, which it should take in statically")
      endif()
    endforeach()
  endforeach()
endif()
