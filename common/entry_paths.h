// A menu entry's paths as the host takes them: a text that begins with '/'
// is a host path, used as written (no drive, no case folding, '/' the
// separator); any other is a DOS path. Either goes to the host in UTF-8.
#pragma once

#include <string>
#include <string_view>

#include "platform/dos/dos.h"

// True when the text is a host path: its first character is '/'.
bool entry_path_is_host(std::string_view text);

// The program's file name: the path up to its first blank, which ends it.
std::string entry_program_name(std::string_view program_path);

// The path run_child is given for a program path: a host path's file name
// (what follows a blank is not used); a DOS path as stored, whose trailing
// blanks run_child drops.
std::string entry_program_file(std::string_view program_path);

// The folder of a host program's file name: the text before its last '/',
// or "/" for a file in the root.
std::string entry_host_folder(std::string_view file_name);

// True when the program path names a program run_child would start here.
bool entry_program_found(Dos& dos, std::string_view program_path);

// True when the data directory names a folder change_directory would enter.
bool entry_directory_found(Dos& dos, std::string_view data_directory);
