// Code points of UTF-8 text, through the platform's strict decoder (no
// overlong forms, no surrogates, nothing above U+10FFFF, as the TOML parser
// reads its input): one at a time or a whole text, and their names.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

// The code point of the UTF-8 sequence at pos, with pos moved past it; nothing,
// and pos where it was, when the bytes there are no valid sequence.
std::optional<char32_t> next_code_point(std::string_view text, size_t& pos);

// The code points of the whole text; each byte that starts no valid
// sequence gives U+FFFD.
std::u32string decode_utf8(std::string_view text);

// The name of a code point, "U+00E9".
std::string code_point_name(char32_t c);
