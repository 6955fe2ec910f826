// The key table and the decoder of terminal input bytes.
#include "platform/key_table.h"

#include <unordered_map>

#include "platform/cp437.h"

namespace {

constexpr char kEsc = '\x1b';

// A key of the US keyboard layout: scan code, character and shifted character.
struct LayoutKey {
    uint8_t scan;
    char plain;
    char shifted;
};

constexpr LayoutKey kLayout[] = {
    {0x02, '1', '!'}, {0x03, '2', '@'},  {0x04, '3', '#'}, {0x05, '4', '$'}, {0x06, '5', '%'},
    {0x07, '6', '^'}, {0x08, '7', '&'},  {0x09, '8', '*'}, {0x0A, '9', '('}, {0x0B, '0', ')'},
    {0x0C, '-', '_'}, {0x0D, '=', '+'},  {0x10, 'q', 'Q'}, {0x11, 'w', 'W'}, {0x12, 'e', 'E'},
    {0x13, 'r', 'R'}, {0x14, 't', 'T'},  {0x15, 'y', 'Y'}, {0x16, 'u', 'U'}, {0x17, 'i', 'I'},
    {0x18, 'o', 'O'}, {0x19, 'p', 'P'},  {0x1A, '[', '{'}, {0x1B, ']', '}'}, {0x1E, 'a', 'A'},
    {0x1F, 's', 'S'}, {0x20, 'd', 'D'},  {0x21, 'f', 'F'}, {0x22, 'g', 'G'}, {0x23, 'h', 'H'},
    {0x24, 'j', 'J'}, {0x25, 'k', 'K'},  {0x26, 'l', 'L'}, {0x27, ';', ':'}, {0x28, '\'', '"'},
    {0x29, '`', '~'}, {0x2B, '\\', '|'}, {0x2C, 'z', 'Z'}, {0x2D, 'x', 'X'}, {0x2E, 'c', 'C'},
    {0x2F, 'v', 'V'}, {0x30, 'b', 'B'},  {0x31, 'n', 'N'}, {0x32, 'm', 'M'}, {0x33, ',', '<'},
    {0x34, '.', '>'}, {0x35, '/', '?'},  {0x39, ' ', ' '},
};

// PC Alt codes of the digit row: Alt-1 is 0x7800 up to Alt-0, 0x8100.
constexpr KeyCode alt_digit(char d) {
    return static_cast<KeyCode>((d == '0' ? 0x81 : 0x78 + (d - '1')) << 8);
}

// Keys that need more than the layout: control bytes and escape sequences.
struct Sequence {
    const char* bytes;
    KeyCode key;
};

constexpr Sequence kSequences[] = {
    // Control bytes with a key of their own; the remaining Ctrl-letters
    // follow from the layout.
    {"\r", keys::Enter},
    {"\n", keys::CtrlEnter},
    {"\t", keys::Tab},
    {"\x7f", keys::Backspace},
    {"\b", keys::CtrlBackspace},
    {"\x1b", keys::Esc},
    {"\x1c", 0x2B1C},  // Ctrl-backslash
    {"\x1d", 0x1B1D},  // Ctrl-]
    {"\x1e", 0x071E},  // Ctrl-^
    {"\x1f", 0x0C1F},  // Ctrl-_
    // Cursor keys: normal (CSI) and application (SS3) cursor mode.
    {"\x1b[A", keys::Up},
    {"\x1bOA", keys::Up},
    {"\x1b[B", keys::Down},
    {"\x1bOB", keys::Down},
    {"\x1b[C", keys::Right},
    {"\x1bOC", keys::Right},
    {"\x1b[D", keys::Left},
    {"\x1bOD", keys::Left},
    // Home and End: xterm, VT220 and the Linux console, rxvt.
    {"\x1b[H", keys::Home},
    {"\x1bOH", keys::Home},
    {"\x1b[1~", keys::Home},
    {"\x1b[7~", keys::Home},
    {"\x1b[F", keys::End},
    {"\x1bOF", keys::End},
    {"\x1b[4~", keys::End},
    {"\x1b[8~", keys::End},
    // The editing block.
    {"\x1b[2~", keys::Ins},
    {"\x1b[3~", keys::Del},
    {"\x1b[5~", keys::PgUp},
    {"\x1b[6~", keys::PgDn},
    // Function keys: VT100/xterm SS3, rxvt and old xterm, the Linux console.
    {"\x1bOP", keys::F1},
    {"\x1bOQ", keys::F2},
    {"\x1bOR", keys::F3},
    {"\x1bOS", keys::F4},
    {"\x1b[11~", keys::F1},
    {"\x1b[12~", keys::F2},
    {"\x1b[13~", keys::F3},
    {"\x1b[14~", keys::F4},
    {"\x1b[[A", keys::F1},
    {"\x1b[[B", keys::F2},
    {"\x1b[[C", keys::F3},
    {"\x1b[[D", keys::F4},
    {"\x1b[[E", keys::F5},
    {"\x1b[15~", keys::F5},
    {"\x1b[17~", keys::F6},
    {"\x1b[18~", keys::F7},
    {"\x1b[19~", keys::F8},
    {"\x1b[20~", keys::F9},
    {"\x1b[21~", keys::F10},
    // Shift-Tab.
    {"\x1b[Z", keys::ShiftTab},
    // Ctrl with cursor keys: xterm's modifier parameter 5, rxvt's forms.
    {"\x1b[1;5H", keys::CtrlHome},
    {"\x1b[1;5~", keys::CtrlHome},
    {"\x1b[7^", keys::CtrlHome},
    {"\x1b[1;5F", keys::CtrlEnd},
    {"\x1b[4;5~", keys::CtrlEnd},
    {"\x1b[8^", keys::CtrlEnd},
    {"\x1b[1;5D", keys::CtrlLeft},
    {"\x1bOd", keys::CtrlLeft},
    {"\x1b[1;5C", keys::CtrlRight},
    {"\x1bOc", keys::CtrlRight},
    {"\x1b[5;5~", keys::CtrlPgUp},
    {"\x1b[5^", keys::CtrlPgUp},
    {"\x1b[6;5~", keys::CtrlPgDn},
    {"\x1b[6^", keys::CtrlPgDn},
    // The keypad in application mode, which a child may leave switched on.
    {"\x1bOM", keys::Enter},
    {"\x1bOj", 0x372A},
    {"\x1bOk", 0x4E2B},
    {"\x1bOm", 0x4A2D},
    {"\x1bOn", 0x532E},
    {"\x1bOo", 0x352F},
    {"\x1bOp", 0x5230},
    {"\x1bOq", 0x4F31},
    {"\x1bOr", 0x5032},
    {"\x1bOs", 0x5133},
    {"\x1bOt", 0x4B34},
    {"\x1bOu", 0x4C35},
    {"\x1bOv", 0x4D36},
    {"\x1bOw", 0x4737},
    {"\x1bOx", 0x4838},
    {"\x1bOy", 0x4939},
};

// Builds the table: the layout's characters, Ctrl and Alt combinations, then
// the fixed sequences (which override the Ctrl codes of Ctrl-H, I, J and M).
std::vector<KeyBinding> build_bindings() {
    std::vector<KeyBinding> table;
    auto add = [&table](std::string bytes, KeyCode key) {
        for (KeyBinding& b : table)
            if (b.bytes == bytes) {
                b.key = key;
                return;
            }
        table.push_back({std::move(bytes), key});
    };
    for (const LayoutKey& k : kLayout) {
        const KeyCode scan = static_cast<KeyCode>(k.scan << 8);
        add(std::string(1, k.plain), scan | static_cast<uint8_t>(k.plain));
        add(std::string(1, k.shifted), scan | static_cast<uint8_t>(k.shifted));
        if (k.plain >= 'a' && k.plain <= 'z') {
            const char ctrl = static_cast<char>(k.plain - 'a' + 1);
            add(std::string(1, ctrl), scan | static_cast<uint8_t>(ctrl));
            add(std::string{kEsc, k.plain}, scan);
            add(std::string{kEsc, k.shifted}, scan);
        }
        if (k.plain >= '0' && k.plain <= '9')
            add(std::string{kEsc, k.plain}, alt_digit(k.plain));
    }
    add(std::string(1, '\0'), 0x0300);  // Ctrl-@, as Ctrl-2 on the PC
    for (const Sequence& s : kSequences)
        add(s.bytes, s.key);
    return table;
}

// The table as a map for lookups.
const std::unordered_map<std::string_view, KeyCode>& binding_map() {
    static const std::unordered_map<std::string_view, KeyCode> map = [] {
        std::unordered_map<std::string_view, KeyCode> m;
        for (const KeyBinding& b : key_bindings())
            m.emplace(b.bytes, b.key);
        return m;
    }();
    return map;
}

constexpr DecodeResult partial() {
    return {DecodeStatus::Partial, 0, 0};
}
constexpr DecodeResult drop(std::size_t n) {
    return {DecodeStatus::Drop, 0, n};
}
constexpr DecodeResult complete(KeyCode k, std::size_t n) {
    return {DecodeStatus::Complete, k, n};
}

// Looks up the first n bytes: the key when known, else dropped whole.
DecodeResult look_up(std::string_view input, std::size_t n) {
    const auto& map = binding_map();
    auto it = map.find(input.substr(0, n));
    return it == map.end() ? drop(n) : complete(it->second, n);
}

bool in_range(char c, int low, int high) {
    const int u = static_cast<unsigned char>(c);
    return u >= low && u <= high;
}

// Waits for more bytes when they may come; else drops what there is.
DecodeResult cut_off(std::string_view input, bool more_may_come) {
    return more_may_come ? partial() : drop(input.size());
}

// A CSI sequence: Esc [, parameter bytes, intermediate bytes, a final byte;
// the Linux console's F1 to F5 are Esc [ [ and a letter.
DecodeResult decode_csi(std::string_view input, bool more_may_come) {
    std::size_t i = 2;
    if (input.size() > 2 && input[2] == '[') {
        if (input.size() < 4)
            return cut_off(input, more_may_come);
        return in_range(input[3], 0x40, 0x7E) ? look_up(input, 4) : drop(3);
    }
    while (i < input.size() && in_range(input[i], 0x30, 0x3F))
        ++i;
    while (i < input.size() && in_range(input[i], 0x20, 0x2F))
        ++i;
    if (i == input.size())
        return cut_off(input, more_may_come);
    // A byte that cannot continue the sequence ends it unknown; that byte
    // starts the next key.
    if (!in_range(input[i], 0x40, 0x7E))
        return drop(i);
    return look_up(input, i + 1);
}

// An SS3 sequence: Esc O, optional parameter bytes, a final byte. Esc O with
// nothing after it is Alt-O.
DecodeResult decode_ss3(std::string_view input, bool more_may_come) {
    std::size_t i = 2;
    if (input.size() == 2)
        return more_may_come ? partial() : look_up(input, 2);
    while (i < input.size() && in_range(input[i], 0x30, 0x3F))
        ++i;
    if (i == input.size())
        return cut_off(input, more_may_come);
    if (!in_range(input[i], 0x40, 0x7E))
        return i == 2 ? look_up(input, 2) : drop(i);
    return look_up(input, i + 1);
}

// A key that starts with Esc: a sequence, Alt with a character, or Esc itself.
DecodeResult decode_escape(std::string_view input, bool more_may_come) {
    if (input.size() == 1)
        return more_may_come ? partial() : complete(keys::Esc, 1);
    if (input[1] == '[')
        return decode_csi(input, more_may_come);
    if (input[1] == 'O')
        return decode_ss3(input, more_may_come);
    const DecodeResult alt = look_up(input, 2);
    return alt.status == DecodeStatus::Complete ? alt : complete(keys::Esc, 1);
}

// A UTF-8 character of two to four bytes: its code page byte, or dropped.
DecodeResult decode_utf8(std::string_view input, bool more_may_come) {
    const auto lead = static_cast<unsigned char>(input[0]);
    std::size_t length;
    char32_t cp;
    if (lead >= 0xC2 && lead <= 0xDF) {
        length = 2;
        cp = lead & 0x1F;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
        length = 3;
        cp = lead & 0x0F;
    } else if (lead >= 0xF0 && lead <= 0xF4) {
        length = 4;
        cp = lead & 0x07;
    } else {
        return drop(1);  // a stray continuation byte or an invalid lead
    }
    for (std::size_t i = 1; i < length; ++i) {
        if (i == input.size())
            return cut_off(input, more_may_come);
        if (!in_range(input[i], 0x80, 0xBF))
            return drop(i);
        cp = (cp << 6) | (static_cast<unsigned char>(input[i]) & 0x3F);
    }
    // Overlong forms and surrogates are no characters.
    constexpr char32_t kShortest[5] = {0, 0, 0x80, 0x800, 0x10000};
    if (cp < kShortest[length] || (cp >= 0xD800 && cp <= 0xDFFF))
        return drop(length);
    const auto byte = cp437::from_unicode(cp);
    return byte ? complete(*byte, length) : drop(length);
}

}  // namespace

const std::vector<KeyBinding>& key_bindings() {
    static const std::vector<KeyBinding> table = build_bindings();
    return table;
}

DecodeResult decode_key(std::string_view input, bool more_may_come) {
    if (input.empty())
        return partial();
    if (input[0] == kEsc)
        return decode_escape(input, more_may_come);
    if (in_range(input[0], 0x00, 0x7F))
        return look_up(input, 1);
    return decode_utf8(input, more_may_come);
}

DecodeResult KeyTable::decode(std::string_view input, bool more_may_come) const {
    return decode_key(input, more_may_come);
}
