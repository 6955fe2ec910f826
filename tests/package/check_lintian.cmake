# Runs lintian on the package the package check left in WORK, as a Debian
# packager would (every tag, pedantic ones too, shown): any error, warning
# or informational tag that the package's overrides do not name fails (an
# override that no longer matches is such a tag too).
#   cmake -DLINTIAN=... -DWORK=... [-DSKIP=reason] -P check_lintian.cmake
cmake_policy(VERSION 3.22)
include(${CMAKE_CURRENT_LIST_DIR}/left_package.cmake)
take_left_package()
execute_process(
  COMMAND ${LINTIAN} -E -I -L +pedantic
          --fail-on error,warning,info ${deb}
  RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE err)
message(STATUS "lintian:\n${out}")
if(NOT rc EQUAL 0)
  message(FATAL_ERROR "lintian found what a Debian packager would not take (exit ${rc}):\n"
                      "${out}${err}")
endif()
