// The field checks of the entry form: the program path must name an EXE or
// COM file or a program found here (a host path: a program found here; a
// bare name: a program on the search path), the data directory must exist.
#pragma once

#include <string>

#include "maint/kestravo.h"

// 0 accepts; 1 for a blank text (no message); else, after the message box,
// the position of the program path's last character (1 for a host path).
// A bare name that no DOS program answers to and the search path finds is
// accepted as the host path of what it finds, which replaces the text.
int check_program_path(Kestravo& k, std::string& text);
// 0 when the directory can be made current (the current directory is kept);
// else 1 after the message box.
int check_data_directory(Kestravo& k, const char* text);
