// The keyboard of the real programs in a pseudo-terminal: Backspace follows
// the tty's erase character in a Kestravo form, and mouse reports, terminal
// replies and Alt keys typed at Parvelin's menu neither move it, start an
// entry nor end it.
#include <pty.h>
#include <unistd.h>

#include <filesystem>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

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

TEST_F(ParvelinKeyboard, OverLongSequencesAndUnendedStringsGiveNoKeysAndSwallowNone) {
    expect_no_key("a CSI of 5,000 digits", "\x1b[" + std::string(5000, '1') + "B");
    expect_no_key("a CSI of 5,000 digits broken off by a control byte",
                  "\x1b[" + std::string(5000, '2') + "\x1b[99x");
    expect_no_key("an OSC of 5,000 bytes", "\x1b]0;" + std::string(5000, '3') + "\a");

    // A string without its end stops at CAN or SUB; the key after it counts.
    for (const char* end : {"\x18", "\x1a"}) {
        SCOPED_TRACE(testing::PrintToString(std::string(end)));
        PtyScreen s(home.options_for(kParvelinPath));
        ASSERT_TRUE(s.wait_for_text(4, 24, "=> 1. One"));
        s.send(std::string("\x1b]11;rgb:00") + end + " ");  // then Space
        EXPECT_TRUE(s.wait_for_text(6, 24, "=> 2. Two"));
        s.send(key::Esc);
        EXPECT_EQ(s.wait_exit(), ExitStatus::exited(1));
    }
}

// --- Keys over a slow link ---

// Esc sent alone, then the rest of a cursor key's sequence after a gap. A
// terminal waits 25 ms after the last byte for more, 100 ms in a session
// over ssh: a gap shorter than that gives the cursor key, a longer one Esc
// alone, whose late tail is dropped.
struct SplitKey {
    const char* what;
    int gap_ms;
    bool remote;
    bool one_key;  // the bytes make the cursor key
};
const SplitKey kSplitKeys[] = {
    {"local, 10 ms", 10, false, true},  {"local, 20 ms", 20, false, true},
    {"local, 40 ms", 40, false, false}, {"local, 90 ms", 90, false, false},
    {"remote, 10 ms", 10, true, true},  {"remote, 20 ms", 20, true, true},
    {"remote, 40 ms", 40, true, true},  {"remote, 90 ms", 90, true, true},
};

// The options of a program started in a local session or one over ssh.
PtyOptions session_options(const TempHome& home, const std::string& program, bool remote) {
    PtyOptions o = home.options_for(program);
    if (remote)
        o.env["SSH_CONNECTION"] = "192.0.2.1 50000 192.0.2.2 22";
    return o;
}

// Sends Esc, then `rest` once the gap has passed. False when the machine
// was too slow to keep the gap within 4 ms of what was asked: the bytes
// that arrived then say nothing about a case whose gap must stay short.
bool send_split(PtyScreen& s, std::string_view rest, int gap_ms) {
    const auto start = Clock::now();
    s.send(key::Esc);
    s.pump(Millis(gap_ms));
    s.send(rest);
    return Clock::now() - start < Millis(gap_ms + 4);
}

// Runs one case until its gap was kept, at most five times; `run` sends the
// split key with send_split and checks what follows, and says whether the
// gap was kept.
void run_split_case(const SplitKey& c, const std::function<bool()>& run) {
    SCOPED_TRACE(c.what);
    for (int attempt = 0; attempt < 5; ++attempt)
        if (run() || !c.one_key || testing::Test::HasFailure())
            return;
    ADD_FAILURE() << "the machine never kept a gap of " << c.gap_ms << " ms";
}

TEST_F(ParvelinKeyboard, DownSplitByAGapIsDownWithinTheWaitElseEsc) {
    for (const SplitKey& c : kSplitKeys) {
        run_split_case(c, [&] {
            PtyScreen s(session_options(home, kParvelinPath, c.remote));
            EXPECT_TRUE(s.wait_for_text(4, 24, "=> 1. One"));
            const bool kept = send_split(s, "[B", c.gap_ms);
            if (!c.one_key) {
                EXPECT_EQ(s.wait_exit(), ExitStatus::exited(1)) << "Esc ends Parvelin";
                return kept;
            }
            const bool down = s.wait_for_text(6, 24, "=> 2. Two", Millis(2000));
            if (!down && !kept)
                return false;
            EXPECT_TRUE(down);
            s.send(key::Esc);
            EXPECT_EQ(s.wait_exit(), ExitStatus::exited(1));
            return kept;
        });
    }
}

TEST(KestravoKeyboard, LeftSplitByAGapIsLeftWithinTheWaitElseEscWithoutItsTail) {
    TempHome home;
    home.write_menu(menu_file_bytes({0, 7, 15, 0, 15, 15, 15}, {{{"Editor", "Z:\\BIN\\TRUE"}}}));
    for (const SplitKey& c : kSplitKeys) {
        run_split_case(c, [&] {
            PtyScreen s(session_options(home, kKestravoPath, c.remote));
            EXPECT_TRUE(s.wait_for_text(8, 4, "Add program"));
            EXPECT_TRUE(s.wait_quiet(Millis(100)));
            const std::vector<std::string> main_menu = s.lines();
            s.send("a");
            EXPECT_TRUE(s.wait_for_text(3, 3, "Add to which page?  1"));
            EXPECT_TRUE(s.wait_quiet(Millis(100)));
            const std::vector<std::string> form = s.lines();
            // Left keeps the form; Esc goes back to the main menu, where
            // the tail's "D" would start "Delete program".
            const bool kept = send_split(s, "[D", c.gap_ms);
            EXPECT_TRUE(s.wait_quiet(Millis(300)));
            if (c.one_key && !kept && s.lines() != form)
                return false;
            EXPECT_EQ(s.lines(), c.one_key ? form : main_menu) << s.dump();
            if (c.one_key) {
                s.send(key::Esc);
                EXPECT_TRUE(s.wait_for_text(8, 4, "Add program"));
            }
            s.send("q");
            EXPECT_EQ(s.wait_exit(), ExitStatus::exited(1));
            return kept;
        });
    }
}

}  // namespace
}  // namespace e2e
