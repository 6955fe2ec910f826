// Parvelin as a job of an interactive shell (bash -i in the pseudo-terminal):
// stopped and continued while a child has the terminal, nothing of Parvelin
// touches it; stopped and continued at its menu, it gives the terminal back
// to the shell and then repaints the whole menu in its own modes.
#include <signal.h>
#include <termios.h>
#include <unistd.h>

#include <optional>
#include <string>
#include <vector>

#include "tests/e2e/menu_fixture.h"
#include "tests/e2e/pty_screen.h"

namespace e2e {
namespace {

// True when the terminal is in cooked mode with echo and signals, as a
// child that reads lines gets it.
bool cooked(PtyScreen& s) {
    const std::optional<termios> t = s.tty_modes();
    const tcflag_t want = ICANON | ECHO | ISIG;
    return t && (t->c_lflag & want) == want;
}

class ParvelinJob : public ::testing::Test {
  protected:
    TempHome home;
    std::optional<PtyScreen> screen;
    PtyScreen& s() { return *screen; }

    void SetUp() override {
        if (access("/bin/bash", X_OK) != 0)
            GTEST_SKIP() << "no /bin/bash for an interactive shell";
        home.write_menu(menu_file_bytes({1, 14, 15, 4, 11, 10, 12},
                                        {{{"Cat", "Z:\\BIN\\CAT"}, {"Second", "Z:\\BIN\\TRUE"}}}));
        PtyOptions o = home.options_for(kParvelinPath);
        o.argv = {"/bin/bash", "--norc", "--noprofile", "-i"};
        o.env["PS1"] = "$ ";
        screen.emplace(o);
        ASSERT_TRUE(s().wait_until([&] { return s().find("$").has_value(); }, "the prompt"));
        s().send(kParvelinPath + "\r");
        ASSERT_TRUE(s().wait_for_text(4, 24, "=> 1. Cat"));
        ASSERT_TRUE(s().wait_quiet(Millis(100)));
    }
    // Ends Parvelin with Esc: the shell's prompt comes back.
    testing::AssertionResult leave() {
        s().send(key::Esc);
        return s().wait_until([&] { return s().foreground_group() == getpgid(s().pid()); },
                              "the shell in the foreground");
    }
    // Waits for the shell to say the job stopped, then continues it with fg.
    testing::AssertionResult stopped_then_fg() {
        // The shell's prompt after the notice: typed earlier, the line could
        // be thrown away when the shell takes the terminal back.
        testing::AssertionResult r = s().wait_until(
            [&] {
                const std::optional<Position> stopped = s().find("Stopped");
                return stopped && s().text(stopped->row + 1, 0, 2) == "$ ";
            },
            "the job stopped and the shell's prompt");
        if (!r)
            return r;
        s().pump(Millis(50));
        s().send("fg\r");
        return testing::AssertionSuccess();
    }
};

TEST_F(ParvelinJob, StoppedAndContinuedWhileAChildRunsTheChildKeepsItsModes) {
    s().send("1");
    ASSERT_TRUE(s().wait_until([&] { return cooked(s()); }, "the child's cooked modes"));
    s().pump(Millis(100));
    s().send("\x1a");  // Ctrl-Z: the terminal stops the job, Parvelin and its child
    ASSERT_TRUE(stopped_then_fg());
    EXPECT_TRUE(s().wait_until([&] { return cooked(s()); }, "the child's own modes after fg"))
        << "the child runs on in its own modes";
    // The shell names the job it continues; the line is typed after that,
    // so its two echoes stand on rows of their own.
    ASSERT_TRUE(s().wait_until(
        [&] {
            const std::optional<Position> fg = s().find("$ fg");
            return fg && s().text(fg->row + 1, 0, static_cast<int>(kParvelinPath.size())) ==
                             kParvelinPath;
        },
        "the job named by the shell"));
    s().send("typed line\r");
    ASSERT_TRUE(s().wait_until(
        [&] {
            const std::optional<Position> first = s().find("typed line");
            return first && s().text(first->row + 1, 0, 10) == "typed line";
        },
        "the line echoed by the terminal and again by the child"))
        << s().dump();
    s().send("\x04");  // the child's end of input
    ASSERT_TRUE(s().wait_for_text(4, 24, "=> 1. Cat"));
    EXPECT_TRUE(leave());
}

TEST_F(ParvelinJob, StoppedAndContinuedAtTheMenuItRepaintsInItsOwnModes) {
    const std::vector<std::string> menu = menu_picture(s());
    const std::optional<termios> own = s().tty_modes();
    ASSERT_TRUE(own.has_value());
    const pid_t job = s().foreground_group();
    ASSERT_GT(job, 0);
    for (int signal : {SIGTSTP, SIGSTOP}) {
        SCOPED_TRACE(strsignal(signal));
        ASSERT_EQ(::kill(-job, signal), 0);
        ASSERT_TRUE(stopped_then_fg());
        ASSERT_TRUE(
            s().wait_until([&] { return menu_picture(s()) == menu; }, "the whole menu back"));
        const std::optional<termios> now = s().tty_modes();
        ASSERT_TRUE(now.has_value());
        EXPECT_TRUE(same_modes(*own, *now));
        EXPECT_FALSE(s().cursor().visible);
        s().send(key::Down);
        ASSERT_TRUE(s().wait_for_text(6, 24, "=> 2. Second"));
        s().send(key::Up);
        ASSERT_TRUE(s().wait_for_text(4, 24, "=> 1. Cat"));
    }
    EXPECT_TRUE(leave());
}

TEST_F(ParvelinJob, CtrlZAtTheMenuIsAKeyThatDoesNothing) {
    // Raw mode has no signal keys: the byte reaches the menu.
    const std::vector<std::string> menu = menu_picture(s());
    s().send("\x1a");
    s().pump(Millis(300));
    EXPECT_FALSE(s().find("Stopped").has_value());
    EXPECT_EQ(menu_picture(s()), menu);
    s().send(key::Down);
    ASSERT_TRUE(s().wait_for_text(6, 24, "=> 2. Second"));
    EXPECT_TRUE(leave());
}

}  // namespace
}  // namespace e2e
