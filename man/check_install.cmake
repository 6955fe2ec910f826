# Installs the build into a fresh prefix and checks that both programs are
# side by side in bin/ and both manual pages in share/man/man1/.
#   cmake -DBUILD_DIR=... -DPREFIX=... -P check_install.cmake
file(REMOVE_RECURSE ${PREFIX})
execute_process(COMMAND ${CMAKE_COMMAND} --install ${BUILD_DIR} --prefix ${PREFIX}
  RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE err)
if(NOT rc EQUAL 0)
  message(FATAL_ERROR "cmake --install failed (${rc}):\n${out}${err}")
endif()

foreach(program parvelin kestravo)
  set(path ${PREFIX}/bin/${program})
  if(NOT EXISTS ${path} OR IS_DIRECTORY ${path})
    message(SEND_ERROR "not installed: bin/${program}")
  else()
    execute_process(COMMAND test -x ${path} RESULT_VARIABLE not_executable)
    if(not_executable)
      message(SEND_ERROR "not executable: bin/${program}")
    endif()
  endif()
endforeach()
foreach(page parvelin.1 kestravo.1)
  if(NOT EXISTS ${PREFIX}/share/man/man1/${page})
    message(SEND_ERROR "not installed: share/man/man1/${page}")
  endif()
endforeach()

file(GLOB_RECURSE installed RELATIVE ${PREFIX} ${PREFIX}/*)
list(SORT installed)
message(STATUS "installed: ${installed}")
file(REMOVE_RECURSE ${PREFIX})
