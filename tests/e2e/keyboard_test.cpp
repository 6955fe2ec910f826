// The keyboard of the real programs in a pseudo-terminal: Backspace follows
// the tty's erase character in a Kestravo form, and mouse reports, terminal
// replies and Alt keys typed at Parvelin's menu neither move it, start an
// entry nor end it.
#include <pty.h>
#include <unistd.h>

#include <filesystem>
#include <string>

#include "tests/e2e/menu_fixture.h"
#include "tests/e2e/pty_screen.h"

namespace e2e {
namespace {

// The modes a fresh pty has, with the erase character set to `erase`.
termios modes_with_erase(cc_t erase) {
    int master = -1;
    int slave = -1;
    termios modes{};
    if (openpty(&master, &slave, nullptr, nullptr, nullptr) == 0) {
        tcgetattr(slave, &modes);
        close(slave);
        close(master);
    }
    modes.c_cc[VERASE] = erase;
    return modes;
}

TEST(KestravoKeyboard, BackspaceIsTheEraseCharacterAndTheOtherByteDeletesAWord) {
    struct Case {
        const char* what;
        cc_t erase;
        std::string backspace;  // deletes one character
        std::string word;       // deletes the word before the cursor
    };
    const Case cases[] = {
        {"erase ^?", 0x7F, "\x7f", "\b"},
        {"erase ^H", 0x08, "\b", "\x7f"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TempHome home;  // no menu list file: Kestravo starts in the entry form
        PtyOptions o = home.options_for(kKestravoPath);
        o.modes = modes_with_erase(c.erase);
        PtyScreen s(o);
        ASSERT_TRUE(s.wait_for_text(9, 0, "Enter name to be displayed on Parvelin:"));
        s.send("abc def");
        ASSERT_TRUE(s.wait_until([&] { return s.find("abc def").has_value(); }, "typed text"));
        const Position at = *s.find("abc def");
        s.send(c.backspace);
        EXPECT_TRUE(s.wait_for_text(at.row, at.col, "abc de "));
        s.send(c.word);
        EXPECT_TRUE(s.wait_for_text(at.row, at.col, "abc    "));
    }
}

// Parvelin's menu with five entries that each record their start.
class ParvelinKeyboard : public ::testing::Test {
  protected:
    TempHome home;
    std::string record = home.path() + "/record";

    void SetUp() override {
        FixturePage page;
        for (const char* name : {"One", "Two", "Three", "Four", "Five"})
            page.push_back({name, "T:\\RECORD_ARGS"});
        home.write_menu(menu_file_bytes({1, 14, 15, 4, 11, 10, 12}, {page}));
    }

    // Types the bytes in one burst at a fresh menu, then Down: once the
    // screen has settled the highlight must be on line 2, no entry may have
    // started, and Esc must then end Parvelin as usual.
    void expect_no_key(const char* what, const std::string& bytes) {
        SCOPED_TRACE(what);
        std::filesystem::remove(record);
        PtyOptions o = home.options_for(kParvelinPath);
        o.env["VANTRELO_DRIVE_T"] = TEST_HELPERS_DIR;
        o.env["RECORD_ARGS_FILE"] = record;
        PtyScreen s(o);
        ASSERT_TRUE(s.wait_for_text(4, 24, "=> 1. One"));
        s.send(bytes);
        s.send(key::Down);
        s.wait_for_text(6, 24, "=> 2. Two");
        // A started entry or a moved highlight may pass through line 2.
        s.wait_quiet(Millis(300));
        EXPECT_EQ(s.text(6, 24, 9), "=> 2. Two") << s.dump();
        EXPECT_FALSE(std::filesystem::exists(record)) << "an entry was started";
        ASSERT_TRUE(s.running()) << "Parvelin ended";
        s.send(key::Esc);
        EXPECT_EQ(s.wait_exit(), ExitStatus::exited(1));
    }
};

TEST_F(ParvelinKeyboard, MouseReportsMoveNothingAndStartNothing) {
    struct Case {
        const char* what;
        std::string bytes;
    };
    const Case cases[] = {
        // Button 1 pressed and released at column 21, row 3: a blank, a digit.
        {"X10 click", "\x1b[M 5#\x1b[M#5#"},
        {"X10 click in UTF-8 coordinates",
         "\x1b[M \xc3\x80"
         "5\x1b[M#\xc3\x80"
         "5"},
        {"SGR click", "\x1b[<0;21;3M\x1b[<0;21;3m"},
        {"urxvt click", "\x1b[32;21;3M\x1b[35;21;3M"},
        {"focus out and in", "\x1b[O\x1b[I"},
    };
    for (const Case& c : cases)
        expect_no_key(c.what, c.bytes);
}

TEST_F(ParvelinKeyboard, TerminalRepliesAndAltKeysNeitherQuitNorStartAnything) {
    struct Case {
        const char* what;
        std::string bytes;
    };
    const Case cases[] = {
        {"background colour reply", "\x1b]11;rgb:0000/0000/0000\a"},
        {"multiplexer version reply", "\x1bP>|tmux 3.3a\x1b\\"},
        {"Alt+.", "\x1b."},
        {"Alt+/", "\x1b/"},
        {"Alt+1",
         "\x1b"
         "1"},
        {"Alt+Enter", "\x1b\r"},
        {"Alt+Space", "\x1b "},
    };
    for (const Case& c : cases)
        expect_no_key(c.what, c.bytes);
}

}  // namespace
}  // namespace e2e
