// UTF-8, the encoding of the characters sent to a terminal in a UTF-8 locale.
#pragma once

#include <string>

// Appends a code point as UTF-8.
void append_utf8(std::string& out, char32_t c);
