// The key table and the decoder of terminal input bytes.
#include "platform/terminal/key_table.h"

#include "platform/base/cp437.h"
#include "platform/base/utf8.h"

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

using Bindings = KeyTable::Bindings;

// Builds the table: the layout's characters and Ctrl combinations, then the
// fixed sequences (which override the Ctrl codes of Ctrl-H, I, J and M).
Bindings build_bindings() {
    Bindings table;
    for (const LayoutKey& k : kLayout) {
        const KeyCode scan = static_cast<KeyCode>(k.scan << 8);
        table.insert_or_assign(std::string(1, k.plain), scan | static_cast<uint8_t>(k.plain));
        table.insert_or_assign(std::string(1, k.shifted), scan | static_cast<uint8_t>(k.shifted));
        if (k.plain >= 'a' && k.plain <= 'z') {
            const char ctrl = static_cast<char>(k.plain - 'a' + 1);
            table.insert_or_assign(std::string(1, ctrl), scan | static_cast<uint8_t>(ctrl));
        }
    }
    table.insert_or_assign(std::string(1, '\0'), 0x0300);  // Ctrl-@, as Ctrl-2 on the PC
    for (const Sequence& s : kSequences)
        table.insert_or_assign(s.bytes, s.key);
    return table;
}

// The decoder's answers: wait for more, throw n bytes away, a key of n bytes.
constexpr DecodeResult partial() {
    return {DecodeStatus::Partial, 0, 0};
}
constexpr DecodeResult drop(std::size_t n) {
    return {DecodeStatus::Drop, 0, n};
}
constexpr DecodeResult complete(KeyCode k, std::size_t n) {
    return {DecodeStatus::Complete, k, n};
}

// True when the byte lies in low..high, taken without sign.
bool in_range(char c, int low, int high) {
    const int u = static_cast<unsigned char>(c);
    return u >= low && u <= high;
}

// How far the form at the start of the input reaches: a possible key of
// `n` bytes (for the table or the code page to name), `n` bytes that are no
// key whatever follows, or not known until more bytes come.
struct Extent {
    enum Kind { Partial, Key, NonKey } kind;
    std::size_t n;
};

// The three extents: not known yet, a possible key, no key.
constexpr Extent wait_for_more() {
    return {Extent::Partial, 0};
}
constexpr Extent key_of(std::size_t n) {
    return {Extent::Key, n};
}
constexpr Extent no_key(std::size_t n) {
    return {Extent::NonKey, n};
}

// The same extent one byte further on, for a form behind a leading Esc.
Extent after_esc(Extent inner) {
    return inner.kind == Extent::Partial ? inner : Extent{inner.kind, inner.n + 1};
}

// Waits for more bytes when they may come; else all there is goes.
Extent cut_off(std::string_view input, bool more_may_come) {
    return more_may_come ? wait_for_more() : no_key(input.size());
}

// A UTF-8 character of two to four bytes.
Extent scan_utf8(std::string_view input, bool more_may_come) {
    const Utf8Char c = utf8_first_char(input);
    if (c.kind == Utf8Char::Incomplete)
        return cut_off(input, more_may_come);
    return c.kind == Utf8Char::Char ? key_of(c.length) : no_key(c.length);
}

// An X10 mouse report, "Esc [ M" and three values (button, column, row):
// each a byte, or in the UTF-8 coordinate mode a character of two bytes.
Extent scan_x10_mouse(std::string_view input, bool more_may_come) {
    std::size_t i = 3;
    for (int value = 0; value < 3; ++value) {
        if (i == input.size())
            return cut_off(input, more_may_come);
        if (in_range(input[i], 0xC2, 0xDF)) {
            if (i + 1 == input.size() && more_may_come)
                return wait_for_more();
            if (i + 1 < input.size() && in_range(input[i + 1], 0x80, 0xBF))
                ++i;
        }
        ++i;
    }
    return no_key(i);
}

// True when the whole CSI sequence is no key but a report of the
// terminal: a mouse report (SGR or urxvt form), a focus event, a bracketed-
// paste marker, or a reply with a private parameter.
bool is_report(std::string_view csi) {
    const std::string_view params = csi.substr(2, csi.size() - 3);
    const char final_byte = csi.back();
    if (!params.empty() && in_range(params[0], 0x3C, 0x3F))
        return true;
    if (!params.empty() && (final_byte == 'M' || final_byte == 'm'))
        return true;
    if (params.empty() && (final_byte == 'I' || final_byte == 'O'))
        return true;
    return final_byte == '~' && (params == "200" || params == "201");
}

// A CSI sequence: Esc [, parameter and intermediate bytes (20h to 3Fh), a
// final byte (40h to 7Eh). The Linux console's F1 to F5 are Esc [ [ and a
// letter, rxvt's shifted editing keys Esc [ digits $.
Extent scan_csi(std::string_view input, bool more_may_come) {
    if (input.size() == 2)
        return cut_off(input, more_may_come);
    if (input[2] == '[') {
        if (input.size() < 4)
            return cut_off(input, more_may_come);
        return in_range(input[3], 0x40, 0x7E) ? key_of(4) : no_key(3);
    }
    if (input[2] == 'M')
        return scan_x10_mouse(input, more_may_come);
    std::size_t i = 2;
    while (i < input.size() && in_range(input[i], 0x30, 0x3F))
        ++i;
    const std::string_view params = input.substr(2, i - 2);
    if (i < input.size() && input[i] == '$' && !params.empty() &&
        params.find_first_not_of("0123456789") == std::string_view::npos)
        return key_of(i + 1);
    while (i < input.size() && in_range(input[i], 0x20, 0x3F))
        ++i;
    if (i == input.size())
        return cut_off(input, more_may_come);
    // A byte outside 20h to 7Eh abandons the sequence unknown; that byte
    // starts the next key.
    if (!in_range(input[i], 0x40, 0x7E))
        return no_key(i);
    return is_report(input.substr(0, i + 1)) ? no_key(i + 1) : key_of(i + 1);
}

// An SS3 sequence: Esc O, optional parameter bytes, a final byte. Esc O that
// nothing continues is Esc before O.
Extent scan_ss3(std::string_view input, bool more_may_come) {
    if (input.size() == 2)
        return more_may_come ? wait_for_more() : key_of(2);
    std::size_t i = 2;
    while (i < input.size() && in_range(input[i], 0x30, 0x3F))
        ++i;
    if (i == input.size())
        return cut_off(input, more_may_come);
    if (!in_range(input[i], 0x40, 0x7E))
        return i == 2 ? key_of(2) : no_key(i);
    return key_of(i + 1);
}

// An OSC, DCS, APC, PM or SOS string, up to and with its BEL or ST, or the
// CAN or SUB that cancels it.
Extent scan_string(std::string_view input, bool more_may_come) {
    for (std::size_t i = 2;; ++i) {
        if (i == input.size())
            return cut_off(input, more_may_come);
        if (input[i] == '\a' || input[i] == '\x18' || input[i] == '\x1a')
            return no_key(i + 1);
        if (input[i] == kEsc) {
            if (i + 1 == input.size())
                return cut_off(input, more_may_come);
            return input[i + 1] == '\\' ? no_key(i + 2) : no_key(i);
        }
    }
}

// True when Esc and this byte open an OSC, DCS, APC, PM or SOS string.
bool starts_string(char c) {
    return c == ']' || c == 'P' || c == '_' || c == '^' || c == 'X';
}

// A form that starts with Esc. With `alt`, Esc before any other key (Esc
// included) reaches over that key too; without it (for the key after such an
// Esc) an Esc that starts no sequence is the Esc key alone.
Extent scan_escape(std::string_view input, bool more_may_come, bool alt) {
    if (input.size() == 1)
        return more_may_come ? wait_for_more() : key_of(1);
    const char next = input[1];
    if (next == '[')
        return scan_csi(input, more_may_come);
    if (next == 'O')
        return scan_ss3(input, more_may_come);
    if (starts_string(next))
        return scan_string(input, more_may_come);
    if (!alt)
        return key_of(1);
    if (next == kEsc)
        return after_esc(scan_escape(input.substr(1), more_may_come, false));
    if (in_range(next, 0x00, 0x7F))
        return key_of(2);
    return after_esc(scan_utf8(input.substr(1), more_may_come));
}

// The extent of the form at the start of non-empty input.
Extent scan(std::string_view input, bool more_may_come) {
    if (input[0] == kEsc)
        return scan_escape(input, more_may_come, true);
    if (in_range(input[0], 0x00, 0x7F))
        return key_of(1);
    return scan_utf8(input, more_may_come);
}

// The built-in bindings, made at their first use.
const Bindings& built_in_keys() {
    static const Bindings keys = build_bindings();
    return keys;
}

}  // namespace

const std::vector<KeyBinding>& key_bindings() {
    static const std::vector<KeyBinding> table = [] {
        std::vector<KeyBinding> list;
        for (const auto& [bytes, key] : built_in_keys())
            list.push_back({bytes, key});
        return list;
    }();
    return table;
}

std::optional<KeyCode> alt_key_of(KeyCode key) {
    const uint8_t ch = key_char(key);
    const uint8_t scan = key_scan(key);
    switch (key) {
        case keys::Esc:
            return 0x0100;
        case keys::Enter:
            return 0x1C00;
        case keys::Tab:
            return 0xA500;
        case keys::Backspace:
            return 0x0E00;
        default:
            break;
    }
    if (ch == 0) {
        if (scan >= key_scan(keys::F1) && scan <= key_scan(keys::F10))
            return static_cast<KeyCode>((scan - key_scan(keys::F1) + 0x68) << 8);
        // Home, Up, PgUp, Left, Right, End, Down, PgDn, Ins and Del: 50h on.
        for (KeyCode k : {keys::Home, keys::Up, keys::PgUp, keys::Left, keys::Right, keys::End,
                          keys::Down, keys::PgDn, keys::Ins, keys::Del})
            if (key == k)
                return static_cast<KeyCode>((scan + 0x50) << 8);
        return std::nullopt;
    }
    for (const LayoutKey& k : kLayout) {
        if (k.scan != scan ||
            (ch != static_cast<uint8_t>(k.plain) && ch != static_cast<uint8_t>(k.shifted)))
            continue;
        if (k.plain >= '0' && k.plain <= '9')
            return alt_digit(k.plain);
        if (k.plain == '-')
            return 0x8200;
        if (k.plain == '=')
            return 0x8300;
        return static_cast<KeyCode>(scan << 8);
    }
    return std::nullopt;
}

KeyTable::KeyTable() = default;

bool KeyTable::bind(std::string_view bytes, KeyCode key) {
    if (bytes.empty() || key == 0)
        return false;
    const Extent whole{Extent::Key, bytes.size()};
    for (const bool more : {true, false}) {
        const Extent e = scan(bytes, more);
        if (e.kind != whole.kind || e.n != whole.n)
            return false;
    }
    added_.insert_or_assign(std::string(bytes), key);
    return true;
}

std::optional<KeyCode> KeyTable::find(std::string_view bytes) const {
    // The built-in table is made at the first key, not at start.
    for (const Bindings* bindings : {&added_, &built_in_keys()}) {
        const auto it = bindings->find(bytes);
        if (it != bindings->end())
            return it->second;
    }
    return std::nullopt;
}

DecodeResult KeyTable::decode(std::string_view input, bool more_may_come) const {
    if (input.empty())
        return partial();
    const Extent e = scan(input, more_may_come);
    if (e.kind == Extent::Partial)
        return partial();
    if (e.kind == Extent::NonKey)
        return drop(e.n);
    const std::string_view bytes = input.substr(0, e.n);
    if (const auto key = find(bytes))
        return complete(*key, e.n);
    if (!in_range(bytes[0], 0x00, 0x7F)) {
        const auto byte = cp437::from_unicode(utf8_first_char(bytes).code_point);
        return byte ? complete(*byte, e.n) : drop(e.n);
    }
    // Esc before a key of the table: that key with Alt.
    if (bytes[0] == kEsc && bytes.size() >= 2)
        if (const auto key = find(bytes.substr(1)))
            if (const auto alt = alt_key_of(*key))
                return complete(*alt, e.n);
    return drop(e.n);
}

std::string shortened_form(std::string_view form) {
    // Esc before a form (Alt with it) stays in front of its stand-in.
    const std::size_t alt = form.size() > 2 && form[0] == kEsc && form[1] == kEsc ? 1 : 0;
    const std::string_view inner = form.substr(alt);
    if (inner.size() < 3 || inner[0] != kEsc)
        return std::string(form);
    std::string out(form.substr(0, alt + 2));
    if (inner[1] == '[' && inner[2] != '[' && inner[2] != 'M') {
        // Where a CSI ends hangs only on whether its parameter bytes so far
        // are digits alone (before "$") and whether other bytes followed them.
        std::size_t i = 2;
        while (i < inner.size() && in_range(inner[i], 0x30, 0x3F))
            ++i;
        const bool digits =
            inner.substr(2, i - 2).find_first_not_of("0123456789") == std::string_view::npos;
        out += i < inner.size() ? "; " : digits ? "0" : ";";
    } else if (inner[1] == 'O' && in_range(inner[2], 0x30, 0x3F)) {
        out += '0';
    } else if (starts_string(inner[1])) {
        out += inner.back();  // an Esc there may begin the string's ST
    } else {
        return std::string(form);
    }
    return out;
}

bool starts_csi_or_ss3(std::string_view input) {
    return !input.empty() && input[0] == kEsc &&
           (input.size() == 1 || input[1] == '[' || input[1] == 'O');
}

DecodeResult decode_key(std::string_view input, bool more_may_come) {
    static const KeyTable built_in;
    return built_in.decode(input, more_may_come);
}
