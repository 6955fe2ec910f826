# Renders each manual page with groff's warnings all on, and lints it with
# mandoc when that is there; any output at all fails the check. A page whose
# title line names the project's version must name the one the build has.
#   cmake -DGROFF=... [-DMANDOC=...] -DVERSION=1.1 -DPAGES=a.1,b.1 -P check_pages.cmake
string(REPLACE "," ";" PAGES "${PAGES}")
set(failed FALSE)

# Runs one checker on a page and reports whatever it says.
function(check_with page)
  execute_process(COMMAND ${ARGN} ${page}
    OUTPUT_VARIABLE out ERROR_VARIABLE err RESULT_VARIABLE rc)
  if(NOT rc EQUAL 0 OR NOT out STREQUAL "" OR NOT err STREQUAL "")
    list(JOIN ARGN " " command)
    message(SEND_ERROR "${command} ${page}: exit ${rc}\n${out}${err}")
  endif()
endfunction()

foreach(page ${PAGES})
  file(STRINGS ${page} title REGEX "^\\.TH ")
  if(title MATCHES "\"vantrelo ([^\"]*)\"" AND NOT CMAKE_MATCH_1 STREQUAL VERSION)
    message(SEND_ERROR "${page}: the title line names vantrelo ${CMAKE_MATCH_1}, the build ${VERSION}")
  endif()
  check_with(${page} ${GROFF} -ww -man -Tutf8 -z)
  if(MANDOC)
    check_with(${page} ${MANDOC} -T lint -W all)
  else()
    message(STATUS "mandoc not found: ${page} checked with groff only")
  endif()
endforeach()
