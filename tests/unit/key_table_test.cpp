// The terminal input decoder: the byte strings of each key, waiting for the
// rest of a sequence, and throwing away what no key sends.
#include "platform/key_table.h"

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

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
    // Cursor keys, CSI and SS3 forms.
    {"\x1b[A", keys::Up},
    {"\x1bOA", keys::Up},
    {"\x1b[B", keys::Down},
    {"\x1bOB", keys::Down},
    {"\x1b[D", keys::Left},
    {"\x1bOD", keys::Left},
    {"\x1b[C", keys::Right},
    {"\x1bOC", keys::Right},
    // Home and End: xterm, the VT220 block and rxvt.
    {"\x1b[H", keys::Home},
    {"\x1bOH", keys::Home},
    {"\x1b[1~", keys::Home},
    {"\x1b[7~", keys::Home},
    {"\x1b[F", keys::End},
    {"\x1bOF", keys::End},
    {"\x1b[4~", keys::End},
    {"\x1b[8~", keys::End},
    {"\x1b[5~", keys::PgUp},
    {"\x1b[6~", keys::PgDn},
    {"\x1b[2~", keys::Ins},
    {"\x1b[3~", keys::Del},
    // Function keys in the xterm, rxvt and Linux console forms.
    {"\x1bOP", keys::F1},
    {"\x1b[11~", keys::F1},
    {"\x1b[[A", keys::F1},
    {"\x1bOS", keys::F4},
    {"\x1b[[E", keys::F5},
    {"\x1b[15~", keys::F5},
    {"\x1b[17~", keys::F6},
    {"\x1b[20~", keys::F9},
    {"\x1b[21~", keys::F10},
    {"\x1b[Z", keys::ShiftTab},
    // Ctrl with the cursor keys.
    {"\x1b[1;5H", keys::CtrlHome},
    {"\x1b[1;5F", keys::CtrlEnd},
    {"\x1b[1;5D", keys::CtrlLeft},
    {"\x1b[1;5C", keys::CtrlRight},
    {"\x1b[7^", keys::CtrlHome},
    {"\x1bOd", keys::CtrlLeft},
    // Alt with a letter: the scan code alone, whatever the case.
    {"\x1bx", 0x2D00},
    {"\x1bX", 0x2D00},
    {"\x1b"
     "1",
     0x7800},
    // UTF-8 characters that code page 437 holds: the byte, scan code 0.
    {"\xc3\xa9", 0x0082},
    {"\xc3\x9f", 0x00E1},
    {"\xe2\x95\x94", 0x00C9},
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

// Every byte on its own is some key, so plain typing never loses one.
TEST(KeyTable, EveryAsciiByteIsAKey) {
    for (int b = 0; b < 0x80; ++b) {
        const std::string bytes(1, static_cast<char>(b));
        EXPECT_EQ(decode_key(bytes, false).status, DecodeStatus::Complete) << b;
    }
}

TEST(KeyTable, BeginningsOfSequencesWaitForMore) {
    for (const char* start :
         {"\x1b", "\x1b[", "\x1b[1", "\x1b[1;5", "\x1b[[", "\x1bO", "\xc3", "\xe2\x95"}) {
        SCOPED_TRACE(testing::PrintToString(std::string(start)));
        const DecodeResult r = decode_key(start, true);
        EXPECT_EQ(r.status, DecodeStatus::Partial);
        EXPECT_EQ(r.used, 0u);
    }
}

TEST(KeyTable, WithNothingMoreComingAPartialKeyIsSettled) {
    const DecodeResult esc = decode_key("\x1b", false);
    EXPECT_EQ(esc.status, DecodeStatus::Complete);
    EXPECT_EQ(esc.key, keys::Esc);
    EXPECT_EQ(esc.used, 1u);

    const DecodeResult alt_o = decode_key("\x1bO", false);
    EXPECT_EQ(alt_o.status, DecodeStatus::Complete);
    EXPECT_EQ(alt_o.key, 0x1800);

    for (const char* cut : {"\x1b[", "\x1b[1;5", "\x1b[[", "\xe2\x95"}) {
        const std::string bytes = cut;
        SCOPED_TRACE(testing::PrintToString(bytes));
        const DecodeResult r = decode_key(bytes, false);
        EXPECT_EQ(r.status, DecodeStatus::Drop);
        EXPECT_EQ(r.used, bytes.size());
    }
}

TEST(KeyTable, UnknownSequencesAreDroppedWholeAndTheNextKeyStillCounts) {
    struct Case {
        const char* bytes;
        std::vector<KeyCode> keys;
    };
    const Case cases[] = {
        {"\x1b[99~a", {0x1E61}},            // unknown CSI with a parameter
        {"\x1b[1;2A\x1b[B", {keys::Down}},  // a modifier the table lacks
        {"\x1b[?1;2c\r", {keys::Enter}},    // a terminal's reply, private parameter
        {"\x1b[ q\x1b[A", {keys::Up}},      // with an intermediate byte
        {"\x1bOz\x1bOP", {keys::F1}},       // unknown SS3
        {"\x1b[[Zq", {0x1071}},             // unknown Linux console key
        {"\x1b[1\r", {keys::Enter}},        // a sequence broken off by a control byte
        {"\xe2\x82\xac"
         "b",
         {0x3062}},  // the euro sign, not in the code page
        {"\xc3"
         "a",
         {0x1E61}},  // a broken UTF-8 character
        {"\x80\xff"
         "a",
         {0x1E61}},  // stray bytes that start no character
        {"\xc0\x81\xe0\x80\xa9"
         "a",
         {0x1E61}},  // overlong forms
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::PrintToString(std::string(c.bytes)));
        EXPECT_EQ(decode_all(c.bytes, true), c.keys);
    }
}

TEST(KeyTable, SeveralKeysInOneRead) {
    EXPECT_EQ(decode_all("\x1b[Aab\x1bOB\r", true),
              (std::vector<KeyCode>{keys::Up, 0x1E61, 0x3062, keys::Down, keys::Enter}));
    // Esc pressed twice, then Esc before a sequence: each Esc is a key.
    EXPECT_EQ(decode_all("\x1b\x1b\x1b[A", true),
              (std::vector<KeyCode>{keys::Esc, keys::Esc, keys::Up}));
    // Esc before a control byte is no Alt combination.
    EXPECT_EQ(decode_all("\x1b\r", true), (std::vector<KeyCode>{keys::Esc, keys::Enter}));
    // A trailing Esc waits while more may come, and counts when none will.
    EXPECT_EQ(decode_all("a\x1b", true), (std::vector<KeyCode>{0x1E61}));
    EXPECT_EQ(decode_all("a\x1b", false), (std::vector<KeyCode>{0x1E61, keys::Esc}));
}

}  // namespace
