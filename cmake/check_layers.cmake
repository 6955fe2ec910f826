# The check that every file includes only from the layers it may use
# (cmake/layer_rules.cmake), run with `cmake -P` so it needs nothing but
# CMake:
#
#   cmake -DROOT=<source root> [-DLAYER=<layer>] [-DSTAMP=<file>] -P check_layers.cmake
#
# It reads the `#include "..."` lines of the layer's files (of every layer
# when LAYER is not given) and names each include of a file in the tree that
# lies in a layer the file may not use, or in no layer at all (the tests),
# with its file and line; then it fails. A quoted include is looked for
# beside the including file first, as the compiler does, then from the root;
# one that names no directory of the tree is a system or library header and
# is left alone. When all is well it writes STAMP, on which the build of the
# layer's library waits.
cmake_minimum_required(VERSION 3.22)

include(${CMAKE_CURRENT_LIST_DIR}/layer_rules.cmake)

if(NOT ROOT)
  message(FATAL_ERROR "check_layers: ROOT (the source root) is not given")
endif()
get_filename_component(ROOT "${ROOT}" ABSOLUTE)
if(LAYER)
  if(NOT LAYER IN_LIST VANTRELO_LAYERS)
    message(FATAL_ERROR "check_layers: no layer ${LAYER} (the layers: ${VANTRELO_LAYERS})")
  endif()
  set(layers ${LAYER})
else()
  set(layers ${VANTRELO_LAYERS})
endif()

# The line number of the nth (from 1) line of the file that is the text, into out.
function(line_number_of out file text nth)
  file(STRINGS "${file}" lines)
  set(number 0)
  set(seen 0)
  foreach(line IN LISTS lines)
    math(EXPR number "${number} + 1")
    if(line STREQUAL text)
      math(EXPR seen "${seen} + 1")
      if(seen EQUAL nth)
        break()
      endif()
    endif()
  endforeach()
  set(${out} ${number} PARENT_SCOPE)
endfunction()

# The path, relative to the root, of the tree's file that an include names
# from the file at dir (relative to the root), into out; empty when it names
# no directory of the tree.
function(included_path out dir name)
  set(path "")
  if(EXISTS "${ROOT}/${dir}/${name}")
    set(path "${dir}/${name}")
  else()
    set(path "${name}")
  endif()
  cmake_path(NORMAL_PATH path)
  string(REGEX MATCH "^[^/]+/" top "${path}")
  if(top STREQUAL "" OR top STREQUAL "../" OR NOT IS_DIRECTORY "${ROOT}/${top}")
    set(path "")
  endif()
  set(${out} "${path}" PARENT_SCOPE)
endfunction()

# A check that fails leaves no stamp behind, so the next build checks again.
if(STAMP)
  file(REMOVE "${STAMP}")
endif()

set(faults "")
foreach(layer ${layers})
  set(uses ${VANTRELO_LAYER_${layer}_USES})
  # "a, b and c"
  list(POP_BACK uses last)
  string(REPLACE ";" ", " uses_text "${uses}")
  if(uses)
    string(APPEND uses_text " and ")
  endif()
  string(APPEND uses_text "${last}")
  vantrelo_layer_files(files "${ROOT}" ${layer})
  foreach(file ${files})
    file(RELATIVE_PATH relative "${ROOT}" "${file}")
    get_filename_component(dir "${relative}" DIRECTORY)
    file(STRINGS "${file}" includes REGEX "^[ \t]*#[ \t]*include[ \t]*\"[^\"]*\"")
    set(seen_lines "")
    foreach(line IN LISTS includes)
      list(APPEND seen_lines "${line}")
      string(REGEX REPLACE "^[ \t]*#[ \t]*include[ \t]*\"([^\"]*)\".*$" "\\1" name "${line}")
      included_path(path "${dir}" "${name}")
      if(path STREQUAL "")
        continue()
      endif()
      vantrelo_layer_of(used "${path}")
      vantrelo_layer_may_include(allowed ${layer} "${path}" "${used}")
      if(allowed)
        continue()
      endif()
      if(used)
        set(what "${path} of the ${used} layer")
      else()
        set(what "${path}, which is in no layer")
      endif()
      set(nth 0)
      foreach(earlier IN LISTS seen_lines)
        if(earlier STREQUAL line)
          math(EXPR nth "${nth} + 1")
        endif()
      endforeach()
      line_number_of(number "${file}" "${line}" ${nth})
      string(APPEND faults "${relative}:${number}: includes ${what}: the ${layer} layer may "
                           "include only ${uses_text}\n")
    endforeach()
  endforeach()
endforeach()

if(NOT faults STREQUAL "")
  message("${faults}")
  message(FATAL_ERROR "Includes across the layers (cmake/layer_rules.cmake states the layers)")
endif()
if(STAMP)
  file(WRITE "${STAMP}" "")
endif()
