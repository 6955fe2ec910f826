# Fails when the program's symbol table names std::ios_base::Init, the
# start-up of the C++ standard streams, when the program does not load each
# shared library of the required ones (a comma-separated list of whole
# names), or when it loads one of the forbidden ones (a comma-separated list
# of names' beginnings).
# -DNM=<nm> -DPROGRAM=<program>
# [-DOBJDUMP=<objdump> -DREQUIRED_LIBRARIES=a.so.1 -DFORBIDDEN_LIBRARIES=b,c]
cmake_policy(VERSION 3.22)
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

if(NOT OBJDUMP OR NOT (REQUIRED_LIBRARIES OR FORBIDDEN_LIBRARIES))
  return()
endif()
execute_process(COMMAND ${OBJDUMP} -p ${PROGRAM} OUTPUT_VARIABLE headers RESULT_VARIABLE status)
if(NOT status EQUAL 0)
  message(FATAL_ERROR "${OBJDUMP} could not read ${PROGRAM}")
endif()
string(REGEX MATCHALL "NEEDED +[^\n]+" needed "${headers}")
list(TRANSFORM needed REPLACE "NEEDED +" "")
string(REPLACE "," ";" REQUIRED_LIBRARIES "${REQUIRED_LIBRARIES}")
list(JOIN needed ", " loaded)
foreach(library ${REQUIRED_LIBRARIES})
  if(NOT library IN_LIST needed)
    message(SEND_ERROR "${PROGRAM} does not load ${library} (it loads ${loaded})")
  endif()
endforeach()
string(REPLACE "," ";" FORBIDDEN_LIBRARIES "${FORBIDDEN_LIBRARIES}")
foreach(library ${needed})
  foreach(name ${FORBIDDEN_LIBRARIES})
    string(FIND "${library}" "${name}" at)
    if(at EQUAL 0)
      message(SEND_ERROR "${PROGRAM} loads ${library}, which it does not call")
    endif()
  endforeach()
endforeach()
