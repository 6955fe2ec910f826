// The host paths of the programs' fixed files: the menu list file, the
// printer file beside it, the programs themselves, and the names that the
// editing lock and the saves of a file use beside it.
#pragma once

#include <string>

#include "platform/environment.h"

// The menu list file: $VANTRELO_MENULIST when set and not empty, else
// $XDG_CONFIG_HOME/vantrelo/MENULIST.DAT, with ~/.config when
// XDG_CONFIG_HOME is unset, empty or not absolute.
std::string host_paths_menu_list(const Environment& env);

// The file PRN in the directory of the menu list file, where printer output
// goes when the printer cannot take it.
std::string host_paths_printer_file(const std::string& menu_list_path);

// The program `name` in the directory of the running program (found through
// /proc/self/exe); the name alone when that cannot be read.
std::string host_paths_sibling_program(const std::string& name);

// The file that path names once symbolic links are followed as far as they
// lead: the target of a dangling link (which does not exist yet), or path
// itself when it is no link. Empty when the links go round in a loop.
std::string host_paths_resolved_file(const std::string& path);

// The lock file of a (resolved) file: a hidden name beside it whose length
// does not depend on the file's name, made from a hash of that name.
std::string host_paths_lock_file(const std::string& resolved);

// The beginning of the temporary names that a save of the (resolved) file
// gives its new file beside it: a hidden name of fixed length, made from the
// same hash; a save adds six letters or digits (kTemporarySuffixLength).
std::string host_paths_temporary_prefix(const std::string& resolved);
inline constexpr size_t kTemporarySuffixLength = 6;
