// Tests of the end-to-end harness itself, against the paint_cells helper,
// whose picture, key echo and exit statuses are known.
#include <signal.h>
#include <stdlib.h>
#include <unistd.h>

#include <filesystem>
#include <string>
#include <vector>

#include "tests/e2e/pty_screen.h"

namespace e2e {
namespace {

// Runs a small helper program in a pseudo-terminal and compares what PtyScreen reports about it
// with fixed expectations: cells, colours, cursor, key bytes, terminal modes, environment, raw
// output and the way it ended. The fixture's start() launches the helper and returns once "ready"
// is on row 7, so a test has to call it before it touches screen(). Input then goes out through
// send() or press(), and the helper's answer is awaited on a known row before it is checked. A
// second start() within a test replaces the running program and its screen.
const std::string kPaintCells = std::string(TEST_HELPERS_DIR) + "/paint_cells";

// Starts paint_cells with the given options and waits for its picture.
class PaintCells : public ::testing::Test {
  protected:
    // Starts the helper; returns false (with a failure recorded) when it never gets ready.
    ::testing::AssertionResult start(std::vector<std::string> args = {}, PtyOptions options = {}) {
        // The helper's path becomes the first element of argv, ahead of the test's options; an
        // argv already set in the options is overwritten.
        args.insert(args.begin(), kPaintCells);
        options.argv = std::move(args);
        // emplace destroys the previous PtyScreen before it builds the new one, so anything a test
        // needs from the earlier run must be copied out first.
        screen_.emplace(std::move(options));
        return screen_->wait_for_text(7, 0, "ready");
    }

    // Dereferences the optional without a check, so it is valid after start() has filled it.
    PtyScreen& screen() { return *screen_; }

  private:
    std::optional<PtyScreen> screen_;
};

TEST_F(PaintCells, ReadsTextAndCodePage437GlyphsBack) {
    ASSERT_TRUE(start());
    EXPECT_EQ(screen().text(0, 0, 5), "plain");
    EXPECT_EQ(screen().text(1, 4, 8), "red/blue");
    EXPECT_EQ(screen().text(4, 0, 10), "┌─┐│└┘░▒▓█");
    // "plain" fills columns 0 to 4, so four cells from column 3 give "in" and two empty cells.
    EXPECT_EQ(screen().text(0, 3, 4), "in  ") << "empty cells read as blanks";
    EXPECT_EQ(screen().text(0, 78, 4), "    ") << "cells past the edge read as blanks";
    EXPECT_EQ(screen().cell(4, 1).ch, "─");
    // lines() drops the blanks after the last character, while text() pads to the width asked for.
    EXPECT_EQ(screen().lines()[1], "    red/blue");
    EXPECT_EQ(screen().find("red/blue"), (Position{1, 4}));
    // Positions count cells, not bytes: seven glyphs stand before this one, giving column 7,
    // although each takes three bytes in UTF-8.
    EXPECT_EQ(screen().find("▒▓"), (Position{4, 7}));
    EXPECT_EQ(screen().find("absent"), std::nullopt);
}

TEST_F(PaintCells, MapsColoursAndAttributesToPcTerms) {
    ASSERT_TRUE(start());
    struct Case {
        int row, col;
        const char* what;
        int fg, bg;
        bool bold, blink, reverse, underline;
    };
    // Expected colours use the PC order, where blue is 1 and red is 4; the terminal's sequences
    // number them the other way round, so 31;44 must read back as foreground 4 on background 1.
    // Bold is a flag of its own: foregrounds 9 and 15 are expected without it.
    const Case cases[] = {
        {0, 0, "defaults are light grey on black", 7, 0, false, false, false, false},
        {1, 4, "base colours reorder: red fg, blue bg", 4, 1, false, false, false, false},
        {2, 0, "bright colours 90-97/100-107", 14, 8, true, false, false, false},
        {3, 0, "blink, reverse, underline", 7, 0, false, true, true, true},
        {5, 0, "256-colour indexes below 16", 9, 3, false, false, false, false},
        {6, 0, "RGB equal to a palette entry", 6, 1, false, false, false, false},
        {6, 10, "RGB cube entry to nearest", 15, 0, false, false, false, false},
    };
    for (const auto& c : cases) {
        ScreenCell cell = screen().cell(c.row, c.col);
        SCOPED_TRACE(std::string(c.what) + ": " + cell.describe());
        EXPECT_EQ(cell.fg, c.fg);
        EXPECT_EQ(cell.bg, c.bg);
        EXPECT_EQ(cell.bold, c.bold);
        EXPECT_EQ(cell.blink, c.blink);
        EXPECT_EQ(cell.reverse, c.reverse);
        EXPECT_EQ(cell.underline, c.underline);
    }
    // The attribute byte holds the background in the high half and the foreground in the low one:
    // 1 and 4 give 14h.
    EXPECT_EQ(screen().cell(1, 4).attribute(), 0x14);
    // Blink sets the top bit, 80h, over foreground 7 on background 0. Reverse is reported as a
    // flag and does not swap the two colours here.
    EXPECT_EQ(screen().cell(3, 0).attribute(), 0x87);
}

TEST_F(PaintCells, TracksCursorPlaceVisibilityAndShape) {
    ASSERT_TRUE(start());
    CursorState shown = screen().cursor();
    EXPECT_EQ(shown.row, 10);
    EXPECT_EQ(shown.col, 20);
    EXPECT_TRUE(shown.visible);
    EXPECT_EQ(shown.shape, CursorShape::Underline);

    ASSERT_TRUE(start({"--hide-cursor"}));
    EXPECT_FALSE(screen().cursor().visible);
}

TEST_F(PaintCells, DeliversBytesAndKeysAsTheTerminalEncodesThem) {
    ASSERT_TRUE(start());
    screen().send(key::Down);
    ASSERT_TRUE(screen().wait_for_text(12, 0, "keys: 1b 5b 42"));
    screen().press(Key::F10);
    // The echo row accumulates, so the three bytes of Down stay in front of the five of F10.
    ASSERT_TRUE(screen().wait_for_text(12, 0, "keys: 1b 5b 42 1b 5b 32 31 7e"));
    screen().press(Key::Home, kCtrl);
    // "keys: " and the eight earlier bytes take 6 + 8 * 3 - 1 = 29 columns, so the new bytes begin
    // at column 29 with their separating blank.
    ASSERT_TRUE(screen().wait_for_text(12, 29, " 1b 5b 31 3b 35 48"));

    // After the program asks for application cursor keys, the terminal sends ESC O.
    ASSERT_TRUE(start({"--app-cursor"}));
    screen().press(Key::Up);
    ASSERT_TRUE(screen().wait_for_text(12, 0, "keys: 1b 4f 41"));
}

TEST_F(PaintCells, ReportsHowTheProgramEnded) {
    ASSERT_TRUE(start({"--exit", "9"}));
    // A wait that runs out of time gives nullopt and leaves the program running, which is why the
    // same run can be ended with a key below.
    EXPECT_EQ(screen().wait_exit(Millis{200}), std::nullopt) << "still waiting for a key";
    EXPECT_TRUE(screen().running());
    screen().send("q");
    EXPECT_EQ(screen().wait_exit(), ExitStatus::exited(9));
    EXPECT_FALSE(screen().running());
    EXPECT_TRUE(screen().wait_for_text(12, 0, "keys: 71")) << "output before the end is kept";

    ASSERT_TRUE(start());
    screen().kill(SIGTERM);
    EXPECT_EQ(screen().wait_exit(), ExitStatus::killed_by(SIGTERM));
}

TEST_F(PaintCells, HangupClosesTheTerminalUnderTheProgram) {
    struct Case {
        std::vector<std::string> args;
        ExitStatus expected;
    };
    const Case cases[] = {
        {{}, ExitStatus::killed_by(SIGHUP)},
        {{"--ignore-hup"}, ExitStatus::exited(4)},  // it reads end of input instead
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::PrintToString(c.expected));
        ASSERT_TRUE(start(c.args));
        screen().hangup();
        EXPECT_EQ(screen().wait_exit(), c.expected);
        // After a hangup there is no terminal left to ask, unlike after a normal end, where the
        // modes can still be read.
        EXPECT_EQ(screen().tty_modes(), std::nullopt);
        EXPECT_EQ(screen().text(7, 0, 5), "ready") << "the last screen stays readable";
    }
}

TEST_F(PaintCells, ReadsTerminalModesBeforeDuringAndAfter) {
    ASSERT_TRUE(start());
    // A copy, because it is compared again after later calls of start() have replaced the screen
    // it came from.
    const termios before = screen().start_modes();
    EXPECT_TRUE(before.c_lflag & ICANON);
    EXPECT_TRUE(before.c_lflag & ECHO);
    auto during = screen().tty_modes();
    ASSERT_TRUE(during);
    EXPECT_FALSE(during->c_lflag & (ICANON | ECHO)) << "the helper reads in raw mode";
    EXPECT_FALSE(same_modes(before, *during));
    screen().send("q");
    ASSERT_TRUE(screen().wait_exit());
    auto after = screen().tty_modes();
    ASSERT_TRUE(after) << "modes stay readable after the program ended";
    EXPECT_TRUE(same_modes(before, *after));

    // A program that leaves its modes behind is caught.
    ASSERT_TRUE(start({"--leave-raw"}));
    screen().send("q");
    ASSERT_TRUE(screen().wait_exit());
    EXPECT_FALSE(same_modes(screen().start_modes(), *screen().tty_modes()));

    // Start modes can be chosen; a program that restores what it found gives them back.
    termios no_echo = before;
    // Starting without ECHO separates restoring the modes that were found from setting usual ones:
    // a program that simply turned ECHO on at its end would fail the comparison below.
    no_echo.c_lflag &= ~ECHO;
    ASSERT_TRUE(start({}, PtyOptions{.modes = no_echo}));
    EXPECT_TRUE(same_modes(no_echo, screen().start_modes()));
    screen().send("q");
    ASSERT_TRUE(screen().wait_exit());
    EXPECT_TRUE(same_modes(no_echo, *screen().tty_modes()));
}

TEST_F(PaintCells, ResizeSignalsTheProgram) {
    ASSERT_TRUE(start());
    screen().resize(30, 100);
    EXPECT_TRUE(screen().wait_for_text(13, 0, "size 30x100"));
    EXPECT_EQ(screen().rows(), 30);
    // Row 29 is the last of the 30, and row_text() keeps trailing blanks, so its size is the full
    // new width.
    EXPECT_EQ(screen().row_text(29).size(), 100u);
}

TEST_F(PaintCells, SetsEnvironmentAndDirectory) {
    // These change the test runner's own environment, so they must come before start(), when the
    // program receives its copy. VANTRELO_LEAKED is expected to vanish without being listed in
    // unset, HARNESS_DROPPED because it is listed.
    setenv("VANTRELO_LEAKED", "from the test runner", 1);
    setenv("HARNESS_KEPT", "inherited", 1);
    setenv("HARNESS_DROPPED", "inherited", 1);
    auto dir = std::filesystem::temp_directory_path();
    ASSERT_TRUE(start(
        {"--env", "TERM", "--env", "LC_ALL", "--env", "VANTRELO_LEAKED", "--env", "HARNESS_KEPT",
         "--env", "HARNESS_DROPPED", "--env", "HOME"},
        PtyOptions{
            .env = {{"HOME", "/nowhere"}}, .unset = {"HARNESS_DROPPED"}, .cwd = dir.string()}));
    unsetenv("VANTRELO_LEAKED");
    unsetenv("HARNESS_KEPT");
    unsetenv("HARNESS_DROPPED");
    const std::vector<std::string> expected = {
        "cwd=" + std::filesystem::canonical(dir).string(),
        "TERM=xterm-256color",
        "LC_ALL=C.UTF-8",
        "VANTRELO_LEAKED=(unset)",
        "HARNESS_KEPT=inherited",
        "HARNESS_DROPPED=(unset)",
        "HOME=/nowhere",
    };
    auto lines = screen().lines();
    // The directory is on row 14 and the variables follow in the order of the --env options, so
    // HOME, the seventh entry, is on row 20.
    for (std::size_t i = 0; i < expected.size(); ++i) {
        EXPECT_EQ(lines[14 + i], expected[i]);
    }
}

// The machine's configuration folders never reach a program: each is an
// empty temporary folder, made for this program, unless the test sets it.
TEST_F(PaintCells, ConfigurationFoldersAreEmptyOnesUnlessTheTestSetsThem) {
    setenv("XDG_CONFIG_DIRS", "/etc/xdg", 1);
    setenv("XDG_CONFIG_HOME", "/root/.config", 1);
    ASSERT_TRUE(start({"--env", "XDG_CONFIG_DIRS", "--env", "XDG_CONFIG_HOME"}));
    auto lines = screen().lines();
    // Row 14 holds the working directory, the variables follow.
    for (const auto& [line, name] :
         {std::pair{lines[15], "XDG_CONFIG_DIRS="}, std::pair{lines[16], "XDG_CONFIG_HOME="}}) {
        // rfind from position 0 tests for a prefix. It is an ASSERT because the substr below cuts
        // off the name by its length alone.
        ASSERT_EQ(line.rfind(name, 0), 0u) << line;
        const std::filesystem::path folder = line.substr(std::string(name).size());
        EXPECT_EQ(folder.string().rfind(std::filesystem::temp_directory_path().string(), 0), 0u)
            << line;
        // is_empty throws for a path that does not exist, so the folder must be there while the
        // program runs, not merely be named.
        EXPECT_TRUE(std::filesystem::is_empty(folder)) << line;
    }
    // Both ways of overriding the temporary folders: a value in env is passed on as given, and a
    // name in unset leaves the variable out altogether.
    ASSERT_TRUE(
        start({"--env", "XDG_CONFIG_DIRS", "--env", "XDG_CONFIG_HOME"},
              PtyOptions{.env = {{"XDG_CONFIG_HOME", "/given"}}, .unset = {"XDG_CONFIG_DIRS"}}));
    unsetenv("XDG_CONFIG_DIRS");
    unsetenv("XDG_CONFIG_HOME");
    lines = screen().lines();
    EXPECT_EQ(lines[15], "XDG_CONFIG_DIRS=(unset)");
    EXPECT_EQ(lines[16], "XDG_CONFIG_HOME=/given");
}

TEST_F(PaintCells, LogsEveryRawByte) {
    ASSERT_TRUE(start());
    // The chunks are joined before the search, since a sequence may be split between two reads.
    std::string all;
    for (const auto& chunk : screen().log()) {
        all += chunk.bytes;
    }
    EXPECT_NE(all.find("\x1b[31;44mred/blue"), std::string::npos);
    EXPECT_EQ(all.size(), screen().bytes_received());
    // The helper is waiting for a key, so nothing counts as received after the mark until the "x"
    // below is echoed.
    auto mark = Clock::now();
    EXPECT_EQ(screen().bytes_since(mark), 0u);
    screen().send("x");
    ASSERT_TRUE(screen().wait_for_text(12, 0, "keys: 78"));
    EXPECT_GT(screen().bytes_since(mark), 0u);
}

TEST_F(PaintCells, FailedWaitShowsTheScreen) {
    ASSERT_TRUE(start());
    auto result = screen().wait_for_text(0, 0, "absent", Millis{100});
    EXPECT_FALSE(result);
    std::string message = result.message();
    EXPECT_NE(message.find(" 1|    red/blue"), std::string::npos) << message;
    // The message also quotes what stood at the place: "absent" has six characters, so six cells
    // are shown, "plain" and a blank.
    EXPECT_NE(message.find("\"plain \""), std::string::npos) << message;
}

TEST(PtyScreen, ReportsAProgramThatCannotStart) {
    // A failed start surfaces as an exception from the constructor, so it cannot be mistaken for a
    // program that ran and exited with an error status.
    EXPECT_THROW(PtyScreen({std::string(TEST_HELPERS_DIR) + "/no_such_program"}),
                 std::runtime_error);
}

}  // namespace
}  // namespace e2e
