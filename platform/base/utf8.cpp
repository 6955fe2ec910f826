// Encoding code points as UTF-8, and decoding them strictly.
#include "platform/base/utf8.h"

// Picks the shortest form that holds the code point, which the decoder below insists on. The
// caller passes a valid code point, since surrogates and values above 0x10FFFF are not checked.
// U+20AC goes out as E2 82 AC.
void append_utf8(std::string& out, char32_t c) {
    if (c < 0x80) {
        out += static_cast<char>(c);
    } else if (c < 0x800) {
        out += static_cast<char>(0xC0 | c >> 6);
        out += static_cast<char>(0x80 | (c & 0x3F));
    } else if (c < 0x10000) {
        out += static_cast<char>(0xE0 | c >> 12);
        out += static_cast<char>(0x80 | (c >> 6 & 0x3F));
        out += static_cast<char>(0x80 | (c & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | c >> 18);
        out += static_cast<char>(0x80 | (c >> 12 & 0x3F));
        out += static_cast<char>(0x80 | (c >> 6 & 0x3F));
        out += static_cast<char>(0x80 | (c & 0x3F));
    }
}

Utf8Char utf8_first_char(std::string_view text) {
    // Unsigned, because a plain char may be negative from 0x80 up and the range tests below would
    // then fail.
    const auto byte = [&](std::size_t i) { return static_cast<unsigned char>(text[i]); };
    const unsigned char lead = byte(0);
    if (lead < 0x80)
        return {Utf8Char::Char, lead, 1};
    std::size_t length;
    char32_t c;
    char32_t smallest;
    // C0 and C1 are left out because they could only begin overlong forms.
    if (lead >= 0xC2 && lead <= 0xDF) {
        length = 2;
        c = lead & 0x1F;
        smallest = 0x80;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
        length = 3;
        c = lead & 0x0F;
        smallest = 0x800;
    } else if (lead >= 0xF0 && lead <= 0xF4) {
        length = 4;
        c = lead & 0x07;
        smallest = 0x10000;
    } else {
        return {Utf8Char::Invalid, 0, 1};  // a stray continuation byte or an invalid lead
    }
    for (std::size_t i = 1; i < length; ++i) {
        // Reached only when the bytes so far fit: E2 82 is Incomplete, while E2 41 is Invalid with
        // length 1, so 41 is decoded next.
        if (i == text.size())
            return {Utf8Char::Incomplete, 0, 0};
        if ((byte(i) & 0xC0) != 0x80)
            return {Utf8Char::Invalid, 0, i};
        c = c << 6 | (byte(i) & 0x3F);
    }
    // Overlong forms show only in the finished value: E0 80 80 gives 0, below 0x800.
    if (c < smallest || c > 0x10FFFF || (c >= 0xD800 && c <= 0xDFFF))
        return {Utf8Char::Invalid, 0, length};
    return {Utf8Char::Char, c, length};
}
