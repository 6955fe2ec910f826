// A bare program name in a program path: a name with no drive, no '\' and
// no '/', as a shell takes one, which the search path turns into the host
// path of the program it finds. The launcher searches no path itself: what
// a field or a text stores is what runs.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

#include "platform/dos/dos.h"

// The program path (screen bytes, its file name up to the first blank) with
// a bare name replaced by the host path of the program the search path
// finds for it, as written and else in lower case (a form's field makes
// capitals); what follows the name is kept and the trailing blanks go.
// Nothing when the name is not bare, no program is found, or the text would
// be longer than width or hold a character of the host path that code page
// 437 does not have.
std::optional<std::string> bare_program_on_search_path(Dos& dos, std::string_view program_path,
                                                       size_t width);
