// Texts from outside made safe to show in a message.
#include "platform/base/escaped_text.h"

#include <cstdio>

// Copies the text byte by byte, with listed characters backslashed and control bytes in hex; bytes
// from 80h up pass unchanged.
std::string escaped_text(std::string_view text, std::string_view backslashed) {
    std::string out;
    out.reserve(text.size());
    for (const char ch : text) {
        const auto byte = static_cast<unsigned char>(ch);
        if (backslashed.find(ch) != std::string_view::npos) {
            out += '\\';
            out += ch;
        } else if (byte < 0x20 || byte == 0x7F) {
            // Room for the backslash, the x, two digits and the ending null.
            char escaped[5];
            std::snprintf(escaped, sizeof escaped, "\\x%02X", byte);
            out += escaped;
        } else {
            out += ch;
        }
    }
    return out;
}
