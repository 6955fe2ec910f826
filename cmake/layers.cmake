# The layers in the build: each library belongs to one layer of
# cmake/layer_rules.cmake. It sees the source root as its include directory
# (every include is written from there, so the compiler alone would let any
# file include any other), and it is built only after a build step has
# checked the includes of every file of its layer (cmake/check_layers.cmake).

include(${CMAKE_CURRENT_LIST_DIR}/layer_rules.cmake)

# Makes the targets part of the layer: the source root as their include
# directory, and the check of the layer's includes built before them. The
# check runs again whenever a file of the layer or the rules change.
function(vantrelo_layer layer)
  vantrelo_layer_files(files ${PROJECT_SOURCE_DIR} ${layer})
  # A layer's name may hold a '/' (platform/terminal); its check target's may not.
  string(REPLACE "/" "_" name ${layer})
  set(stamp ${CMAKE_CURRENT_BINARY_DIR}/${name}_layer_check.stamp)
  set(check ${CMAKE_CURRENT_FUNCTION_LIST_DIR}/check_layers.cmake)
  add_custom_command(OUTPUT ${stamp}
    COMMAND ${CMAKE_COMMAND} -DROOT=${PROJECT_SOURCE_DIR} -DLAYER=${layer} -DSTAMP=${stamp}
            -P ${check}
    DEPENDS ${files} ${check} ${CMAKE_CURRENT_FUNCTION_LIST_DIR}/layer_rules.cmake
    COMMENT "Checking the includes of the ${layer} layer"
    VERBATIM)
  add_custom_target(${name}_layer_check DEPENDS ${stamp})
  foreach(target ${ARGN})
    target_include_directories(${target} PUBLIC ${PROJECT_SOURCE_DIR})
    add_dependencies(${target} ${name}_layer_check)
  endforeach()
endfunction()
