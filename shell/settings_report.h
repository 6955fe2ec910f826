// The settings from the command line, without the terminal: the settings in
// force as TOML with where each value came from (--show-settings), and the
// check of one settings file before it is put in place (--check-settings).
// Both write through stdio.
#pragma once

#include <cstdio>
#include <string>

#include "common/settings_load.h"
#include "platform/files/file_store.h"
#include "platform/process/kernel_confinement.h"

// The settings in force as a TOML text. It begins with a comment line for
// each file looked for, in reading order, with its state (read, missing,
// faulty, unreadable), one naming the menu list in force, and one with the
// kernel's Landlock ABI version (or none; with confinement on and the
// kernel lacking what it needs, another saying so); then every key of
// every table, each followed by a comment that says where its value came
// from (the file that sets it, for a right that is off the first file that
// turns it off, or "default"). A list of programs.helpers is a line of its
// own for each program.
std::string settings_report(const SettingsLoad& load, const std::string& menu_list,
                            const ConfinementSupport& kernel);

// --show-settings: writes the report of the load on out, and on err every
// fault of its files ("FILE:LINE:COLUMN: message" or "FILE: reason") and
// every warning ("FILE: warning: ..."): a list of the fixed file alone set
// in another file, and what a path of the lists in force does not do as
// its list means (listed_path_warning). Gives the exit status: 0 when every
// file there is sound (whatever the warnings), 1 otherwise or when out
// cannot be written.
int show_settings(const SettingsLoad& load, const std::string& menu_list,
                  const ConfinementSupport& kernel, std::FILE* out, std::FILE* err);

// --check-settings FILE: checks the one file and writes its faults on err,
// and the warnings about the paths its lists hold, read as the fixed file
// would be; nothing else. Gives 0 when it is sound, 1 when it has a fault
// or cannot be read (a file that does not exist among them).
int check_settings_file(FileStore& files, const std::string& file, std::FILE* err);
