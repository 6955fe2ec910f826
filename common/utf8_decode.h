// Decoding UTF-8 text into code points, strictly: no overlong forms, no
// surrogates, nothing above U+10FFFF, as the TOML parser reads its input.
#pragma once

#include <cstddef>
#include <optional>
#include <string_view>

// The code point of the UTF-8 sequence at pos, with pos moved past it; nothing,
// and pos where it was, when the bytes there are no valid sequence.
std::optional<char32_t> next_code_point(std::string_view text, size_t& pos);
