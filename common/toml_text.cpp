// What the TOML texts share: the kinds of values, basic strings and fault
// lines.
#include "common/toml_text.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

#include "common/utf8_decode.h"
#include "platform/base/utf8.h"

std::string toml_text_kind(const toml::node& node) {
    switch (node.type()) {
        case toml::node_type::table:
            return "a table";
        case toml::node_type::array:
            return "an array";
        case toml::node_type::string:
            return "a string";
        case toml::node_type::integer:
            return "an integer";
        case toml::node_type::floating_point:
            return "a float";
        case toml::node_type::boolean:
            return "a boolean";
        case toml::node_type::date:
            return "a date";
        case toml::node_type::time:
            return "a time";
        case toml::node_type::date_time:
            return "a date-time";
        // Leaves the switch for the shared fallback below; with no default label, a compiler can
        // warn when a node type has no case.
        case toml::node_type::none:
            break;
    }
    return "nothing";
}

// Tab, line feed and the other controls with short escapes count here too, but the quote and the
// backslash do not, so a false result alone does not mean a character can be written as it is.
bool toml_text_needs_escape(char32_t c) {
    return c < 0x20 || (c >= 0x7F && c <= 0x9F);
}

void toml_text_append_basic_char(std::string& out, char32_t c) {
    switch (c) {
        case U'"':
            out += "\\\"";
            return;
        case U'\\':
            out += "\\\\";
            return;
        case U'\b':
            out += "\\b";
            return;
        case U'\t':
            out += "\\t";
            return;
        case U'\n':
            out += "\\n";
            return;
        case U'\f':
            out += "\\f";
            return;
        case U'\r':
            out += "\\r";
            return;
        default:
            break;
    }
    if (toml_text_needs_escape(c)) {
        // Backslash, u, four digits and the terminator take 7 bytes; the test above keeps c at
        // 0x9F or below, so four digits are enough.
        char escape[8];
        std::snprintf(escape, sizeof escape, "\\u%04X", static_cast<unsigned>(c));
        out += escape;
    } else {
        append_utf8(out, c);
    }
}

std::string toml_text_quoted(std::string_view utf8) {
    std::string out = "\"";
    // Works on code points, not bytes, so the pair C2 85 is seen as U+0085 and escaped. A byte
    // that is not valid UTF-8 comes out as U+FFFD.
    for (char32_t c : decode_utf8(utf8))
        toml_text_append_basic_char(out, c);
    return out + '"';
}

std::string toml_text_fault_line(std::string_view file_name, const toml::source_position& at,
                                 std::string_view message) {
    // Two numbers of up to 10 digits, three colons, a blank and the terminator need at most 25
    // bytes.
    char place[32];
    std::snprintf(place, sizeof place, ":%u:%u: ", std::max<uint32_t>(at.line, 1),
                  std::max<uint32_t>(at.column, 1));
    // Made at its length: a text of many faults holds them all.
    std::string line;
    line.reserve(file_name.size() + std::strlen(place) + message.size());
    line.append(file_name).append(place).append(message);
    return line;
}
