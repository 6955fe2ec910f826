# Installs the build into a fresh prefix and checks that both programs are
# side by side in bin/ and run, every manual page is in its section
# (compressed) and the README (compressed) in share/doc/vantrelo/.
#   cmake -DBUILD_DIR=... -DPREFIX=... -DPAGES=a.1,b.1 -P check_install.cmake
string(REPLACE "," ";" PAGES "${PAGES}")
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
    execute_process(COMMAND ${path} --version RESULT_VARIABLE rc OUTPUT_VARIABLE version)
    if(NOT rc EQUAL 0 OR NOT version MATCHES "^${program} ")
      message(SEND_ERROR "bin/${program} --version: exit ${rc}, said: ${version}")
    endif()
  endif()
endforeach()
foreach(page ${PAGES})
  get_filename_component(name ${page} NAME)
  string(REGEX REPLACE ".*\\." "" section ${name})
  if(NOT EXISTS ${PREFIX}/share/man/man${section}/${name}.gz)
    message(SEND_ERROR "not installed: share/man/man${section}/${name}.gz")
  endif()
endforeach()
if(NOT EXISTS ${PREFIX}/share/doc/vantrelo/README.md.gz)
  message(SEND_ERROR "not installed: share/doc/vantrelo/README.md.gz")
endif()

file(GLOB_RECURSE installed RELATIVE ${PREFIX} ${PREFIX}/*)
list(SORT installed)
message(STATUS "installed: ${installed}")
file(REMOVE_RECURSE ${PREFIX})
