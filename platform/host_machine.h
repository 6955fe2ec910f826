// The Machine of the running program on this host.
#pragma once

#include <optional>
#include <string>

#include "platform/machine.h"

// The host's files, the one file store of the process (the machines use it
// too); for what a program reads before its machine is built.
FileStore& host_file_store();

// Builds the host machine once: terminal and keyboard, clock, drive mapping,
// child starts, printer sink, files and the process's end, with the menu
// list file named by menu_list (--menu-list) or searched for; with
// own_menu_list false the search skips the user's own file; escape_wait_ms
// is the settings' wait after an unfinished key sequence (escape_wait.h),
// when they set one. The terminal is taken over at the first screen update
// or key read, so text written to standard output before that stays
// readable.
Machine& host_machine(const std::optional<std::string>& menu_list, bool own_menu_list = true,
                      std::optional<int> escape_wait_ms = std::nullopt);

// Builds the machine of a run that never takes the terminal: the files, the
// process's end, the drives (to look paths up) and the menu list file as
// host_machine finds it. It has no console, clock or printer (their
// pointers stay null), lends no terminal, and it neither reads the
// terminal's description nor sets a signal handler.
Machine& host_files_machine(const std::optional<std::string>& menu_list, bool own_menu_list = true);
