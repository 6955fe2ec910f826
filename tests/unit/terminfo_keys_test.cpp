// The key table of a running terminal: the tty's erase character as
// Backspace, and the key strings of real terminals' entries (as ncurses-base
// 6.4-4 gives them, written in terminfo_key_strings.h), each decoding to its
// PC key through the table made from the installed entry.
#include "platform/terminal/terminfo_keys.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <string>
#include <vector>

#include "tests/unit/terminfo_key_strings.h"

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

// The terminfo entry of one terminal type, loaded into a TERMINAL of its own
// for the test's life; the one ncurses had before is put back after. The
// test is skipped where the entry is not installed or is not the one the key
// lines were written from.
class TerminfoEntry : public ::testing::TestWithParam<terminfo_strings::Entry> {
  protected:
    void SetUp() override {
        before_ = cur_term;
        const int fd = open("/dev/null", O_RDWR | O_CLOEXEC);
        int error = 0;
        const bool loaded = setupterm(GetParam().term, fd, &error) == OK;
        close(fd);
        if (!loaded) {
            set_curterm(before_);
            GTEST_SKIP() << "no terminfo entry installed for " << GetParam().term;
        }
        mine_ = cur_term;
        for (const terminfo_strings::KeyLine& k : GetParam().keys)
            if (key_string(std::string(k.name())) != terminfo_strings::bytes_of(k.value()))
                GTEST_SKIP() << "the installed entry of " << GetParam().term
                             << " is not ncurses-base 6.4-4's: " << k.name() << " differs";
    }
    void TearDown() override {
        if (mine_ != nullptr) {
            del_curterm(mine_);
            set_curterm(before_);
        }
    }

    // The capability's string, empty when the entry has none.
    static std::string key_string(const std::string& name) {
        char* s = tigetstr(name.c_str());
        return s == nullptr || s == reinterpret_cast<char*>(-1) ? std::string() : s;
    }

  private:
    TERMINAL* before_ = nullptr;
    TERMINAL* mine_ = nullptr;
};

TEST_P(TerminfoEntry, EachKeyStringOfTheEntryDecodesToItsKey) {
    const KeyTable table = terminal_key_table(0x7F);
    for (const terminfo_strings::KeyLine& k : GetParam().keys) {
        SCOPED_TRACE(std::string(k.line));
        const std::string bytes = terminfo_strings::bytes_of(k.value());
        for (const bool more : {true, false}) {
            const DecodeResult r = table.decode(bytes, more);
            EXPECT_EQ(r.status, DecodeStatus::Complete);
            EXPECT_EQ(r.key, k.key);
            EXPECT_EQ(r.used, bytes.size());
        }
    }
    // kbs never overrides the erase character: vt220's and vt100's kbs is ^H.
    EXPECT_EQ(table.decode("\x7f", true).key, keys::Backspace);
    EXPECT_EQ(table.decode("\b", true).key, keys::CtrlBackspace);
    // The built-in forms stay for what the entry does not name.
    EXPECT_EQ(table.decode("\x1b[A", true).key, keys::Up);
    EXPECT_EQ(table.decode("\x1b[21~", true).key, keys::F10);
}

INSTANTIATE_TEST_SUITE_P(Terms, TerminfoEntry, ::testing::ValuesIn(terminfo_strings::entries()),
                         [](const testing::TestParamInfo<terminfo_strings::Entry>& info) {
                             std::string name = info.param.term;
                             for (char& ch : name)
                                 if (ch == '-')
                                     ch = '_';
                             return name;
                         });

}  // namespace
