# The layers of the code, lowest first: each one's directory under the source
# root and what its own files may include (itself among them). Every include
# is written from the source root. The tests are no layer: they may include
# anything, and no layer may include them.
#
# What a layer may include is a list of layers and single files. A layer
# named there stands for the layers in folders below its own too: the
# platform's folders are layers of their own, and the layers above the
# platform may use all of them by naming the platform.
#
# Read by the build (cmake/layers.cmake) and by the check of the includes
# (cmake/check_layers.cmake), so the rules are stated here alone.

set(VANTRELO_LAYERS platform/base platform/terminal platform/dos platform/files platform/process
    platform common kit maint shell)

# What every part of the platform uses: the clocks, the environment, the
# character sets and the process's signal and exit path.
set(VANTRELO_LAYER_platform/base_DIR platform/base)
set(VANTRELO_LAYER_platform/base_USES platform/base)

# The terminal: its output, the keyboard and the hand-over to a child.
set(VANTRELO_LAYER_platform/terminal_DIR platform/terminal)
set(VANTRELO_LAYER_platform/terminal_USES platform/terminal platform/base)

# DOS drives, paths and program starts; a start lends the terminal to the
# child, and of the terminal it needs only that.
set(VANTRELO_LAYER_platform/dos_DIR platform/dos)
set(VANTRELO_LAYER_platform/dos_USES platform/dos platform/base platform/process
    platform/terminal/terminal_handover.h)

# Files: whole-file reads and saves, the editing lock, the fixed paths.
set(VANTRELO_LAYER_platform/files_DIR platform/files)
set(VANTRELO_LAYER_platform/files_USES platform/files platform/base)

# Child processes and the program's own process.
set(VANTRELO_LAYER_platform/process_DIR platform/process)
set(VANTRELO_LAYER_platform/process_USES platform/process platform/base)

# The top of the platform wires the folders together into a machine.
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

# Whether the layer may include the file at path (relative to the root), of
# the layer used (empty for a file in no layer), into out: TRUE when the
# file itself is named in the layer's rule, or its layer is, or a layer in
# whose directory its layer's directory lies.
function(vantrelo_layer_may_include out layer path used)
  set(allowed FALSE)
  foreach(entry ${VANTRELO_LAYER_${layer}_USES})
    if(entry STREQUAL path)
      set(allowed TRUE)
    elseif(used AND DEFINED VANTRELO_LAYER_${entry}_DIR)
      if(entry STREQUAL used)
        set(allowed TRUE)
      else()
        string(FIND "${VANTRELO_LAYER_${used}_DIR}" "${VANTRELO_LAYER_${entry}_DIR}/" at)
        if(at EQUAL 0)
          set(allowed TRUE)
        endif()
      endif()
    endif()
  endforeach()
  set(${out} ${allowed} PARENT_SCOPE)
endfunction()
