# The layers of the code, lowest first: each one's directory under the source
# root and the layers whose files its own files may include (itself among
# them). Every include is written from the source root. The tests are no
# layer: they may include anything, and no layer may include them.
#
# Read by the build (cmake/layers.cmake) and by the check of the includes
# (cmake/check_layers.cmake), so the rules are stated here alone.

set(VANTRELO_LAYERS platform common kit maint shell)

set(VANTRELO_LAYER_platform_DIR platform)
set(VANTRELO_LAYER_platform_USES platform)

set(VANTRELO_LAYER_common_DIR common)
set(VANTRELO_LAYER_common_USES common platform)

set(VANTRELO_LAYER_kit_DIR maint/kit)
set(VANTRELO_LAYER_kit_USES kit common platform)

set(VANTRELO_LAYER_maint_DIR maint)
set(VANTRELO_LAYER_maint_USES maint kit common platform)

set(VANTRELO_LAYER_shell_DIR shell)
set(VANTRELO_LAYER_shell_USES shell common platform)

# The source and header files of a layer under root, into out: those in its
# own directory (a layer below it, such as the kit under maint, has its own).
function(vantrelo_layer_files out root layer)
  set(dir ${root}/${VANTRELO_LAYER_${layer}_DIR})
  if(CMAKE_SCRIPT_MODE_FILE)
    file(GLOB files ${dir}/*.cpp ${dir}/*.h)
  else()
    # A file added later makes the build look again.
    file(GLOB files CONFIGURE_DEPENDS ${dir}/*.cpp ${dir}/*.h)
  endif()
  list(SORT files)
  set(${out} ${files} PARENT_SCOPE)
endfunction()

# The layer of a file, given by its path relative to the root, into out: the
# layer with the longest directory the path lies in, or empty when it lies
# in none.
function(vantrelo_layer_of out path)
  set(found "")
  set(found_length 0)
  foreach(layer ${VANTRELO_LAYERS})
    set(dir ${VANTRELO_LAYER_${layer}_DIR})
    string(LENGTH "${dir}" length)
    string(FIND "${path}" "${dir}/" at)
    if(at EQUAL 0 AND length GREATER found_length)
      set(found ${layer})
      set(found_length ${length})
    endif()
  endforeach()
  set(${out} "${found}" PARENT_SCOPE)
endfunction()
