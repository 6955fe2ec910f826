// What the two TOML texts of the programs (the menu list's and the settings
// files') share beyond the parse behind the guard (toml_guard.h): the kind
// of a value as the faults name it, basic strings written with their
// escapes, and the fault line.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "common/toml_guard.h"

// What kind of value a node is, for the faults: "a string", "an integer".
std::string toml_text_kind(const toml::node& node);

// True for the characters a TOML string cannot hold as they are, and for the
// C1 controls, which a terminal showing the text or a fault might act on.
bool toml_text_needs_escape(char32_t c);

// Appends one character of a basic string: the escapes TOML needs, the short
// forms where it has them.
void toml_text_append_basic_char(std::string& out, char32_t c);

// The UTF-8 text as a TOML basic string in double quotes, escaped, so a
// fault that shows it stays one harmless line.
std::string toml_text_quoted(std::string_view utf8);

// "FILE:LINE:COLUMN: message". A place the parser does not know (0) is shown
// as 1, so every line names a place in the text.
std::string toml_text_fault_line(std::string_view file_name, const toml::source_position& at,
                                 std::string_view message);
