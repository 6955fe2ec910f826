// Strict UTF-8 decoding, one sequence at a time or a whole text, and code
// point names.
#include "common/utf8_decode.h"

#include <cstdio>

#include "platform/base/utf8.h"

// The end of the text and a bad sequence both give nothing; a caller tells them apart by comparing
// pos with the size.
std::optional<char32_t> next_code_point(std::string_view text, size_t& pos) {
    if (pos >= text.size())
        return std::nullopt;
    const Utf8Char c = utf8_first_char(text.substr(pos));
    if (c.kind != Utf8Char::Char)
        return std::nullopt;
    pos += c.length;
    return c.code_point;
}

std::u32string decode_utf8(std::string_view text) {
    std::u32string out;
    size_t pos = 0;
    while (pos < text.size()) {
        if (const std::optional<char32_t> c = next_code_point(text, pos)) {
            out += *c;
        } else {
            out += U'\uFFFD';
            // The failed call left pos in place, so without this step the loop would never end.
            // The bytes 61 FF 62 give a, U+FFFD, b.
            ++pos;
        }
    }
    return out;
}

std::string code_point_name(char32_t c) {
    char name[16];
    std::snprintf(name, sizeof name, "U+%04X", static_cast<unsigned>(c));
    return name;
}
