// The settings from the command line, without the terminal: the settings in
// force as TOML with where each value came from (--show-settings), and the
// check of one settings file before it is put in place (--check-settings).
// Both write through stdio.
#pragma once

#include <cstdio>
#include <string>

#include "common/settings_load.h"
#include "platform/files/file_store.h"

// The settings in force as a TOML text. It begins with a comment line for
// each file looked for, in reading order, with its state (read, missing,
// faulty, unreadable), and one naming the menu list in force; then every
// key of every table, each followed by a comment that says where its value
// came from (the file that sets it, for a right that is off the first file
// that turns it off, or "default").
std::string settings_report(const SettingsLoad& load, const std::string& menu_list);

// --show-settings: writes the report of the load on out and every fault of
// its files on err ("FILE:LINE:COLUMN: message" or "FILE: reason"). Gives
// the exit status: 0 when every file there is sound, 1 otherwise or when
// out cannot be written.
int show_settings(const SettingsLoad& load, const std::string& menu_list, std::FILE* out,
                  std::FILE* err);

// --check-settings FILE: checks the one file, read as the file of the role
// (keys that count only in the fixed file warn in another), and writes its
// faults and warnings on err, nothing else. Gives 0 when it has no fault, 1
// when it has one or cannot be read (a file that does not exist among them).
int check_settings_file(FileStore& files, const std::string& file, SettingsFileRole role,
                        std::FILE* err);
