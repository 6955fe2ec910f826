// Host texts as screen bytes: UTF-8 decoded and mapped onto code page 437;
// and the way back for the menu's texts.
#include "common/host_text.h"

#include <cstdint>
#include <optional>

#include "common/utf8_decode.h"
#include "platform/base/cp437.h"
#include "platform/base/utf8.h"

// Converts between the host's UTF-8 and code page 437, a character at a time. Shortening works on
// the converted bytes, one to a cell, so a cut never splits a UTF-8 character. A '?' put in for a
// character without a byte stays '?' on the way back.
std::string host_text_screen_bytes(const std::string& text) {
    std::string out;
    for (char32_t c : decode_utf8(text)) {
        const std::optional<uint8_t> byte = cp437::from_unicode(c);
        out.push_back(byte && *byte >= 0x20 && *byte != 0x7F ? static_cast<char>(*byte) : '?');
    }
    return out;
}

std::string host_text_keeping_end(const std::string& text, size_t width) {
    std::string line = host_text_screen_bytes(text);
    // At width 10, a text of 14 bytes becomes "..." and its last 7; a width of 3 or less has no
    // room beside the dots.
    if (line.size() > width)
        line = width > 3 ? "..." + line.substr(line.size() - (width - 3))
                         : line.substr(line.size() - width);
    return line;
}

std::string host_text_path_and_reason(const std::string& path, const std::string& reason,
                                      size_t width) {
    return host_text_keeping_end(path + ": " + reason, width);
}

std::string host_text_from_screen_bytes(std::string_view bytes) {
    std::string out;
    for (char ch : bytes) {
        // Where char is signed, a byte from 80h up would be negative and pass the test below.
        const uint8_t byte = static_cast<uint8_t>(ch);
        if (byte < 0x80)
            out.push_back(ch);
        else
            append_utf8(out, cp437::to_unicode(byte));
    }
    return out;
}
