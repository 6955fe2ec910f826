# Builds the Debian package of a build with CPack and checks it: its files
# (both programs, every manual page, the README and the changelog
# compressed, the copyright file, the examples, the bash completion, the
# lintian overrides, the empty system folder), its control fields (the
# version, a maintainer, the ncurses and C++ run-times among the
# dependencies, Multi-Arch, a description within 80 columns), the
# changelog's first version, its trailer and its compression (and the
# README's), the copyright file against LICENSE, the date of every file
# (the changelog's, so a package made again is the same), what a fresh
# configure with a real maintainer signs the changelog with, and that the
# unpacked programs are stripped, load the shared C++ run-time, run, and
# pass the examples. The package is left in WORK for the lintian check and
# the maintainer scripts' check.
#   cmake -DCPACK=... -DDPKG_DEB=... -DFILE=... -DGZIP=... -DLDD=... -DDATE=...
#         -DBUILD_DIR=... -DSOURCE_DIR=... -DGENERATOR=... -DWORK=... -DVERSION=1.2
#         -DPAGES=a.1,b.1 -DLICENSE=... [-DSKIP=reason] -P check_package.cmake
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
# Makes the package in the folder and names it in deb_var; CPack dates it by
# the changelog unless SOURCE_DATE_EPOCH says otherwise.
function(make_package deb_var folder)
  run(cpack_log ${CMAKE_COMMAND} -E env --unset=SOURCE_DATE_EPOCH
      ${CPACK} -G DEB --config ${BUILD_DIR}/CPackConfig.cmake -B ${folder})
  file(GLOB debs ${folder}/*.deb)
  list(LENGTH debs count)
  if(NOT count EQUAL 1)
    message(FATAL_ERROR "expected one .deb in ${folder}, found ${count}:\n${cpack_log}")
  endif()
  set(${deb_var} ${debs} PARENT_SCOPE)
endfunction()
make_package(debs ${WORK})
message(STATUS "package: ${debs}")

# The files: exactly these.
run(listing ${DPKG_DEB} -c ${debs})
message(STATUS "dpkg-deb -c:\n${listing}")
set(doc ./usr/share/doc/vantrelo)
set(completions ./usr/share/bash-completion/completions)
set(expected ./usr/bin/parvelin ./usr/bin/kestravo ${doc}/README.md.gz ${doc}/copyright
    ${doc}/changelog.gz ${doc}/examples/menu.toml ${doc}/examples/settings.toml
    ${doc}/examples/settings-kiosk.toml ${doc}/examples/ansible/menu.yml ${completions}/parvelin
    ${completions}/kestravo
    ./usr/share/lintian/overrides/vantrelo)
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
# The system folder, 0755 and empty (nothing else under it).
set(folder ./etc/xdg/vantrelo/)
if(NOT listing MATCHES "\ndrwxr-xr-x root/root [^\n]* ${folder}\n")
  message(SEND_ERROR "no folder ${folder} of mode 0755 owned by root in the package")
endif()
string(REGEX MATCHALL " \\${folder}[^\n]+" in_folder "${listing}")
if(in_folder)
  message(SEND_ERROR "the folder ${folder} is not empty:${in_folder}")
endif()

# The control fields.
run(fields ${DPKG_DEB} -f ${debs} Package Version Maintainer Depends Multi-Arch Description)
message(STATUS "control:\n${fields}")
# Each a pattern the fields must match, then what the package lacks when
# they do not.
set(field_checks
  "Version: ${VERSION}\n" "the version ${VERSION}"
  "Maintainer: [^\n]*<[^\n]+@[^\n]+>" "a maintainer with an address"
  "Depends: [^\n]*(libncursesw6|libtinfo6)" "a dependency on the ncurses run-time"
  "Depends: [^\n]*libstdc\\+\\+6" "a dependency on the shared C++ run-time"
  "\nMulti-Arch: foreign\n" "Multi-Arch: foreign"
  "\nDescription: [^\n]+\n [^\n]+\n [^\n]+" "an extended description of several lines")
list(LENGTH field_checks count)
math(EXPR last "${count} - 1")
foreach(at RANGE 0 ${last} 2)
  math(EXPR next "${at} + 1")
  list(GET field_checks ${at} pattern)
  list(GET field_checks ${next} lacked)
  if(NOT fields MATCHES "${pattern}")
    message(SEND_ERROR "the package lacks ${lacked}")
  endif()
endforeach()
string(REGEX MATCH "\nMaintainer: ([^\n]*)" ignored "${fields}")
set(maintainer "${CMAKE_MATCH_1}")
string(REGEX MATCH "\nDescription:.*" description "${fields}")
string(REPLACE "\n" ";" description_lines "${description}")
foreach(line ${description_lines})
  string(LENGTH "${line}" length)
  if(line MATCHES "^ " AND length GREATER 80)
    message(SEND_ERROR "a line of the description is longer than 80 columns: ${line}")
  endif()
endforeach()

# Unpacked into a root of its own.
set(root ${WORK}/root)
run(ignored ${DPKG_DEB} -x ${debs} ${root})

# The changelog and the README: compressed without a name or time; the
# README whole.
foreach(document changelog README.md)
  set(path ${root}/${doc}/${document}.gz)
  file(READ ${path} header LIMIT 8 HEX)
  string(SUBSTRING "${header}" 6 2 flags)
  if(NOT header MATCHES "^1f8b08" OR NOT header MATCHES "00000000$" OR NOT flags STREQUAL "00")
    message(SEND_ERROR "${document}.gz is not gzip -n: it keeps a file name or a time "
                       "(header ${header})")
  endif()
endforeach()
run(readme ${GZIP} -dc ${root}/${doc}/README.md.gz)
file(READ ${SOURCE_DIR}/README.md source_readme)
if(NOT readme STREQUAL source_readme)
  message(SEND_ERROR "README.md.gz does not hold README.md")
endif()
# The newest entry first, with the project's version, signed by the
# package's maintainer.
run(changelog ${GZIP} -dc ${root}/${doc}/changelog.gz)
if(NOT changelog MATCHES "^vantrelo \\(([^)]+)\\) [a-z]+; urgency=[a-z]+\n")
  message(SEND_ERROR "the changelog does not start with an entry line:\n${changelog}")
elseif(NOT CMAKE_MATCH_1 STREQUAL VERSION)
  message(SEND_ERROR "the changelog's first version is ${CMAKE_MATCH_1}, the project's ${VERSION}")
endif()
if(NOT changelog MATCHES "\n -- ([^\n]+)  ([^\n]+)\n")
  message(SEND_ERROR "the changelog's first entry has no trailer line:\n${changelog}")
endif()
set(changelog_date "${CMAKE_MATCH_2}")
if(NOT CMAKE_MATCH_1 STREQUAL maintainer)
  message(SEND_ERROR "the changelog's first entry is signed by ${CMAKE_MATCH_1}, the package's "
                     "maintainer is ${maintainer}")
endif()

# Every file dated by the changelog's newest entry, and a package made again
# (a second later) the same, byte for byte.
run(day ${CMAKE_COMMAND} -E env TZ=UTC0 ${DATE} -d "${changelog_date}" "+%Y-%m-%d %H:%M")
string(STRIP "${day}" day)
run(utc_listing ${CMAKE_COMMAND} -E env TZ=UTC0 ${DPKG_DEB} -c ${debs})
string(REGEX MATCHALL "[^\n]+\n" entries "${utc_listing}")
list(FILTER entries EXCLUDE REGEX " ${day} ")
list(JOIN entries "" entries)
if(entries)
  message(SEND_ERROR "not dated ${day}, the changelog's date:\n${entries}")
endif()
execute_process(COMMAND ${CMAKE_COMMAND} -E sleep 1.1)
make_package(again ${WORK}/again)
file(SHA256 ${debs} first)
file(SHA256 ${again} second)
if(NOT first STREQUAL second)
  message(SEND_ERROR "the package made again differs from the first: ${again}")
endif()

# A fresh configure with a real maintainer: the changelog it ships is signed
# by them in every entry, and the package names them.
set(signed ${WORK}/signed)
set(contact "Ann Packager <ann@example.org>")
run(ignored ${CMAKE_COMMAND} -S ${SOURCE_DIR} -B ${signed} -G "${GENERATOR}" -DVANTRELO_TESTS=OFF
    -DVANTRELO_FUZZ=OFF "-DVANTRELO_PACKAGE_CONTACT=${contact}")
run(ignored ${CMAKE_COMMAND} --build ${signed} --target compressed_documents)
run(signed_changelog ${GZIP} -dc ${signed}/packaging/changelog.gz)
string(REGEX MATCHALL "\n -- [^\n]*" trailers "${signed_changelog}")
list(FILTER trailers EXCLUDE REGEX "^\n -- ${contact}  ")
if(trailers OR NOT signed_changelog MATCHES "\n -- ")
  message(SEND_ERROR "configured with ${contact}, the changelog is signed otherwise:${trailers}")
endif()
file(STRINGS ${signed}/CPackConfig.cmake config_contact REGEX "CPACK_PACKAGE_CONTACT")
if(NOT config_contact MATCHES "\"${contact}\"")
  message(SEND_ERROR "configured with ${contact}, the package names ${config_contact}")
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

# Stripped programs that load the shared C++ run-time and run, and the
# examples they take.
foreach(program parvelin kestravo)
  set(path ${root}/usr/bin/${program})
  run(kind ${FILE} -b ${path})
  if(kind MATCHES "not stripped" OR NOT kind MATCHES "stripped")
    message(SEND_ERROR "${program} is not stripped: ${kind}")
  endif()
  run(libraries ${LDD} ${path})
  if(NOT libraries MATCHES "\tlibstdc\\+\\+\\.so\\.6 => /")
    message(SEND_ERROR "${program} does not load the shared C++ run-time:\n${libraries}")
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
# The settings examples must be sound settings files; a program of the
# kiosk's lists that this machine lacks is only a warning.
foreach(example settings settings-kiosk)
  execute_process(COMMAND ${root}/usr/bin/parvelin --check-settings
                          ${root}/${doc}/examples/${example}.toml
    RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE err)
  string(REGEX REPLACE "[^\n]*: warning: [^\n]*\n" "" faults "${err}")
  if(NOT rc EQUAL 0 OR out OR faults)
    message(SEND_ERROR "parvelin --check-settings examples/${example}.toml: exit ${rc}\n${out}${err}")
  endif()
endforeach()

# The package stays for the lintian check and the maintainer scripts' check;
# the rest goes.
file(REMOVE_RECURSE ${root} ${WORK}/again ${signed})
