// Host texts as screen bytes: UTF-8 decoded and mapped onto code page 437.
#include "common/host_text.h"

#include <cstdint>
#include <optional>

#include "common/utf8_decode.h"
#include "platform/base/cp437.h"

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
    if (line.size() > width)
        line = width > 3 ? "..." + line.substr(line.size() - (width - 3))
                         : line.substr(line.size() - width);
    return line;
}

std::string host_text_path_and_reason(const std::string& path, const std::string& reason,
                                      size_t width) {
    return host_text_keeping_end(path + ": " + reason, width);
}
