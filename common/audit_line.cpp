// The audit log's line format, with the strict UTF-8 decoder telling
// characters from stray bytes.
#include "common/audit_line.h"

#include <algorithm>
#include <cstdio>
#include <optional>

#include "common/utf8_decode.h"

namespace {

constexpr int64_t kNsPerTenth = 100'000'000;

// C0 and C1 controls and DEL: a terminal showing the log acts on them.
bool is_control(char32_t c) {
    return c < 0x20 || (c >= 0x7F && c <= 0x9F);
}

// True when the value may stand without quotes.
bool plain(std::string_view value) {
    return !value.empty() && std::all_of(value.begin(), value.end(), [](char ch) {
        const auto c = static_cast<unsigned char>(ch);
        return c > 0x20 && c < 0x7F && c != '"' && c != '\\';
    });
}

// Appends each byte as \xNN.
void append_escaped_bytes(std::string& out, std::string_view bytes) {
    for (const char ch : bytes) {
        char escaped[8];
        std::snprintf(escaped, sizeof escaped, "\\x%02X", static_cast<unsigned char>(ch));
        out += escaped;
    }
}

// The value in double quotes.
std::string quoted(std::string_view value) {
    std::string out = "\"";
    for (size_t pos = 0; pos < value.size();) {
        const size_t start = pos;
        const std::optional<char32_t> c = next_code_point(value, pos);
        if (!c) {
            append_escaped_bytes(out, value.substr(pos++, 1));
            continue;
        }
        const std::string_view bytes = value.substr(start, pos - start);
        if (is_control(*c)) {
            append_escaped_bytes(out, bytes);
        } else {
            if (*c == '"' || *c == '\\')
                out += '\\';
            out += bytes;
        }
    }
    return out + "\"";
}

}  // namespace

AuditLine::AuditLine(std::string_view event) : line_(event) {}

AuditLine& AuditLine::word(std::string_view key, std::string_view value) {
    add(key, plain(value) ? std::string(value) : quoted(value));
    return *this;
}

AuditLine& AuditLine::text(std::string_view key, std::string_view value) {
    add(key, quoted(value));
    return *this;
}

AuditLine& AuditLine::number(std::string_view key, int64_t value) {
    add(key, std::to_string(value));
    return *this;
}

AuditLine& AuditLine::seconds(std::string_view key, int64_t nanoseconds) {
    const int64_t tenths = (std::max<int64_t>(nanoseconds, 0) + kNsPerTenth / 2) / kNsPerTenth;
    add(key, std::to_string(tenths / 10) + "." + std::to_string(tenths % 10));
    return *this;
}

void AuditLine::add(std::string_view key, const std::string& value) {
    line_ += ' ';
    line_ += key;
    line_ += '=';
    line_ += value;
}

std::string_view audit_line_cut(std::string_view text, size_t max_bytes) {
    if (text.size() <= max_bytes)
        return text;
    size_t end = max_bytes;
    // Back to the first byte of the character the cut would split: a
    // continuation byte (10xxxxxx) belongs to the character before it, and
    // a character has at most three of them.
    while (end > 0 && max_bytes - end < 3 && (static_cast<unsigned char>(text[end]) & 0xC0) == 0x80)
        --end;
    return text.substr(0, end);
}
