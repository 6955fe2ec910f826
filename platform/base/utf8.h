// UTF-8, the encoding of the characters sent to a terminal in a UTF-8 locale
// and of the menu list's text form: encoding, and the one strict decoder
// (no overlong forms, no surrogates, nothing above U+10FFFF).
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

// Appends a code point as UTF-8.
void append_utf8(std::string& out, char32_t c);

// What the bytes at the start of a text hold: a whole character, the
// beginning of one that the text ends in, or bytes that are none.
struct Utf8Char {
    enum Kind { Char, Incomplete, Invalid } kind;
    char32_t code_point;  // of a Char
    std::size_t length;   // a Char's bytes; for Invalid the bytes that belong
                          // to no character (at least one)
};

// Decodes the character at the start of a non-empty text.
Utf8Char utf8_first_char(std::string_view text);
