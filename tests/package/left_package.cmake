# What the checks of the package that the package check leaves in WORK
# share: take_left_package sets deb to that package, or ends the calling
# script as SKIPPED, with the reason SKIP names or because no package is
# there.
macro(take_left_package)
  if(SKIP)
    message("SKIPPED: ${SKIP}")
    return()
  endif()
  file(GLOB deb ${WORK}/*.deb)
  list(LENGTH deb count)
  if(NOT count EQUAL 1)
    message("SKIPPED: no package was built in ${WORK}")
    return()
  endif()
endmacro()
