// The warnings of a checked menu text about paths that name nothing on this
// machine: a text made elsewhere, or by hand, may name programs and folders
// this machine lacks, which no fault of the text shows. A bare program name
// that the search path finds is taken as that program's host path.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "common/menu_text.h"
#include "platform/dos/dos.h"

// One line "FILE:LINE:COLUMN: warning: ..." for each entry of the imported
// list whose program path names no program the launcher would start here,
// and for each whose data directory is not blank and names no folder, in
// the order of the text. A program path that names none but is a bare name
// the search path finds (bare_program.h) becomes that host path in the
// list, with a warning that says so. None without a list.
std::vector<std::string> path_warnings(Dos& dos, MenuTextImport& imported,
                                       std::string_view file_name);
