// The host paths of the programs' fixed files: the menu list file, the
// printer file beside it, and the programs themselves.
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
