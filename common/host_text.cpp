// Host texts as screen bytes: UTF-8 decoded and mapped onto code page 437.
#include "common/host_text.h"

#include <cstdint>
#include <optional>

#include "platform/cp437.h"

std::string host_text_screen_bytes(const std::string& text) {
    std::string out;
    for (size_t i = 0; i < text.size();) {
        const auto lead = static_cast<unsigned char>(text[i]);
        const size_t length = lead < 0x80             ? 1
                              : (lead & 0xE0) == 0xC0 ? 2
                              : (lead & 0xF0) == 0xE0 ? 3
                              : (lead & 0xF8) == 0xF0 ? 4
                                                      : 0;
        bool whole = length > 0 && i + length <= text.size();
        char32_t c = length == 1 ? lead : lead & (0x7F >> length);
        for (size_t k = 1; whole && k < length; ++k) {
            const auto next = static_cast<unsigned char>(text[i + k]);
            whole = (next & 0xC0) == 0x80;
            c = c << 6 | (next & 0x3F);
        }
        const std::optional<uint8_t> byte = whole ? cp437::from_unicode(c) : std::nullopt;
        out.push_back(byte && *byte >= 0x20 && *byte != 0x7F ? static_cast<char>(*byte) : '?');
        i += whole ? length : 1;
    }
    return out;
}

std::string host_text_path_and_reason(const std::string& path, const std::string& reason,
                                      size_t width) {
    std::string line = host_text_screen_bytes(path) + ": " + host_text_screen_bytes(reason);
    if (line.size() > width)
        line = width > 3 ? "..." + line.substr(line.size() - (width - 3))
                         : line.substr(line.size() - width);
    return line;
}
