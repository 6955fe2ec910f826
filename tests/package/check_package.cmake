# Builds the Debian package of a build with CPack and checks it: its files
# (both programs, every manual page, the README, the copyright file, the
# changelog, the examples, the bash completion, the lintian overrides), its
# control fields (the version, a maintainer, the ncurses run-time among the
# dependencies, a description within 80 columns), the maintainer scripts
# (mode 0755, set -e, and what they run against stand-ins of add-shell and
# remove-shell that record their arguments), the changelog's first version
# and its compression, the copyright file against LICENSE, and that the
# unpacked programs are stripped, run, and pass the examples. The package is
# left in WORK for the lintian check.
#   cmake -DCPACK=... -DDPKG_DEB=... -DFILE=... -DGZIP=... -DSH=... -DBUILD_DIR=...
#         -DWORK=... -DVERSION=1.1 -DPAGES=a.1,b.1 -DLICENSE=... [-DSKIP=reason]
#         -P check_package.cmake
cmake_policy(VERSION 3.22)
if(SKIP)
  message("SKIPPED: ${SKIP}")
  return()
endif()
string(REPLACE "," ";" PAGES "${PAGES}")

# Runs a command; stops the check when it fails; its output in out_var.
function(run out_var)
  execute_process(COMMAND ${ARGN} RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE err)
  if(NOT rc EQUAL 0)
    list(JOIN ARGN " " command)
    message(FATAL_ERROR "${command}: exit ${rc}\n${out}${err}")
  endif()
  set(${out_var} "${out}" PARENT_SCOPE)
endfunction()

file(REMOVE_RECURSE ${WORK})
file(MAKE_DIRECTORY ${WORK})
run(cpack_log ${CPACK} -G DEB --config ${BUILD_DIR}/CPackConfig.cmake -B ${WORK})
file(GLOB debs ${WORK}/*.deb)
list(LENGTH debs count)
if(NOT count EQUAL 1)
  message(FATAL_ERROR "expected one .deb in ${WORK}, found ${count}:\n${cpack_log}")
endif()
message(STATUS "package: ${debs}")

# The files: exactly these.
run(listing ${DPKG_DEB} -c ${debs})
message(STATUS "dpkg-deb -c:\n${listing}")
set(doc ./usr/share/doc/vantrelo)
set(completions ./usr/share/bash-completion/completions)
set(expected ./usr/bin/parvelin ./usr/bin/kestravo ${doc}/README.md ${doc}/copyright
    ${doc}/changelog.gz ${doc}/examples/menu.toml ${doc}/examples/settings.toml
    ${completions}/parvelin ${completions}/kestravo ./usr/share/lintian/overrides/vantrelo)
foreach(page ${PAGES})
  string(REGEX REPLACE ".*\\." "" section ${page})
  list(APPEND expected ./usr/share/man/man${section}/${page}.gz)
endforeach()
string(REPLACE "\n" ";" lines "${listing}")
set(found "")
foreach(line ${lines})
  if(line MATCHES "^-.* (\\./[^ ]+)$")
    list(APPEND found ${CMAKE_MATCH_1})
  endif()
endforeach()
foreach(path ${expected})
  if(NOT path IN_LIST found)
    message(SEND_ERROR "not in the package: ${path}")
  endif()
endforeach()
foreach(path ${found})
  if(NOT path IN_LIST expected)
    message(SEND_ERROR "in the package but not expected: ${path}")
  endif()
endforeach()

# The control fields.
run(fields ${DPKG_DEB} -f ${debs} Package Version Maintainer Depends Description)
message(STATUS "control:\n${fields}")
if(NOT fields MATCHES "Version: ${VERSION}\n")
  message(SEND_ERROR "the package's version is not ${VERSION}")
endif()
if(NOT fields MATCHES "Maintainer: [^\n]*<[^\n]+@[^\n]+>")
  message(SEND_ERROR "the package names no maintainer with an address")
endif()
if(NOT fields MATCHES "Depends: [^\n]*(libncursesw6|libtinfo6)")
  message(SEND_ERROR "the package does not depend on the ncurses run-time")
endif()
if(NOT fields MATCHES "\nDescription: [^\n]+\n [^\n]+\n [^\n]+")
  message(SEND_ERROR "the package has no extended description of several lines")
endif()
string(REGEX MATCH "\nDescription:.*" description "${fields}")
string(REPLACE "\n" ";" description_lines "${description}")
foreach(line ${description_lines})
  string(LENGTH "${line}" length)
  if(line MATCHES "^ " AND length GREATER 80)
    message(SEND_ERROR "a line of the description is longer than 80 columns: ${line}")
  endif()
endforeach()

# The maintainer scripts: mode 0755, set -e, and what they run.
set(control ${WORK}/control)
run(ignored ${DPKG_DEB} -e ${debs} ${control})
execute_process(COMMAND ${DPKG_DEB} --ctrl-tarfile ${debs} OUTPUT_FILE ${WORK}/control.tar)
execute_process(COMMAND ${CMAKE_COMMAND} -E tar tvf ${WORK}/control.tar
  OUTPUT_VARIABLE control_listing)
foreach(script postinst postrm)
  if(NOT control_listing MATCHES "-rwxr-xr-x[^\n]* \\./${script}\n")
    message(SEND_ERROR "${script} is not mode 0755:\n${control_listing}")
  endif()
  file(READ ${control}/${script} text)
  if(NOT text MATCHES "^#!/bin/sh\n" OR NOT text MATCHES "\nset -e\n")
    message(SEND_ERROR "${script} is no /bin/sh script with set -e:\n${text}")
  endif()
endforeach()

# Stand-ins of add-shell and remove-shell on a PATH of their own (with no
# other command on it): each writes its name and arguments to the log with
# the shell's builtins, and ends with the status in the file "status"
# beside it (0 without it).
set(stubs ${WORK}/stubs)
set(log ${WORK}/shells.log)
foreach(command add-shell remove-shell)
  file(WRITE ${stubs}/${command}
    "#!/bin/sh\necho \"\${0##*/} $*\" >> '${log}'\n"
    "status=0\n[ -f '${stubs}/status' ] && read -r status < '${stubs}/status'\n"
    "exit \"$status\"\n")
  file(CHMOD ${stubs}/${command} PERMISSIONS OWNER_READ OWNER_WRITE OWNER_EXECUTE)
endforeach()
file(MAKE_DIRECTORY ${WORK}/empty)
# Runs the script with its arguments on the PATH given; checks its status
# and what the stand-ins recorded.
function(check_script path expected_status expected_log script)
  file(REMOVE ${log})
  execute_process(COMMAND ${CMAKE_COMMAND} -E env PATH=${path} ${SH} ${control}/${script} ${ARGN}
    RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE err)
  set(recorded "")
  if(EXISTS ${log})
    file(READ ${log} recorded)
  endif()
  if(NOT rc STREQUAL "${expected_status}" OR NOT recorded STREQUAL "${expected_log}")
    message(SEND_ERROR "${script} ${ARGN} (PATH=${path}): exit ${rc}, recorded '${recorded}'; "
                       "expected exit ${expected_status}, '${expected_log}'\n${out}${err}")
  endif()
endfunction()
set(added "add-shell /usr/bin/parvelin\n")
set(removed "remove-shell /usr/bin/parvelin\n")
check_script(${stubs} 0 "${added}" postinst configure)
check_script(${stubs} 0 "${added}" postinst configure 1.0)
check_script(${stubs} 0 "" postinst abort-upgrade 1.1)
check_script(${stubs} 0 "${removed}" postrm remove)
check_script(${stubs} 0 "${removed}" postrm purge)
check_script(${stubs} 0 "" postrm upgrade 1.2)
check_script(${stubs} 0 "" postrm failed-upgrade 1.2)
# Without the commands, nothing to do; a command that fails fails the script.
check_script(${WORK}/empty 0 "" postinst configure)
check_script(${WORK}/empty 0 "" postrm purge)
file(WRITE ${stubs}/status 3)
check_script(${stubs} 3 "${added}" postinst configure)
check_script(${stubs} 3 "${removed}" postrm remove)

# Unpacked into a root of its own.
set(root ${WORK}/root)
run(ignored ${DPKG_DEB} -x ${debs} ${root})

# The changelog: compressed without a name or time, the newest entry first
# with the project's version.
file(READ ${root}/${doc}/changelog.gz header LIMIT 8 HEX)
if(NOT header MATCHES "^1f8b08" OR NOT header MATCHES "00000000$")
  message(SEND_ERROR "changelog.gz is not gzip -n (header ${header})")
endif()
string(SUBSTRING "${header}" 6 2 flags)
if(NOT flags STREQUAL "00")
  message(SEND_ERROR "changelog.gz keeps a file name or other fields (flags ${flags})")
endif()
run(changelog ${GZIP} -dc ${root}/${doc}/changelog.gz)
if(NOT changelog MATCHES "^vantrelo \\(([^)]+)\\) [a-z]+; urgency=[a-z]+\n")
  message(SEND_ERROR "the changelog does not start with an entry line:\n${changelog}")
elseif(NOT CMAKE_MATCH_1 STREQUAL VERSION)
  message(SEND_ERROR "the changelog's first version is ${CMAKE_MATCH_1}, the project's ${VERSION}")
endif()

# The copyright file: the machine-readable format, the licence named, and
# the text of LICENSE in it.
file(READ ${root}/${doc}/copyright copyright)
if(NOT copyright MATCHES
   "^Format: https://www.debian.org/doc/packaging-manuals/copyright-format/1.0/\n")
  message(SEND_ERROR "the copyright file is not in the machine-readable format:\n${copyright}")
endif()
if(NOT copyright MATCHES "\nFiles: \\*\nCopyright: [^\n]*The Vantrelo authors\nLicense: MIT\n")
  message(SEND_ERROR "the copyright file names no MIT licence for all files:\n${copyright}")
endif()
file(STRINGS ${LICENSE} license_lines REGEX "[a-z]")
foreach(line ${license_lines})
  if(NOT line MATCHES "^(MIT License|Copyright)")
    string(FIND "${copyright}" "\n ${line}\n" at)
    if(at EQUAL -1)
      message(SEND_ERROR "the copyright file lacks this line of LICENSE: ${line}")
    endif()
  endif()
endforeach()

# Stripped programs that run, and the examples they take.
foreach(program parvelin kestravo)
  set(path ${root}/usr/bin/${program})
  run(kind ${FILE} -b ${path})
  if(kind MATCHES "not stripped" OR NOT kind MATCHES "stripped")
    message(SEND_ERROR "${program} is not stripped: ${kind}")
  endif()
  run(version ${path} --version)
  if(NOT version STREQUAL "${program} ${VERSION}\n")
    message(SEND_ERROR "${program} --version from the package said: ${version}")
  endif()
endforeach()
# The example menu has no fault; a program that this machine lacks is only
# a warning.
execute_process(COMMAND ${root}/usr/bin/kestravo --check ${root}/${doc}/examples/menu.toml
  RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE err)
string(REGEX REPLACE "[^\n]*: warning: [^\n]*\n" "" faults "${err}")
if(NOT rc EQUAL 0 OR out OR faults)
  message(SEND_ERROR "kestravo --check examples/menu.toml: exit ${rc}\n${out}${err}")
endif()
# The settings example must be a sound settings file.
execute_process(COMMAND ${root}/usr/bin/parvelin --check-settings
                        ${root}/${doc}/examples/settings.toml
  RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE err)
if(NOT rc EQUAL 0 OR out OR err)
  message(SEND_ERROR "parvelin --check-settings examples/settings.toml: exit ${rc}\n${out}${err}")
endif()

# The package stays for the lintian check; the rest goes.
file(REMOVE_RECURSE ${root} ${control} ${stubs} ${WORK}/empty ${WORK}/control.tar)
