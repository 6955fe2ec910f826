// The key table of a running terminal: the tty's erase character as
// Backspace, and the key strings of several installed terminfo entries, each
// decoding to its PC key.
#include "platform/terminal/terminfo_keys.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <string>
#include <vector>

// After every other header: term.h defines many short lower-case macros.
#include <curses.h>
#include <term.h>

namespace {

TEST(TerminalKeyTable, TheEraseCharacterIsBackspaceAndTheOtherByteCtrlBackspace) {
    struct Case {
        const char* what;
        uint8_t erase;
        KeyCode del_key;  // what 7Fh gives
        KeyCode bs_key;   // what 08h gives
    };
    const Case cases[] = {
        {"erase ^?", 0x7F, keys::Backspace, keys::CtrlBackspace},
        {"erase ^H", 0x08, keys::CtrlBackspace, keys::Backspace},
        {"erase disabled", 0x00, keys::Backspace, keys::CtrlBackspace},
        {"erase another byte", 0x15, keys::Backspace, keys::CtrlBackspace},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const KeyTable table = terminal_key_table(c.erase);
        EXPECT_EQ(table.decode("\x7f", true).key, c.del_key);
        EXPECT_EQ(table.decode("\b", true).key, c.bs_key);
        // Alt with Backspace follows the erase character too.
        const DecodeResult alt_erase = table.decode(std::string("\x1b") + char(c.erase), true);
        if (c.erase == 0x08 || c.erase == 0x7F) {
            EXPECT_EQ(alt_erase.status, DecodeStatus::Complete);
            EXPECT_EQ(alt_erase.key, 0x0E00);
        }
    }
}

// A terminfo capability and the PC key its string must give.
struct Capability {
    const char* name;
    KeyCode key;
};

const Capability kCapabilities[] = {
    {"kcuu1", keys::Up},       {"kcud1", keys::Down},     {"kcub1", keys::Left},
    {"kcuf1", keys::Right},    {"khome", keys::Home},     {"kend", keys::End},
    {"kich1", keys::Ins},      {"kdch1", keys::Del},      {"kpp", keys::PgUp},
    {"knp", keys::PgDn},       {"kf1", keys::F1},         {"kf2", keys::F2},
    {"kf3", keys::F3},         {"kf4", keys::F4},         {"kf5", keys::F5},
    {"kf6", keys::F6},         {"kf7", keys::F7},         {"kf8", keys::F8},
    {"kf9", keys::F9},         {"kf10", keys::F10},       {"kcbt", keys::ShiftTab},
    {"kent", keys::Enter},     {"kHOM", keys::Home},      {"kEND", keys::End},
    {"kLFT", keys::Left},      {"kRIT", keys::Right},     {"kPRV", keys::PgUp},
    {"kNXT", keys::PgDn},      {"kIC", keys::Ins},        {"kDC", keys::Del},
    {"kUP", keys::Up},         {"kDN", keys::Down},       {"kHOM5", keys::CtrlHome},
    {"kEND5", keys::CtrlEnd},  {"kLFT5", keys::CtrlLeft}, {"kRIT5", keys::CtrlRight},
    {"kPRV5", keys::CtrlPgUp}, {"kNXT5", keys::CtrlPgDn},
};

// Byte strings where an entry's string differs from the built-in table's
// meaning, or is not in it at all.
struct Clash {
    const char* term;
    const char* bytes;
    KeyCode key;
};

const Clash kClashes[] = {
    {"vt100", "\x1bOt", keys::F5},  // the keypad's 4 in the built-in table
    {"vt100", "\x1bOx", keys::F10},          {"vt100", "\x1bOl", keys::F8},
    {"linux", "\x1b\t", keys::ShiftTab},  // Alt-Tab in the built-in table
    {"rxvt-unicode", "\x1b[7$", keys::Home}, {"rxvt-unicode", "\x1b[d", keys::Left},
    {"xterm", "\x1b[1;2H", keys::Home},      {"xterm", "\x1b[1;2A", keys::Up},
};

// The terminfo entry of one terminal type, loaded into a TERMINAL of its own
// for the test's life; the one ncurses had before is put back after.
class TerminfoEntry : public ::testing::TestWithParam<const char*> {
  protected:
    void SetUp() override {
        before_ = cur_term;
        const int fd = open("/dev/null", O_RDWR | O_CLOEXEC);
        int error = 0;
        const bool loaded = setupterm(GetParam(), fd, &error) == OK;
        close(fd);
        if (!loaded) {
            set_curterm(before_);
            GTEST_SKIP() << "no terminfo entry installed for " << GetParam();
        }
        mine_ = cur_term;
    }
    void TearDown() override {
        if (mine_ != nullptr) {
            del_curterm(mine_);
            set_curterm(before_);
        }
    }

    // The capability's string, empty when the entry has none.
    static std::string key_string(const char* name) {
        char* s = tigetstr(name);
        return s == nullptr || s == reinterpret_cast<char*>(-1) ? std::string() : s;
    }

  private:
    TERMINAL* before_ = nullptr;
    TERMINAL* mine_ = nullptr;
};

TEST_P(TerminfoEntry, EachKeyStringDecodesToItsKey) {
    const KeyTable table = terminal_key_table(0x7F);
    int checked = 0;
    for (const Capability& c : kCapabilities) {
        const std::string s = key_string(c.name);
        if (s.empty())
            continue;
        SCOPED_TRACE(std::string(c.name) + " " + testing::PrintToString(s));
        ++checked;
        for (const bool more : {true, false}) {
            const DecodeResult r = table.decode(s, more);
            EXPECT_EQ(r.status, DecodeStatus::Complete);
            EXPECT_EQ(r.key, c.key);
            EXPECT_EQ(r.used, s.size());
        }
    }
    EXPECT_GE(checked, 15) << "the entry's cursor, editing and function keys";
    // kbs never overrides the erase character: vt220's kbs is ^H.
    EXPECT_EQ(table.decode("\x7f", true).key, keys::Backspace);
    EXPECT_EQ(table.decode("\b", true).key, keys::CtrlBackspace);
    // The built-in forms stay for what the entry does not name.
    EXPECT_EQ(table.decode("\x1b[A", true).key, keys::Up);
    EXPECT_EQ(table.decode("\x1b[21~", true).key, keys::F10);
}

TEST_P(TerminfoEntry, StringsThatClashWithTheBuiltInTableWin) {
    const KeyTable table = terminal_key_table(0x7F);
    for (const Clash& c : kClashes) {
        if (std::string(c.term) != GetParam())
            continue;
        SCOPED_TRACE(testing::PrintToString(std::string(c.bytes)));
        const DecodeResult r = table.decode(c.bytes, true);
        EXPECT_EQ(r.status, DecodeStatus::Complete);
        EXPECT_EQ(r.key, c.key);
    }
}

INSTANTIATE_TEST_SUITE_P(Terms, TerminfoEntry,
                         ::testing::Values("linux", "screen", "rxvt-unicode", "vt220", "xterm",
                                           "vt100"),
                         [](const testing::TestParamInfo<const char*>& info) {
                             std::string name = info.param;
                             for (char& ch : name)
                                 if (ch == '-')
                                     ch = '_';
                             return name;
                         });

}  // namespace
