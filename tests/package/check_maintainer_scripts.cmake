# Runs the maintainer scripts of the package the package check left in
# WORK: their mode and form (0755, /bin/sh, set -e); what they run against
# stand-ins of add-shell and remove-shell that record their arguments, on a
# PATH of their own; Debian's own add-shell and remove-shell on a root of
# the test's own ($DPKG_ROOT), where a second configure adds no second line;
# the warning of a remove about accounts whose login shell is still
# Parvelin, from a stand-in getent and from the root's passwd; and a purge of
# a system folder in that root, which removes the programs' lock files but
# one a running process holds, and nothing of the administrator's.
#   cmake -DDPKG_DEB=... -DSH=... -DWORK=... [-DSKIP=reason] -P check_maintainer_scripts.cmake
cmake_policy(VERSION 3.22)
include(${CMAKE_CURRENT_LIST_DIR}/left_package.cmake)
take_left_package()
# What the scripts run besides the stand-ins (util-linux and coreutils,
# which every Debian system has).
set(tools "")
foreach(tool cat flock realpath rm rmdir sleep)
  find_program(path_of_${tool} ${tool})
  if(NOT path_of_${tool})
    message("SKIPPED: no ${tool}")
    return()
  endif()
  list(APPEND tools ${path_of_${tool}})
endforeach()

set(work ${WORK}/scripts)
file(REMOVE_RECURSE ${work})
file(MAKE_DIRECTORY ${work})
set(control ${work}/control)
execute_process(COMMAND ${DPKG_DEB} -e ${deb} ${control} RESULT_VARIABLE rc)
execute_process(COMMAND ${DPKG_DEB} --ctrl-tarfile ${deb} OUTPUT_FILE ${work}/control.tar)
execute_process(COMMAND ${CMAKE_COMMAND} -E tar tvf ${work}/control.tar
  OUTPUT_VARIABLE control_listing)
if(NOT rc EQUAL 0 OR NOT control_listing)
  message(FATAL_ERROR "no control files in ${deb}")
endif()
foreach(script postinst postrm)
  if(NOT control_listing MATCHES "-rwxr-xr-x[^\n]* \\./${script}\n")
    message(SEND_ERROR "${script} is not mode 0755:\n${control_listing}")
  endif()
  file(READ ${control}/${script} text)
  if(NOT text MATCHES "^#!/bin/sh\n" OR NOT text MATCHES "\nset -e\n")
    message(SEND_ERROR "${script} is no /bin/sh script with set -e:\n${text}")
  endif()
endforeach()

# The accounts of the stand-in passwd, one a line: name and login shell.
# Those of Parvelin, by any path, are warned of; another program of that
# name, or another shell, is not.
set(passwd "")
foreach(account
    "alice /usr/bin/parvelin" "bob /bin/bash" "carol /usr/local/bin/parvelin"
    "dave /usr/bin/../bin/parvelin" "erin /usr/bin/parvelin-old")
  string(REPLACE " " ";" account "${account}")
  list(GET account 0 name)
  list(GET account 1 shell)
  string(APPEND passwd "${name}:x:1000:1000:${name}:/home/${name}:${shell}\n")
endforeach()
set(stranded alice dave)

# Stand-ins of add-shell, remove-shell and getent on a PATH of their own,
# beside the tools the scripts use: add-shell and remove-shell write their
# name and arguments to the log with the shell's builtins, and end with the
# status in the file "status" beside them (0 without it); getent passwd
# gives the stand-in passwd.
set(stubs ${work}/stubs)
set(log ${work}/shells.log)
foreach(command add-shell remove-shell)
  file(WRITE ${stubs}/${command}
    "#!/bin/sh\necho \"\${0##*/} $*\" >> '${log}'\n"
    "status=0\n[ -f '${stubs}/status' ] && read -r status < '${stubs}/status'\n"
    "exit \"$status\"\n")
endforeach()
file(WRITE ${work}/passwd "${passwd}")
file(WRITE ${stubs}/getent "#!/bin/sh\n[ \"$1\" = passwd ] || exit 2\n"
  "while IFS= read -r line; do echo \"$line\"; done < '${work}/passwd'\n")
file(CHMOD ${stubs}/add-shell ${stubs}/remove-shell ${stubs}/getent
  PERMISSIONS OWNER_READ OWNER_WRITE OWNER_EXECUTE)
foreach(tool ${tools})
  get_filename_component(name ${tool} NAME)
  file(CREATE_LINK ${tool} ${stubs}/${name} SYMBOLIC)
endforeach()
file(MAKE_DIRECTORY ${work}/empty)
# The root the scripts work on: no system folder in it, so that a purge
# never reaches the machine's.
set(no_folder ${work}/no-folder)
file(MAKE_DIRECTORY ${no_folder})

# Runs the script with its arguments, on the PATH and root given; its
# status in rc_var, its standard error in err_var, what the stand-ins
# recorded in log_var.
function(run_script rc_var err_var log_var path root script)
  file(REMOVE ${log})
  execute_process(
    COMMAND ${CMAKE_COMMAND} -E env PATH=${path} DPKG_ROOT=${root} ${SH} ${control}/${script} ${ARGN}
    RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE err)
  set(recorded "")
  if(EXISTS ${log})
    file(READ ${log} recorded)
  endif()
  set(${rc_var} "${rc}" PARENT_SCOPE)
  set(${err_var} "${out}${err}" PARENT_SCOPE)
  set(${log_var} "${recorded}" PARENT_SCOPE)
endfunction()
# Runs the script on the stand-ins' PATH (or the one given) and checks its
# status and what the stand-ins recorded.
function(check_script path expected_status expected_log script)
  run_script(rc err recorded ${path} ${no_folder} ${script} ${ARGN})
  if(NOT rc STREQUAL "${expected_status}" OR NOT recorded STREQUAL "${expected_log}")
    message(SEND_ERROR "${script} ${ARGN} (PATH=${path}): exit ${rc}, recorded '${recorded}'; "
                       "expected exit ${expected_status}, '${expected_log}'\n${err}")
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
check_script(${work}/empty 0 "" postinst configure)
check_script(${work}/empty 0 "" postrm purge)
file(WRITE ${stubs}/status 3)
check_script(${stubs} 3 "${added}" postinst configure)
check_script(${stubs} 3 "${removed}" postrm remove)
file(REMOVE ${stubs}/status)

# Fails unless the output names every stranded account, and no other, each
# with its login shell.
function(check_warnings what output)
  string(REGEX MATCHALL "the login shell of [^ ]+ is still [^ ,]+" warned "${output}")
  set(expected "")
  foreach(name ${stranded})
    string(REGEX MATCH "${name}:[^\n]*:([^:\n]+)\n" ignored "${passwd}")
    list(APPEND expected "the login shell of ${name} is still ${CMAKE_MATCH_1}")
  endforeach()
  if(NOT warned STREQUAL expected OR NOT output MATCHES "cannot log in")
    message(SEND_ERROR "${what}: warned of '${warned}', expected '${expected}':\n${output}")
  endif()
endfunction()
# A remove on this system asks getent; on another root, its passwd is read.
run_script(rc err recorded ${stubs} "" postrm remove)
if(NOT rc EQUAL 0 OR NOT recorded STREQUAL removed)
  message(SEND_ERROR "postrm remove: exit ${rc}, recorded '${recorded}'\n${err}")
endif()
check_warnings("postrm remove" "${err}")
set(other_root ${work}/other-root)
file(WRITE ${other_root}/etc/passwd "${passwd}")
file(WRITE ${work}/passwd "")
run_script(rc err recorded ${stubs} ${other_root} postrm remove)
check_warnings("postrm remove, DPKG_ROOT=${other_root}" "${err}")
# An upgrade or a purge warns of nobody.
foreach(action upgrade purge)
  run_script(rc err recorded ${stubs} ${other_root} postrm ${action})
  if(err MATCHES "login shell")
    message(SEND_ERROR "postrm ${action} warned:\n${err}")
  endif()
endforeach()

# Debian's own add-shell and remove-shell, on the root's /etc/shells: a
# second configure (an upgrade) adds no second line; a remove takes the one
# line out and leaves the rest.
find_program(add_shell add-shell PATHS /usr/sbin /sbin NO_DEFAULT_PATH)
find_program(remove_shell remove-shell PATHS /usr/sbin /sbin NO_DEFAULT_PATH)
if(add_shell AND remove_shell)
  get_filename_component(sbin ${add_shell} DIRECTORY)
  set(system_path "${sbin}:/usr/bin:/bin")
  set(shells_root ${work}/shells-root)
  set(shells "# /etc/shells: valid login shells\n/bin/sh\n/usr/bin/bash\n")
  file(WRITE ${shells_root}/etc/shells "${shells}")
  file(WRITE ${shells_root}/etc/passwd "")
  foreach(arguments "configure" "configure;1.1")
    run_script(rc err recorded ${system_path} ${shells_root} postinst ${arguments})
    file(READ ${shells_root}/etc/shells listed)
    if(NOT rc EQUAL 0 OR NOT listed STREQUAL "${shells}/usr/bin/parvelin\n")
      message(SEND_ERROR "postinst ${arguments} with ${add_shell}: exit ${rc}, "
                         "/etc/shells:\n${listed}${err}")
    endif()
  endforeach()
  run_script(rc err recorded ${system_path} ${shells_root} postrm remove)
  file(READ ${shells_root}/etc/shells listed)
  if(NOT rc EQUAL 0 OR NOT listed STREQUAL shells)
    message(SEND_ERROR "postrm remove with ${remove_shell}: exit ${rc}, "
                       "/etc/shells:\n${listed}${err}")
  endif()
else()
  message(STATUS "No add-shell and remove-shell (Debian package debianutils): "
                 "the scripts were run against the stand-ins only")
endif()

# A purge in a root with a system folder: the administrator's files stay (a
# menu list, a settings file, a keep copy, a link and a file with a lock
# file's look but not its name), the programs' lock file goes, but not one
# that a running process holds, which is named on standard error.
set(purge_root ${work}/purge-root)
set(folder ${purge_root}/etc/xdg/vantrelo)
set(free_lock .vantrelo-0123456789abcdef.lock)
set(held_lock .vantrelo-fedcba9876543210.lock)
set(kept MENULIST.DAT settings.toml .vantrelo-0123456789abcdef.keep .vantrelo-old.lock
    .vantrelo-1111111111111111.lock ${held_lock})
foreach(name MENULIST.DAT settings.toml .vantrelo-0123456789abcdef.keep .vantrelo-old.lock
             ${free_lock} ${held_lock})
  file(WRITE ${folder}/${name} "${name}\n")
endforeach()
file(WRITE ${work}/elsewhere.lock "")
file(CREATE_LINK ${work}/elsewhere.lock ${folder}/.vantrelo-1111111111111111.lock SYMBOLIC)
file(WRITE ${purge_root}/etc/passwd "")
# The holder takes the lock as the programs do (flock on the lock file) and
# sleeps with it; the purge runs once it holds it.
set(ready ${work}/holder-ready)
file(WRITE ${work}/purge_while_held.sh [[
(exec 9<"$1"; "$FLOCK" 9; : >"$2"; exec "$SLEEP" 30) >/dev/null 2>&1 &
holder=$!
tries=0
while [ ! -e "$2" ] && [ "$tries" -lt 100 ]; do "$SLEEP" 0.1; tries=$((tries + 1)); done
shift 2
status=0
"$@" || status=$?
kill "$holder"
exit "$status"
]])
execute_process(
  COMMAND ${CMAKE_COMMAND} -E env FLOCK=${path_of_flock} SLEEP=${path_of_sleep}
          ${SH} ${work}/purge_while_held.sh ${folder}/${held_lock} ${ready}
          ${CMAKE_COMMAND} -E env PATH=${stubs} DPKG_ROOT=${purge_root}
          ${SH} ${control}/postrm purge
  RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE err)
file(GLOB left RELATIVE ${folder} LIST_DIRECTORIES true ${folder}/*)
list(SORT left)
list(SORT kept)
if(NOT rc EQUAL 0 OR NOT EXISTS ${ready} OR NOT left STREQUAL kept)
  message(SEND_ERROR "postrm purge: exit ${rc}, left '${left}', expected '${kept}'\n${out}${err}")
endif()
if(NOT err MATCHES "${held_lock} is held by a running program")
  message(SEND_ERROR "postrm purge did not name the lock it left:\n${out}${err}")
endif()
if(NOT EXISTS ${work}/elsewhere.lock)
  message(SEND_ERROR "postrm purge followed a link at a lock file's name")
endif()
foreach(name MENULIST.DAT settings.toml)
  file(READ ${folder}/${name} text)
  if(NOT text STREQUAL "${name}\n")
    message(SEND_ERROR "postrm purge changed ${name}")
  endif()
endforeach()
# With nothing but the programs' lock files left, the folder goes too.
file(REMOVE_RECURSE ${folder})
file(WRITE ${folder}/${free_lock} "")
run_script(rc err recorded ${stubs} ${purge_root} postrm purge)
if(NOT rc EQUAL 0 OR EXISTS ${folder})
  message(SEND_ERROR "postrm purge of a folder of lock files: exit ${rc}, the folder stays\n${err}")
endif()

file(REMOVE_RECURSE ${work})
