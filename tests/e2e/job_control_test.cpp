// Parvelin as a job of an interactive shell (bash -i in the pseudo-terminal):
// stopped and continued while a child has the terminal, nothing of Parvelin
// touches it; stopped and continued at its menu, it gives the terminal back
// to the shell and then repaints the whole menu in its own modes.
#include <signal.h>
#include <termios.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <optional>
#include <sstream>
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

// True while every process of the group is stopped.
bool job_stopped(pid_t group) {
    bool any = false;
    for (const auto& entry : std::filesystem::directory_iterator("/proc")) {
        std::ifstream in(entry.path() / "stat");
        std::string stat;
        if (!in || !std::getline(in, stat))
            continue;
        // pid (comm) state ppid pgrp ...: the name may hold blanks and parentheses.
        const std::size_t close = stat.rfind(')');
        if (close == std::string::npos)
            continue;
        std::istringstream fields(stat.substr(close + 1));
        char state = 0;
        pid_t parent = 0;
        pid_t pgrp = 0;
        if (!(fields >> state >> parent >> pgrp) || pgrp != group)
            continue;
        if (state != 'T')
            return false;
        any = true;
    }
    return any;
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
    testing::AssertionResult stopped_then_fg() { return stopped_then("fg"); }
    // Waits for the shell to say the job stopped, then types the command.
    testing::AssertionResult stopped_then(const std::string& command) {
        // The shell's prompt after the notice: typed earlier, the line could
        // be thrown away when the shell takes the terminal back. The notice
        // names the program's path, so a long path wraps it over a second row.
        testing::AssertionResult r = s().wait_until(
            [&] {
                const std::optional<Position> stopped = s().find("Stopped");
                return stopped && (s().text(stopped->row + 1, 0, 2) == "$ " ||
                                   s().text(stopped->row + 2, 0, 2) == "$ ");
            },
            "the job stopped and the shell's prompt");
        if (!r)
            return r;
        s().pump(Millis(50));
        s().send(command + "\r");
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
            // A path longer than a row wraps: its first row is enough.
            const int shown = std::min(static_cast<int>(kParvelinPath.size()), 80);
            const std::optional<Position> fg = s().find("$ fg");
            return fg && s().text(fg->row + 1, 0, shown) == kParvelinPath.substr(0, shown);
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

TEST_F(ParvelinJob, ContinuedInTheBackgroundItStopsAgainAndLeavesTheShellsTerminalAlone) {
    const std::vector<std::string> menu = menu_picture(s());
    const pid_t job = s().foreground_group();
    ASSERT_GT(job, 0);
    ASSERT_EQ(::kill(-job, SIGTSTP), 0);
    ASSERT_TRUE(stopped_then("bg"));
    ASSERT_TRUE(s().wait_until([&] { return job_stopped(job); }, "the job stopped again"));
    const std::optional<termios> shell = s().tty_modes();
    s().pump(Millis(200));
    EXPECT_TRUE(job_stopped(job));
    EXPECT_EQ(s().foreground_group(), getpgid(s().pid())) << "the shell keeps the terminal";
    EXPECT_NE(menu_picture(s()), menu) << "no menu painted over the shell";
    const std::optional<termios> now = s().tty_modes();
    ASSERT_TRUE(shell.has_value() && now.has_value());
    EXPECT_TRUE(same_modes(*shell, *now));

    s().send("fg\r");
    ASSERT_TRUE(s().wait_until([&] { return menu_picture(s()) == menu; }, "the whole menu back"));
    s().send(key::Down);
    ASSERT_TRUE(s().wait_for_text(6, 24, "=> 2. Second"));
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

// Both programs started from an interactive shell's prompt as background
// jobs: they wait, stopped, until they are the terminal's foreground job,
// and end on an ending signal even while they are stopped.
class BackgroundStart : public ::testing::Test {
  protected:
    TempHome home;
    std::optional<PtyScreen> screen;
    PtyScreen& s() { return *screen; }

    struct Program {
        const std::string& path;
        int row, col;
        const char* text;  // on its first screen
        const char* quit;  // the key that ends it there
    };
    const Program programs[2] = {{kParvelinPath, 4, 24, "=> 1. Cat", "\x1b"},
                                 {kKestravoPath, 8, 4, "Add program", "q"}};

    void SetUp() override {
        if (access("/bin/bash", X_OK) != 0)
            GTEST_SKIP() << "no /bin/bash for an interactive shell";
        home.write_menu(menu_file_bytes({1, 14, 15, 4, 11, 10, 12}, {{{"Cat", "Z:\\BIN\\CAT"}}}));
        PtyOptions o = home.options_for(kParvelinPath);
        o.argv = {"/bin/bash", "--norc", "--noprofile", "-i"};
        o.env["PS1"] = "$ ";
        screen.emplace(o);
        ASSERT_TRUE(s().wait_until([&] { return s().find("$").has_value(); }, "the prompt"));
    }
    // Types the line at the prompt and waits for the line the shell echoes
    // for `echo NAME=...`: its value, a number.
    std::optional<std::string> run(const std::string& line, const std::string& name) {
        s().send(line + "\r");
        std::optional<std::string> value;
        const testing::AssertionResult seen = s().wait_until(
            [&] {
                // A typed line that wraps may put "NAME=$?" at a row's start too.
                for (const std::string& row : s().lines()) {
                    if (!row.starts_with(name + "="))
                        continue;
                    const std::string rest = row.substr(name.size() + 1);
                    const std::string digits = rest.substr(0, rest.find_first_not_of("0123456789"));
                    if (!digits.empty()) {
                        value = digits;
                        return true;
                    }
                }
                return false;
            },
            name);
        if (!seen)
            ADD_FAILURE() << seen.message();
        return value;
    }
    // The shell's terminal modes at its prompt, once it has settled there.
    std::optional<termios> prompt_modes() {
        s().wait_quiet(Millis(100));
        return s().tty_modes();
    }
    // True when the terminal is in the modes it had at the prompt before,
    // once the shell is back at its prompt: the shell's line editor sets
    // its own modes only after the line that ended the command is shown, so
    // a look at once may still see the modes it runs commands in.
    testing::AssertionResult modes_kept(const std::optional<termios>& before) {
        if (!before || !s().tty_modes())
            return testing::AssertionFailure() << "the terminal's modes cannot be read";
        if (s().wait_until(
                [&] {
                    const std::optional<termios> now = s().tty_modes();
                    return now && same_modes(*before, *now);
                },
                "the prompt's modes"))
            return testing::AssertionSuccess();
        return same_modes(*before, *s().tty_modes());
    }
    // Clears the screen at the prompt, so the next run's lines stand alone.
    testing::AssertionResult clear() {
        s().send("clear\r");
        return s().wait_until([&] { return !s().find("status=").has_value(); }, "a clear");
    }
    // Starts the program as a background job and waits until it is stopped;
    // its process group, or 0.
    pid_t start_in_background(const Program& p) {
        const std::optional<std::string> pid = run(p.path + " & echo job=$!", "job");
        if (!pid)
            return 0;
        const pid_t job = static_cast<pid_t>(std::stol(*pid));
        if (!s().wait_until([&] { return job_stopped(job); }, "the job stopped"))
            return 0;
        return job;
    }
};

TEST_F(BackgroundStart, EachWaitsStoppedUntilBroughtToTheForegroundThenRuns) {
    for (const Program& p : programs) {
        SCOPED_TRACE(p.path);
        const std::optional<termios> shell = prompt_modes();
        const pid_t job = start_in_background(p);
        ASSERT_GT(job, 0);
        s().pump(Millis(200));
        EXPECT_TRUE(job_stopped(job));
        EXPECT_FALSE(s().find(p.text).has_value()) << "nothing drawn in the background";
        EXPECT_TRUE(modes_kept(shell));

        s().send("fg\r");
        ASSERT_TRUE(s().wait_for_text(p.row, p.col, p.text));
        s().send(p.quit);
        ASSERT_TRUE(s().wait_until([&] { return s().foreground_group() == getpgid(s().pid()); },
                                   "the shell in the foreground"));
        EXPECT_EQ(run("echo status=$?", "status"), "1");
        ASSERT_TRUE(clear());
    }
}

TEST_F(BackgroundStart, AnEndingSignalWhileStoppedEndsEachOnceContinued) {
    for (const Program& p : programs) {
        SCOPED_TRACE(p.path);
        const std::optional<termios> shell = prompt_modes();
        const pid_t job = start_in_background(p);
        ASSERT_GT(job, 0);
        ASSERT_EQ(::kill(job, SIGTERM), 0);
        s().pump(Millis(100));
        EXPECT_TRUE(job_stopped(job)) << "a stopped job acts on nothing";
        ASSERT_EQ(::kill(job, SIGCONT), 0);
        // Ended: gone, or a zombie until the shell reaps it.
        ASSERT_TRUE(s().wait_until(
            [&] {
                std::ifstream in("/proc/" + std::to_string(job) + "/stat");
                std::string stat;
                return !std::getline(in, stat) ||
                       stat.substr(stat.rfind(')') + 1).starts_with(" Z");
            },
            "the job's end"));
        EXPECT_EQ(run("wait " + std::to_string(job) + "; echo status=$?", "status"), "1");
        EXPECT_TRUE(modes_kept(shell));
        ASSERT_TRUE(clear());
    }
}

TEST_F(BackgroundStart, InAnOrphanedGroupEachSaysItCannotWaitAndEnds) {
    // The subshell that started the job is gone: the kernel discards the
    // job's stop signals, so it could never wait for the terminal.
    for (const Program& p : programs) {
        SCOPED_TRACE(p.path);
        const std::optional<termios> shell = prompt_modes();
        s().send("(sh -c 'sleep 0.3; " + p.path +
                 " </dev/tty; printf \"\\n%s=%s\\n\" status $?' &)\r");
        EXPECT_TRUE(s().wait_until(
            [&] {
                return s()
                    .find(
                        "The terminal is in use by another job, and this one cannot "
                        "wait for it.")
                    .has_value();
            },
            "the message"));
        EXPECT_EQ(run("", "status"), "1");
        EXPECT_FALSE(s().find(p.text).has_value()) << "nothing drawn in the background";
        EXPECT_TRUE(modes_kept(shell));
        ASSERT_TRUE(clear());
    }
}

TEST_F(BackgroundStart, UnderTimeoutInAScriptEachEndsWith124) {
    // Started by a shell without job control, timeout puts its command in a
    // process group of its own, in the background, and sends SIGTERM and
    // then SIGCONT when the time is up.
    if (access("/usr/bin/timeout", X_OK) != 0)
        GTEST_SKIP() << "no timeout (coreutils)";
    for (const Program& p : programs) {
        SCOPED_TRACE(p.path);
        const std::optional<termios> shell = prompt_modes();
        const auto start = Clock::now();
        EXPECT_EQ(run("bash -c 'timeout 2 " + p.path + "; echo status=$?'", "status"), "124");
        EXPECT_LT(Clock::now() - start, Millis(5000));
        EXPECT_FALSE(s().find(p.text).has_value()) << "nothing drawn in the background";
        ASSERT_TRUE(s().wait_quiet(Millis(100)));
        EXPECT_TRUE(modes_kept(shell));
        ASSERT_TRUE(clear());
    }
}

}  // namespace
}  // namespace e2e
