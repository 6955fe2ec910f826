// Quoting texts from outside for messages on a terminal.
#include "platform/base/quoted_text.h"

#include <algorithm>
#include <cstdio>

namespace {

// C0 controls and DEL, which a terminal acts on.
bool is_control(unsigned char c) {
    // Takes an unsigned value: as a negative char, a byte from 80h up would pass the first test.
    return c < 0x20 || c == 0x7F;
}

}  // namespace

std::string escaped_text(std::string_view text, std::string_view backslashed) {
    std::string out;
    out.reserve(text.size());
    for (const char ch : text) {
        const auto c = static_cast<unsigned char>(ch);
        // Tested first, so a listed character gets a backslash and never the hex form.
        if (backslashed.find(ch) != std::string_view::npos) {
            out += '\\';
            out += ch;
        } else if (is_control(c)) {
            char escaped[8];
            std::snprintf(escaped, sizeof escaped, "\\x%02X", c);
            out += escaped;
        } else {
            out += ch;
        }
    }
    return out;
}

std::string quoted_text(std::string_view text) {
    std::string quoted = "\"";
    // Backslashes are escaped too, so a typed \x1B becomes \\x1B and cannot be mistaken for an
    // escaped control byte.
    quoted += escaped_text(text, "\"\\");
    quoted += '"';
    return quoted;
}

std::string quoted_word(std::string_view text) {
    // Built by appending: GCC 12 warns falsely (-Wrestrict) about "'" + std::string.
    std::string quoted = "'";
    quoted += escaped_text(text);
    quoted += '\'';
    return quoted;
}

std::string shown_text(std::string_view text) {
    // True for an empty text as well, which is therefore shown without quotes.
    const bool plain = std::none_of(text.begin(), text.end(), [](char ch) {
        return is_control(static_cast<unsigned char>(ch));
    });
    return plain ? std::string(text) : quoted_text(text);
}
