# The test of the include check (cmake/check_layers.cmake), run with
# `cmake -P`:
#
#   cmake -DCHECK=<check script> -DROOT=<source root> -DWORK=<scratch dir> -P check_layers_test.cmake
#
# The tree passes the check. A scratch copy of the layers' files passes as
# it is; then each include of a table is written, one at a time, at the end
# of a file of the copy: those across the layers must fail the check, which
# names the file, the line, the file included with its layer and the layers
# allowed; the others must pass.
cmake_minimum_required(VERSION 3.22)

foreach(var CHECK ROOT WORK)
  if(NOT ${var})
    message(FATAL_ERROR "check_layers_test: ${var} is not given")
  endif()
endforeach()

# Runs the check over the tree at root: its exit status and all it wrote.
function(run_check root status output)
  execute_process(COMMAND ${CMAKE_COMMAND} -DROOT=${root} -P ${CHECK}
                  RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE err)
  set(${status} ${rc} PARENT_SCOPE)
  set(${output} "${out}${err}" PARENT_SCOPE)
endfunction()

set(failures "")

run_check(${ROOT} status output)
if(NOT status EQUAL 0)
  string(APPEND failures "the tree fails the check:\n${output}\n")
endif()

# The scratch copy: the layers' sources and headers, and the tests' headers
# so that an include of one names a file of the tree.
set(tree ${WORK}/tree)
file(REMOVE_RECURSE ${WORK})
file(MAKE_DIRECTORY ${tree}/tests)
foreach(dir platform common shell maint)
  file(COPY ${ROOT}/${dir} DESTINATION ${tree} FILES_MATCHING PATTERN "*.cpp" PATTERN "*.h")
endforeach()
file(COPY ${ROOT}/tests/unit DESTINATION ${tree}/tests FILES_MATCHING PATTERN "*.h")

run_check(${tree} status output)
if(NOT status EQUAL 0)
  string(APPEND failures "the untouched copy fails the check:\n${output}\n")
endif()

# Includes across the layers: the file, what it includes, and what the
# check must say of it.
set(crossing
  # A program includes the kit, or the other program.
  "shell/menu_screen.cpp|maint/kit/kit.h|maint/kit/kit.h of the kit layer: the shell layer may include only shell, common and platform"
  "shell/main_loop.cpp|maint/kestravo.h|maint/kestravo.h of the maint layer: the shell layer"
  "maint/start_up.cpp|shell/launcher.h|shell/launcher.h of the shell layer: the maint layer may include only maint, kit, common and platform"
  # The kit includes its program.
  "maint/kit/menu.cpp|maint/dialogs.h|maint/dialogs.h of the maint layer: the kit layer may include only kit, common and platform"
  # Common includes a layer above it, in a header too.
  "common/menu_list.h|shell/shell_state.h|shell/shell_state.h of the shell layer: the common layer may include only common and platform"
  "common/labels.cpp|maint/kit/window.h|maint/kit/window.h of the kit layer: the common layer"
  # The platform includes common, from its top and from a folder.
  "platform/machine.h|common/menu_list.h|common/menu_list.h of the common layer: the platform layer may include only platform"
  "platform/base/clock.h|common/menu_list.h|common/menu_list.h of the common layer: the platform/base layer may include only platform/base"
  # A folder of the platform includes another it may not use, or the top.
  "platform/files/host_paths.cpp|platform/terminal/terminal.h|platform/terminal/terminal.h of the platform/terminal layer: the platform/files layer may include only platform/files and platform/base"
  "platform/base/utf8.cpp|platform/dos/dos_path.h|platform/dos/dos_path.h of the platform/dos layer: the platform/base layer may include only platform/base"
  "platform/terminal/terminal.cpp|platform/machine.h|platform/machine.h of the platform layer: the platform/terminal layer"
  "platform/process/child_process.cpp|platform/files/file_lock.h|platform/files/file_lock.h of the platform/files layer: the platform/process layer"
  # Of the terminal, DOS may use the hand-over alone.
  "platform/dos/host_dos.cpp|platform/terminal/terminal.h|platform/terminal/terminal.h of the platform/terminal layer: the platform/dos layer may include only platform/dos, platform/base, platform/process and platform/terminal/terminal_handover.h"
  # A path from beside the file is followed to where it leads.
  "shell/launcher.cpp|../maint/kit/kit.h|maint/kit/kit.h of the kit layer"
  # The tests are no layer.
  "shell/menu_screen.h|tests/unit/fake_machine.h|tests/unit/fake_machine.h, which is in no layer: the shell layer"
)
# Includes within the rules.
set(allowed
  "maint/kit/form.cpp|window.h"  # beside the file, in its own layer
  "maint/dialogs.h|maint/kit/window.h"
  "maint/add_page.cpp|platform/base/clock.h"
  "shell/launcher.cpp|common/labels.h"
  "common/labels.cpp|platform/base/clock.h"
  # The layers above the platform use every folder of it; its top too.
  "common/menu_list.cpp|platform/files/file_store.h"
  "shell/launcher.cpp|platform/terminal/key_codes.h"
  "platform/host_machine.cpp|platform/process/child_process.h"
  # A folder of the platform uses its own, the base, and what its rule names.
  "platform/terminal/key_table.cpp|platform/base/utf8.h"
  "platform/dos/host_dos.cpp|platform/process/child_process.h"
  "platform/dos/host_dos.cpp|platform/terminal/terminal_handover.h"
  "shell/menu_screen.cpp|CLI/CLI.hpp"  # names no directory of the tree: a library's header
)

# Writes the include at the end of the copy's file, runs the check, and puts
# the file back; the check's status and output, and the include's line.
function(check_with_include file name status output line)
  file(READ ${tree}/${file} original)
  file(APPEND ${tree}/${file} "#include \"${name}\"\n")
  file(STRINGS ${tree}/${file} lines)
  list(LENGTH lines count)
  run_check(${tree} rc out)
  file(WRITE ${tree}/${file} "${original}")
  set(${status} ${rc} PARENT_SCOPE)
  set(${output} "${out}" PARENT_SCOPE)
  set(${line} ${count} PARENT_SCOPE)
endfunction()

foreach(case IN LISTS crossing)
  string(REPLACE "|" ";" fields "${case}")
  list(GET fields 0 file)
  list(GET fields 1 name)
  list(GET fields 2 said)
  check_with_include(${file} ${name} status output line)
  set(expected "${file}:${line}: includes ${said}")
  if(status EQUAL 0)
    string(APPEND failures "${file} including ${name} passes the check\n")
  else()
    string(FIND "${output}" "${expected}" at)
    if(at EQUAL -1)
      string(APPEND failures
             "${file} including ${name}: the check does not say\n  ${expected}\nbut\n${output}\n")
    endif()
  endif()
endforeach()

foreach(case IN LISTS allowed)
  string(REPLACE "|" ";" fields "${case}")
  list(GET fields 0 file)
  list(GET fields 1 name)
  check_with_include(${file} ${name} status output line)
  if(NOT status EQUAL 0)
    string(APPEND failures "${file} including ${name} fails the check:\n${output}\n")
  endif()
endforeach()

if(NOT failures STREQUAL "")
  message(FATAL_ERROR "${failures}")
endif()
