// What the two TOML texts of the programs (the menu list's and the settings
// files') share: the parse of a text behind the parser's guard, with its one
// syntax fault at its place, the kind of a value as the faults name it,
// basic strings written with their escapes, and the fault line.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

// toml++ compiled into the files that include this from its headers alone
// (no shared library joins the programs) and without exceptions: parse
// errors come back as a result. Floats are read with std::from_chars, as
// integers already are: toml++ leaves that off for GCC and clang, whose
// libraries lacked it when it was written, and reads them through a string
// stream instead, which would bring the C++ streams and their start-up into
// Parvelin.
#define TOML_HEADER_ONLY 1
#define TOML_EXCEPTIONS 0
#define TOML_FLOAT_CHARCONV 1
#include <toml++/toml.h>

// A text as the parser read it: the document, or the place and the message
// of the syntax fault it stopped at.
struct TomlParsed {
    std::optional<toml::table> table;
    toml::source_position at{};
    std::string fault;
};

// Parses the text behind the guard (toml_guard.h). A stop on a character the
// guard replaced names the character; a document the parser made although a
// character was replaced is refused at the first replaced one, since it is
// not the text that was given.
TomlParsed toml_text_parse(std::string_view text);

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
