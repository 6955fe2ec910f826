// The terminal input decoder: the byte strings of each key (those of real
// terminals from their terminfo entries, terminfo_key_strings.h), waiting for
// the rest of a sequence, and throwing away what no key sends.
#include "platform/terminal/key_table.h"

#include <gtest/gtest.h>

#include <cctype>
#include <set>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "tests/unit/terminfo_key_strings.h"

namespace {

// Decodes a whole buffer as the terminal does; stops at a partial key.
std::vector<KeyCode> decode_all(std::string_view input, bool more_may_come) {
    std::vector<KeyCode> keys;
    while (!input.empty()) {
        const DecodeResult r = decode_key(input, more_may_come);
        if (r.status == DecodeStatus::Partial)
            break;
        if (r.status == DecodeStatus::Complete)
            keys.push_back(r.key);
        input.remove_prefix(r.used);
    }
    return keys;
}

struct KeyCase {
    const char* bytes;
    KeyCode key;
};

// What terminals send, and the PC key code the programs must see for it.
const KeyCase kKeys[] = {
    // Characters with their US keyboard scan codes; shifted ones share the key's.
    {"a", 0x1E61},
    {"A", 0x1E41},
    {"z", 0x2C7A},
    {"1", 0x0231},
    {"!", 0x0221},
    {"@", 0x0340},
    {"0", 0x0B30},
    {" ", 0x3920},
    {".", 0x342E},
    {",", 0x332C},
    {"/", 0x352F},
    {"?", 0x353F},
    {"-", 0x0C2D},
    {"\\", 0x2B5C},
    {"~", 0x297E},
    // Control bytes.
    {"\r", keys::Enter},
    {"\n", keys::CtrlEnter},
    {"\t", keys::Tab},
    {"\x7f", keys::Backspace},
    {"\b", keys::CtrlBackspace},
    {"\x01", 0x1E01},
    {"\x14", keys::CtrlT},
    {"\x15", keys::CtrlU},
    {"\x19", keys::CtrlY},
    {"\x12", keys::CtrlR},
    {"\x1a", 0x2C1A},
    // Home and End of xterm in its normal cursor mode (its terminfo entry
    // gives the application mode's); the other cursor, editing and function
    // keys are those of the terminals' entries, below.
    {"\x1b[H", keys::Home},
    {"\x1b[F", keys::End},
    // Esc before a key is that key with Alt, as the PC codes it: without a
    // character, whatever the case of a letter.
    {"\x1bx", 0x2D00},
    {"\x1b"
     "A",
     0x1E00},
    {"\x1b"
     "1",
     0x7800},
    {"\x1b"
     "0",
     0x8100},
    {"\x1b!", 0x7800},
    {"\x1b-", 0x8200},
    {"\x1b=", 0x8300},
    {"\x1b.", 0x3400},
    {"\x1b/", 0x3500},
    {"\x1b;", 0x2700},
    {"\x1b ", 0x3900},
    {"\x1b\r", 0x1C00},
    {"\x1b\t", 0xA500},
    {"\x1b\x7f", 0x0E00},
    // rxvt's Alt with the cursor and function keys: Esc before their sequence.
    {"\x1b\x1b[A", 0x9800},
    {"\x1b\x1b[6~", 0xA100},
    {"\x1b\x1bOP", 0x6800},
    {"\x1b\x1b[21~", 0x7100},
    // UTF-8 characters that code page 437 holds: the byte, scan code 0.
    {"\xc3\xa9", 0x0082},
    {"\xc3\x9f", 0x00E1},
    {"\xe2\x95\x94", 0x00C9},
    // § and ¶ stand at 15h and 14h: characters, never Ctrl-U or Ctrl-T.
    {"\xc2\xa7", 0x0015},
    {"\xc2\xb6", 0x0014},
};

// Forms that are no keys, each followed by a key that must still count.
struct DropCase {
    const char* what;
    std::string bytes;  // the form, dropped whole
};

const DropCase kDropped[] = {
    {"unknown CSI with a parameter", "\x1b[99~"},
    {"a modifier the table lacks", "\x1b[1;2A"},
    {"a reply with a private parameter", "\x1b[?1;2c"},
    {"CSI with an intermediate byte", "\x1b[ q"},
    {"CSI with parameter bytes after an intermediate one", "\x1b[!1;2p"},
    {"unknown SS3", "\x1bOz"},
    {"unknown Linux console key", "\x1b[[Z"},
    {"the euro sign, not in the code page", "\xe2\x82\xac"},
    {"overlong UTF-8", "\xe0\x80\xa9"},
    {"X10 mouse click, a blank and a digit among its values", "\x1b[M 5#"},
    {"X10 mouse release at the top left", "\x1b[M#!!"},
    {"X10 mouse in UTF-8 coordinates", "\x1b[M \xc3\x80\xc2\xa5"},
    {"X10 mouse, one coordinate in UTF-8",
     "\x1b[M \xc4\x80"
     "5"},
    {"SGR mouse press", "\x1b[<0;12;5M"},
    {"SGR mouse release", "\x1b[<0;12;5m"},
    {"SGR wheel", "\x1b[<65;100;40M"},
    {"urxvt mouse", "\x1b[32;12;5M"},
    {"focus in", "\x1b[I"},
    {"focus out", "\x1b[O"},
    {"start of a paste", "\x1b[200~"},
    {"end of a paste", "\x1b[201~"},
    {"OSC ended by BEL", "\x1b]11;rgb:0000/0000/0000\a"},
    {"OSC ended by ST", "\x1b]10;rgb:ffff/ffff/ffff\x1b\\"},
    {"DCS ended by ST", "\x1bP>|tmux 3.3a\x1b\\"},
    {"DCS reply with digits and a blank", "\x1bP1$r0;1 q\x1b\\"},
    {"APC", "\x1b_Gi=1;OK\x1b\\"},
    {"PM", "\x1b^private\a"},
    {"SOS", "\x1bXstring\x1b\\"},
    {"OSC with UTF-8 text", "\x1b]2;\xc5\x9c\xc3\xa9\a"},
    {"OSC cancelled by CAN", "\x1b]11;rgb:00\x18"},
    {"DCS cancelled by SUB", "\x1bP>|tm\x1a"},
    {"Alt with a Ctrl letter, which has no PC code", "\x1b\x01"},
    {"Alt with Ctrl-Enter", "\x1b\n"},
    {"Alt with a character beyond ASCII", "\x1b\xc3\xa9"},
    {"Alt with an unknown sequence", "\x1b\x1b[99~"},
    {"Alt with a mouse report", "\x1b\x1b[M 5#"},
};

TEST(KeyTable, EachKeyDecodesWhole) {
    for (const KeyCase& c : kKeys) {
        const std::string bytes = c.bytes;
        SCOPED_TRACE(testing::PrintToString(bytes));
        for (const bool more : {false, true}) {
            const DecodeResult r = decode_key(bytes, more);
            EXPECT_EQ(r.status, DecodeStatus::Complete);
            EXPECT_EQ(r.key, c.key);
            EXPECT_EQ(r.used, bytes.size());
        }
    }
}

// What real terminals send for their keys, as their terminfo entries give
// it: the built-in table alone knows the standard key strings and the Ctrl
// forms of each entry, each as its key, but for the strings that mean other
// keys to other terminals (the Linux console's back-tab is Alt-Tab, the
// VT100's F5 to F10 are the keys of its keypad in application mode, which a
// child may leave on), where only the entry's own table gives the entry's
// key. The shifted forms (kHOM, kLFT, ...) are an entry's own too.
TEST(KeyTable, TheKeyStringsOfRealTerminalsDecodeToTheirKeys) {
    const std::set<std::pair<std::string_view, std::string_view>> other_keys = {
        {"linux", "kcbt"}, {"vt100", "kf5"}, {"vt100", "kf6"},  {"vt100", "kf7"},
        {"vt100", "kf8"},  {"vt100", "kf9"}, {"vt100", "kf10"},
    };
    int checked = 0;
    for (const terminfo_strings::Entry& entry : terminfo_strings::entries()) {
        for (const terminfo_strings::KeyLine& k : entry.keys) {
            const std::string_view name = k.name();
            const bool shifted = name.size() > 1 &&
                                 std::isupper(static_cast<unsigned char>(name[1])) &&
                                 !name.ends_with('5');
            if (shifted)
                continue;
            SCOPED_TRACE(std::string(entry.term) + " " + std::string(k.line));
            const std::string bytes = terminfo_strings::bytes_of(k.value());
            if (other_keys.contains({entry.term, name})) {
                EXPECT_NE(decode_key(bytes, true).key, k.key);
                continue;
            }
            ++checked;
            for (const bool more : {false, true}) {
                const DecodeResult r = decode_key(bytes, more);
                EXPECT_EQ(r.status, DecodeStatus::Complete);
                EXPECT_EQ(r.key, k.key);
                EXPECT_EQ(r.used, bytes.size());
            }
        }
    }
    EXPECT_GT(checked, 100) << "the standard key strings of seven entries";
}

TEST(KeyTable, FormsThatAreNoKeysAreDroppedWholeAndTheNextKeyStillCounts) {
    for (const DropCase& c : kDropped) {
        SCOPED_TRACE(c.what);
        for (const bool more : {false, true}) {
            const DecodeResult r = decode_key(c.bytes, more);
            EXPECT_EQ(r.status, DecodeStatus::Drop);
            EXPECT_EQ(r.used, c.bytes.size());
        }
        EXPECT_EQ(decode_all(c.bytes + "a", true), std::vector<KeyCode>{0x1E61});
        EXPECT_EQ(decode_all(c.bytes + "\x1b[B", true), std::vector<KeyCode>{keys::Down});
    }
}

// The terminal's reader feeds the decoder one byte more each time it answers
// Partial: every beginning of a key or of a dropped form must wait.
TEST(KeyTable, EveryProperBeginningOfAFormWaitsForMore) {
    std::vector<std::string> forms;
    for (const KeyCase& c : kKeys)
        forms.push_back(c.bytes);
    for (const DropCase& c : kDropped)
        forms.push_back(c.bytes);
    for (const KeyBinding& b : key_bindings())
        forms.push_back(b.bytes);
    for (const terminfo_strings::Entry& entry : terminfo_strings::entries())
        for (const terminfo_strings::KeyLine& k : entry.keys)
            forms.push_back(terminfo_strings::bytes_of(k.value()));
    for (const std::string& form : forms) {
        for (std::size_t n = 1; n < form.size(); ++n) {
            const std::string start = form.substr(0, n);
            SCOPED_TRACE(testing::PrintToString(start));
            const DecodeResult r = decode_key(start, true);
            EXPECT_EQ(r.status, DecodeStatus::Partial);
            EXPECT_EQ(r.used, 0u);
        }
    }
    EXPECT_EQ(decode_key("", true).status, DecodeStatus::Partial);
    // An unended string waits however long it grows.
    EXPECT_EQ(decode_key("\x1b]52;c;" + std::string(5000, 'A'), true).status,
              DecodeStatus::Partial);
}

// Every entry of the table must be reachable through the decoder, and no
// byte string may be listed twice.
TEST(KeyTable, EveryBindingDecodesToItsKey) {
    std::set<std::string> seen;
    for (const KeyBinding& b : key_bindings()) {
        SCOPED_TRACE(testing::PrintToString(b.bytes));
        EXPECT_TRUE(seen.insert(b.bytes).second);
        const DecodeResult r = decode_key(b.bytes, false);
        EXPECT_EQ(r.status, DecodeStatus::Complete);
        EXPECT_EQ(r.key, b.key);
        EXPECT_EQ(r.used, b.bytes.size());
    }
}

// The programs ignore Alt keys because they have no character and no scan
// code that a key they act on has: Alt with a key must never turn into
// another key (Alt with keypad 8 into Up, Alt-Enter into Enter).
TEST(KeyTable, AltCodesHaveNoCharacterAndAreNoOtherKey) {
    std::set<KeyCode> plain;
    for (const KeyBinding& b : key_bindings())
        plain.insert(b.key);
    int alt_codes = 0;
    for (const KeyBinding& b : key_bindings()) {
        const auto alt = alt_key_of(b.key);
        if (!alt)
            continue;
        ++alt_codes;
        SCOPED_TRACE(testing::PrintToString(b.bytes));
        EXPECT_EQ(key_char(*alt), 0);
        EXPECT_EQ(plain.count(*alt), 0u) << std::hex << *alt;
        EXPECT_NE(key_scan(*alt), 0);
    }
    EXPECT_GT(alt_codes, 60);
}

// Every byte on its own is some key, so plain typing never loses one.
TEST(KeyTable, EveryAsciiByteIsAKey) {
    for (int b = 0; b < 0x80; ++b) {
        const std::string bytes(1, static_cast<char>(b));
        EXPECT_EQ(decode_key(bytes, false).status, DecodeStatus::Complete) << b;
    }
}

TEST(KeyTable, WithNothingMoreComingAPartialFormIsSettled) {
    struct Case {
        const char* what;
        std::string bytes;
        DecodeStatus status;
        KeyCode key;
        std::size_t used;
    };
    const Case cases[] = {
        {"a lone Esc", "\x1b", DecodeStatus::Complete, keys::Esc, 1},
        {"Esc Esc", "\x1b\x1b", DecodeStatus::Complete, 0x0100, 2},
        {"Esc O", "\x1bO", DecodeStatus::Complete, 0x1800, 2},
        {"Esc Esc O, Alt with Alt-O", "\x1b\x1bO", DecodeStatus::Drop, 0, 3},
        {"cut CSI", "\x1b[", DecodeStatus::Drop, 0, 2},
        {"cut CSI with parameters", "\x1b[1;5", DecodeStatus::Drop, 0, 5},
        {"cut Linux console key", "\x1b[[", DecodeStatus::Drop, 0, 3},
        {"cut UTF-8", "\xe2\x95", DecodeStatus::Drop, 0, 2},
        {"cut X10 mouse", "\x1b[M 5", DecodeStatus::Drop, 0, 5},
        {"X10 mouse whose last value may begin a UTF-8 one", "\x1b[M 5\xc3", DecodeStatus::Drop, 0,
         6},
        {"unended OSC", "\x1b]11;rgb:00", DecodeStatus::Drop, 0, 11},
        {"unended DCS", "\x1bP>|tmux", DecodeStatus::Drop, 0, 8},
        {"DCS, cut inside its ST", "\x1bP>|tmux\x1b", DecodeStatus::Drop, 0, 9},
        {"Esc P alone", "\x1bP", DecodeStatus::Drop, 0, 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const DecodeResult r = decode_key(c.bytes, false);
        EXPECT_EQ(r.status, c.status);
        EXPECT_EQ(r.used, c.used);
        if (c.status == DecodeStatus::Complete) {
            EXPECT_EQ(r.key, c.key);
        }
    }
}

TEST(KeyTable, BrokenFormsEndWhereTheNextKeyBegins) {
    struct Case {
        const char* bytes;
        std::vector<KeyCode> keys;
    };
    const Case cases[] = {
        // A CSI is abandoned at a byte outside 20h to 7Eh, which starts the next key.
        {"\x1b[1\r", {keys::Enter}},
        {"\x1b[1;\x7f", {keys::Backspace}},
        {"\x1b[ 1\xc3\xa9", {0x0082}},
        {"\xc3"
         "a",
         {0x1E61}},  // a broken UTF-8 character
        {"\x80\xff"
         "a",
         {0x1E61}},  // stray bytes that start no character
        {"\xc0\x81"
         "a",
         {0x1E61}},  // an overlong lead
        // A string that an Esc breaks off ends there; the Esc starts a key.
        {"\x1b]11;rgb\x1b[A", {keys::Up}},
        {"\x1bPq#0\x1b\x1b"
         "a",
         {0x0100, 0x1E61}},
        // The X10 values are taken as they come, even when they look like keys.
        {"\x1b[M\x1b\r\x7f"
         "b",
         {0x3062}},
        // A lead byte with no continuation is a value of its own.
        {"\x1b[M 5\xc3"
         "b",
         {0x3062}},
        // Bracketed paste: the markers go, the text between them stays keys.
        {"\x1b[200~1 x\x1b[201~", {0x0231, 0x3920, 0x2D78}},
        // Esc before Esc before a key: Alt-Esc, then the key.
        {"\x1b\x1b\x1b[A", {0x0100, keys::Up}},
        {"\x1b\x1b"
         "a",
         {0x0100, 0x1E61}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::PrintToString(std::string(c.bytes)));
        EXPECT_EQ(decode_all(c.bytes, true), c.keys);
    }
}

TEST(KeyTable, SeveralKeysInOneRead) {
    EXPECT_EQ(decode_all("\x1b[Aab\x1bOB\r", true),
              (std::vector<KeyCode>{keys::Up, 0x1E61, 0x3062, keys::Down, keys::Enter}));
    // A trailing Esc waits while more may come, and counts when none will.
    EXPECT_EQ(decode_all("a\x1b", true), (std::vector<KeyCode>{0x1E61}));
    EXPECT_EQ(decode_all("a\x1b", false), (std::vector<KeyCode>{0x1E61, keys::Esc}));
}

// What a terminal adds at start: a binding replaces the built-in meaning of
// its bytes, Alt with it follows, and only whole keys can be bound.
TEST(KeyTable, BindingsOverrideAndOnlyWholeKeysCanBeBound) {
    KeyTable table;
    EXPECT_TRUE(table.bind("\x1bOt", keys::F5));        // vt100's F5, the keypad's 4 here
    EXPECT_TRUE(table.bind("\x1b\t", keys::ShiftTab));  // the Linux console's Shift-Tab
    EXPECT_TRUE(table.bind("\x1b[7$", keys::Home));     // rxvt's Shift-Home
    struct Case {
        const char* bytes;
        KeyCode key;
    };
    const Case bound[] = {
        {"\x1bOt", keys::F5},    {"\x1b\x1bOt", 0x6C00},  {"\x1b\t", keys::ShiftTab},
        {"\x1b[7$", keys::Home}, {"\x1b\x1b[7$", 0x9700}, {"\x1bOu", 0x4C35},
    };
    for (const Case& c : bound) {
        SCOPED_TRACE(testing::PrintToString(std::string(c.bytes)));
        const DecodeResult r = table.decode(c.bytes, true);
        EXPECT_EQ(r.status, DecodeStatus::Complete);
        EXPECT_EQ(r.key, c.key);
        EXPECT_EQ(r.used, std::string(c.bytes).size());
    }
    EXPECT_EQ(decode_key("\x1bOt", true).key, 0x4B34) << "the built-in table is untouched";

    for (const char* no_key :
         {"", "\x1b", "\x1b[", "\x1b[1;5", "\x1bO", "\x1b\x1b", "\x1b[M", "\x1b[M 5#", "\x1b[I",
          "\x1b[200~", "\x1b[<0;1;1M", "\x1b]0;x\a", "\x1b[A\x1b[B", "\xc3"}) {
        SCOPED_TRACE(testing::PrintToString(std::string(no_key)));
        EXPECT_FALSE(table.bind(no_key, keys::F1));
    }
    EXPECT_FALSE(table.bind("\x1b[A", 0));
    EXPECT_EQ(table.decode("\x1b[A", true).key, keys::Up);
    EXPECT_EQ(table.decode("\x1b[I", true).status, DecodeStatus::Drop);
}

}  // namespace
