# Fails when the program's symbol table names std::ios_base::Init, the
# start-up of the C++ standard streams. -DNM=<nm> -DPROGRAM=<program>.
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
