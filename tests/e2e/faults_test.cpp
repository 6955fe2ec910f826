// The real programs under faults from outside: signals and a closed terminal
// end Kestravo at once with the terminal as it was; a child that leaves the
// terminal wrecked, or with modes on, non-blocking or in another process
// group's hands, gets Parvelin's menu back whole in Parvelin's own modes;
// every ending signal ends either program with the terminal restored, and
// one that comes while a child runs is passed on to the child; Ctrl-L
// repaints the menu over output from elsewhere; shell syntax in a command
// tail is passed on as plain words.
#include <fcntl.h>
#include <signal.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "tests/e2e/menu_fixture.h"
#include "tests/e2e/pty_screen.h"

namespace e2e {
namespace {

// An ending must come this soon after its cause: well under the 3 seconds a
// child is given, with room for a loaded machine and the sanitizers' exit.
constexpr Millis kPromptly{2000};

// The options a program starts with: the test's home, drive T: on the test helpers.
PtyOptions options_for(const std::string& program, const TempHome& home) {
    PtyOptions o = home.options_for(program);
    o.env["VANTRELO_DRIVE_T"] = TEST_HELPERS_DIR;
    return o;
}

// --- Kestravo's endings ---

struct Ending {
    const char* what;
    int signal;  // 0: the terminal is closed
};

const Ending kEndings[] = {{"SIGTERM", SIGTERM}, {"SIGHUP", SIGHUP}, {"closed terminal", 0}};

// Where Kestravo waits when the ending comes.
struct Place {
    const char* what;
    bool with_menu;  // a menu list file exists
    int row, col;    // text that shows Kestravo waits there
    const char* text;
};

const Place kPlaces[] = {
    {"main menu", true, 8, 4, "Add program"},
    {"entry form of a first run", false, 9, 0, "Enter name to be displayed on Parvelin:"},
};

TEST(KestravoFaults, SignalsAndAClosedTerminalEndItPromptlyWithTheModesRestored) {
    for (const Place& place : kPlaces) {
        for (const Ending& ending : kEndings) {
            SCOPED_TRACE(std::string(place.what) + ", " + ending.what);
            TempHome home;
            if (place.with_menu)
                home.write_menu(
                    menu_file_bytes({0, 7, 15, 0, 15, 15, 15}, {{{"Editor", "Z:\\BIN\\TRUE"}}}));
            PtyScreen s(options_for(kKestravoPath, home));
            ASSERT_TRUE(s.wait_for_text(place.row, place.col, place.text));
            if (ending.signal != 0)
                s.kill(ending.signal);
            else
                s.hangup();
            const std::optional<ExitStatus> status = s.wait_exit(kPromptly);
            ASSERT_TRUE(status.has_value()) << "still running a second later";
            EXPECT_EQ(*status, ExitStatus::exited(1));
            if (ending.signal == 0)
                continue;  // a closed terminal has no modes left to read
            const std::optional<termios> modes = s.tty_modes();
            ASSERT_TRUE(modes.has_value());
            EXPECT_TRUE(same_modes(s.start_modes(), *modes));
            EXPECT_TRUE(s.cursor().visible);
        }
    }
}

// --- Parvelin and its children ---

class ParvelinChild : public ::testing::Test {
  protected:
    TempHome home;
    std::optional<PtyScreen> screen;
    PtyScreen& s() { return *screen; }

    // Starts Parvelin on one page of these entries and waits for the menu.
    testing::AssertionResult start(const FixturePage& page,
                                   const std::map<std::string, std::string>& env = {}) {
        home.write_menu(menu_file_bytes({1, 14, 15, 4, 11, 10, 12}, {page}));
        PtyOptions o = options_for(kParvelinPath, home);
        for (const auto& [name, value] : env)
            o.env[name] = value;
        screen.emplace(o);
        return s().wait_for_text(4, 30, page.front().name);
    }
    void check_menu_after_wrecker(const std::string& tail);
};

// The second entry of the wrecker's menu. Its name fills all 20 characters
// of the field, so its highlighted line is written up to column 49 with no
// erase after it: on a terminal left in insert mode each write shifts the
// old cells of its row right, and past column 49 they stay in sight.
constexpr std::string_view kSecondName = "Second, a full name.";
static_assert(kSecondName.size() == 20);

// Runs the helper that wrecks the terminal with the command tail, and checks
// that the menu comes back whole, in Parvelin's modes, and that the cells it
// updates afterwards land in place: the screens with the first and with the
// second entry highlighted are taken before the child runs, and must come
// back cell for cell after it.
void ParvelinChild::check_menu_after_wrecker(const std::string& tail) {
    ASSERT_TRUE(start({{"Wrecker", "T:\\LEAVE_TERMINAL_RAW", "C:\\", tail},
                       {std::string(kSecondName), "Z:\\BIN\\TRUE"}}));
    const std::vector<std::string> menu = menu_picture(s());
    s().send(key::Down);
    ASSERT_TRUE(s().wait_for_text(6, 24, "=> 2. " + std::string(kSecondName)));
    const std::vector<std::string> second_selected = menu_picture(s());
    s().send(key::Up);
    ASSERT_TRUE(
        s().wait_until([&] { return menu_picture(s()) == menu; }, "the first entry selected"))
        << differences(menu, menu_picture(s()));
    const std::optional<termios> shell_modes = s().tty_modes();
    ASSERT_TRUE(shell_modes.has_value());

    s().send(key::Enter);
    ASSERT_TRUE(s().wait_for_text(11, 29, "CHILD READY"));
    const std::optional<termios> child_modes = s().tty_modes();
    ASSERT_TRUE(child_modes.has_value());
    ASSERT_FALSE(same_modes(*shell_modes, *child_modes)) << "the child changed the modes";
    s().send("x");

    ASSERT_TRUE(
        s().wait_until([&] { return menu_picture(s()) == menu; }, "the whole menu repainted"))
        << differences(menu, menu_picture(s()));
    const std::optional<termios> after = s().tty_modes();
    ASSERT_TRUE(after.has_value());
    EXPECT_TRUE(same_modes(*shell_modes, *after)) << "Parvelin's own modes are back";
    EXPECT_FALSE(s().cursor().visible);

    // The menu still takes keys as it did, and the cells it updates land in
    // place; then it ends with the terminal as it was.
    s().send(key::Down);
    ASSERT_TRUE(s().wait_until([&] { return menu_picture(s()) == second_selected; },
                               "the second entry selected"))
        << differences(second_selected, menu_picture(s()));
    s().send(key::Up);
    ASSERT_TRUE(
        s().wait_until([&] { return menu_picture(s()) == menu; }, "the first entry selected"))
        << differences(menu, menu_picture(s()));
    s().send(key::Esc);
    ASSERT_EQ(s().wait_exit(), ExitStatus::exited(1));
    const std::optional<termios> end = s().tty_modes();
    ASSERT_TRUE(end.has_value());
    EXPECT_TRUE(same_modes(s().start_modes(), *end));
    EXPECT_TRUE(s().cursor().visible);
}

TEST_F(ParvelinChild, AChildThatLeavesTheTerminalWreckedGetsTheMenuBackWhole) {
    check_menu_after_wrecker("");
}

// Insert mode left on by the child must be switched off when Parvelin takes
// the terminal back, or every cell update shifts the rest of its row right.
TEST_F(ParvelinChild, AChildThatLeavesInsertModeOnGetsTheMenuBackWhole) {
    check_menu_after_wrecker("--insert-mode");
}

// Every byte received after the last time the text was received.
std::string received_after(PtyScreen& s, std::string_view text) {
    const std::string all = s.received();
    const std::size_t at = all.rfind(text);
    return at == std::string::npos ? std::string() : all.substr(at + text.size());
}

// True when the program's descriptor fd is open non-blocking, as
// /proc/<pid>/fdinfo tells (the flags are octal).
bool non_blocking(pid_t pid, int fd) {
    std::ifstream in("/proc/" + std::to_string(pid) + "/fdinfo/" + std::to_string(fd));
    for (std::string word; in >> word;)
        if (word == "flags:") {
            std::string flags;
            in >> flags;
            return (std::stoi(flags, nullptr, 8) & O_NONBLOCK) != 0;
        }
    ADD_FAILURE() << "no flags for descriptor " << fd << " of " << pid;
    return false;
}

// Checks that the terminal is in the modes a shell expects, as far as those
// can have been switched on by the leave_modes_on helper (whose "MODES ON"
// comes last before the resets).
void expect_modes_off(PtyScreen& s) {
    EXPECT_EQ(s.dec_mode(1047), false) << "the main screen";
    for (int mode : {1000, 1002, 1003, 1004, 1005, 1006, 1015, 2004})
        EXPECT_EQ(s.dec_mode(mode), false) << "mode " << mode;
    EXPECT_EQ(s.dec_mode(6), false) << "origin mode";
    EXPECT_EQ(s.dec_mode(7), true) << "auto margins";
    EXPECT_EQ(s.dec_mode(1), false) << "cursor keys";
    EXPECT_FALSE(s.keypad_application());
    // The terminal model has no X10 mouse mode: its reset is in the bytes.
    EXPECT_NE(received_after(s, "MODES ON").find("\x1b[?9l"), std::string::npos);
}

TEST_F(ParvelinChild, WhatAChildLeavesOnIsUndoneWhenTheMenuComesBack) {
    const struct {
        const char* what;
        const char* tail;
    } cases[] = {
        {"a child that ends", ""},
        {"a child killed by SIGKILL", "--kill"},
        {"a child that leaves the terminal non-blocking", "--nonblock"},
        {"a child that takes the foreground and is killed", "--foreground --kill"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        ASSERT_TRUE(
            start({{"Modes", "T:\\LEAVE_MODES_ON", "C:\\", c.tail}, {"Second", "Z:\\BIN\\TRUE"}}));
        const std::vector<std::string> menu = menu_picture(s());
        const std::optional<termios> shell_modes = s().tty_modes();
        ASSERT_TRUE(shell_modes.has_value());

        s().send(key::Enter);
        ASSERT_TRUE(s().wait_until(
            [&] { return !received_after(s(), "MODES ON").empty() && menu_picture(s()) == menu; },
            "the child's run and the whole menu back"))
            << differences(menu, menu_picture(s()));
        expect_modes_off(s());
        EXPECT_FALSE(s().cursor().visible);
        const std::optional<termios> after = s().tty_modes();
        ASSERT_TRUE(after.has_value());
        EXPECT_TRUE(same_modes(*shell_modes, *after)) << "Parvelin's own modes are back";
        EXPECT_FALSE(non_blocking(s().pid(), 0));
        EXPECT_FALSE(non_blocking(s().pid(), 1));
        EXPECT_EQ(s().foreground_group(), getpgid(s().pid()));

        // The menu takes keys; its ending leaves the modes off too.
        s().send(key::Down);
        ASSERT_TRUE(s().wait_for_text(6, 24, "=> 2. Second"));
        s().send(key::Esc);
        ASSERT_EQ(s().wait_exit(), ExitStatus::exited(1));
        expect_modes_off(s());
        EXPECT_TRUE(s().cursor().visible);
        const std::optional<termios> end = s().tty_modes();
        ASSERT_TRUE(end.has_value());
        EXPECT_TRUE(same_modes(s().start_modes(), *end));
    }
}

TEST_F(ParvelinChild, CtrlLRepaintsTheMenuOverOutputFromElsewhere) {
    ASSERT_TRUE(start({{"Editor", "Z:\\BIN\\TRUE"}, {"Second", "Z:\\BIN\\TRUE"}}));
    const std::vector<std::string> menu = menu_picture(s());
    {
        // A background job writes to the terminal behind Parvelin's back.
        std::ofstream tty("/proc/" + std::to_string(s().pid()) + "/fd/1");
        ASSERT_TRUE(tty.is_open());
        tty << "\x1b[5;27H\x1b[0;31;47mBACKGROUND JOB OUTPUT\x1b[12;1H\r\nmore lines\r\n"
            << std::flush;
    }
    ASSERT_TRUE(
        s().wait_until([&] { return s().find("BACKGROUND JOB").has_value(); }, "the job's output"));
    s().send("\x0c");
    ASSERT_TRUE(
        s().wait_until([&] { return menu_picture(s()) == menu; }, "the whole menu repainted"))
        << differences(menu, menu_picture(s()));
    s().send(key::Down);
    ASSERT_TRUE(s().wait_for_text(6, 24, "=> 2. Second"));
}

// --- Signals ---

// The signals whose default would end the programs.
const struct {
    const char* name;
    int signal;
} kEndingSignals[] = {{"SIGINT", SIGINT},   {"SIGQUIT", SIGQUIT}, {"SIGTERM", SIGTERM},
                      {"SIGHUP", SIGHUP},   {"SIGUSR1", SIGUSR1}, {"SIGUSR2", SIGUSR2},
                      {"SIGPIPE", SIGPIPE}, {"SIGALRM", SIGALRM}};

TEST(EndingSignals, EachEndsEitherProgramPromptlyWithTheTerminalRestored) {
    for (const Place& place : {Place{"Parvelin's menu", true, 4, 30, "Editor"},
                               Place{"Kestravo", true, 8, 4, "Add program"}}) {
        for (const auto& ending : kEndingSignals) {
            SCOPED_TRACE(std::string(place.what) + ", " + ending.name);
            TempHome home;
            home.write_menu(
                menu_file_bytes({0, 7, 15, 0, 15, 15, 15}, {{{"Editor", "Z:\\BIN\\TRUE"}}}));
            const bool shell = place.row == 4;
            PtyScreen s(options_for(shell ? kParvelinPath : kKestravoPath, home));
            ASSERT_TRUE(s.wait_for_text(place.row, place.col, place.text));
            s.kill(ending.signal);
            const std::optional<ExitStatus> status = s.wait_exit(kPromptly);
            ASSERT_TRUE(status.has_value()) << "still running a second later";
            EXPECT_EQ(*status, ExitStatus::exited(1));
            const std::optional<termios> modes = s.tty_modes();
            ASSERT_TRUE(modes.has_value());
            EXPECT_TRUE(same_modes(s.start_modes(), *modes));
            EXPECT_TRUE(s.cursor().visible);
        }
    }
}

TEST(EndingSignals, ATerminalWhoseCursorMovesAreNotAnsiGetsNoPrivateModeResets) {
    // A VT52 shows "Esc [ ? 1000 l" as text: the resets its description
    // does not name go only to terminals that take ANSI sequences.
    TempHome home;
    home.write_menu(menu_file_bytes({0, 7, 15, 0, 15, 15, 15}, {{{"Editor", "Z:\\BIN\\TRUE"}}}));
    for (const char* program : {"parvelin", "kestravo"}) {
        SCOPED_TRACE(program);
        PtyOptions o = options_for(std::string(BIN_DIR) + "/" + program, home);
        o.term = "vt52";
        PtyScreen s(o);
        ASSERT_TRUE(s.wait_until(
            [&] {
                return s.received().find("Editor") != std::string::npos ||
                       s.received().find("Add program") != std::string::npos;
            },
            "the first screen"));
        ASSERT_TRUE(s.wait_quiet(Millis(100)));
        s.kill(SIGTERM);
        EXPECT_EQ(s.wait_exit(kPromptly), ExitStatus::exited(1));
        EXPECT_EQ(s.received().find("\x1b["), std::string::npos)
            << testing::PrintToString(s.received().substr(s.received().find("\x1b[")));
        const std::optional<termios> modes = s.tty_modes();
        ASSERT_TRUE(modes.has_value());
        EXPECT_TRUE(same_modes(s.start_modes(), *modes));
    }
}

// True while a process of the group lives.
bool group_lives(pid_t group) {
    return ::kill(-group, 0) == 0;
}

TEST_F(ParvelinChild, AnEndingSignalWhileAChildRunsIsPassedOnAndEndsTheShellWithinThreeSeconds) {
    // The print command is found on PATH.
    const std::string path = std::string(TEST_HELPERS_DIR) + ":" + std::getenv("PATH");
    const struct {
        const char* what;
        int signal;
        const char* tail;  // of the entry started with Enter
        bool print;        // F10 with the helper as the print command instead
        bool child_ignores;
    } cases[] = {
        {"SIGTERM, a child that ends on it", SIGTERM, "", false, false},
        {"SIGHUP, a child that ends on it", SIGHUP, "", false, false},
        {"SIGTERM, a child that ignores it", SIGTERM, "--ignore", false, true},
        {"SIGTERM, a print command that ignores it", SIGTERM, "", true, true},
    };
    const std::string marker = home.path() + "/waiting";
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        std::filesystem::remove(marker);
        std::map<std::string, std::string> env{{"AWAIT_SIGNAL_FILE", marker}};
        if (c.print) {
            env["VANTRELO_PRINTER"] = "await_signal --ignore";
            env["PATH"] = path;
        }
        ASSERT_TRUE(start({{"Waiter", "T:\\AWAIT_SIGNAL", "C:\\", c.tail}}, env));
        s().send(c.print ? key::F10 : key::Enter);
        ASSERT_TRUE(s().wait_until([&] { return std::filesystem::exists(marker); }, "the child"));

        const auto sent = Clock::now();
        s().kill(c.signal);
        const std::optional<ExitStatus> status = s().wait_exit(Millis(5000));
        const auto took = std::chrono::duration_cast<Millis>(Clock::now() - sent);
        ASSERT_TRUE(status.has_value()) << "still running 5 seconds later";
        EXPECT_EQ(*status, ExitStatus::exited(1));
        if (c.child_ignores) {
            EXPECT_GE(took, Millis(2900)) << "the child had 3 seconds to end";
            EXPECT_LT(took, Millis(4500));
            EXPECT_TRUE(group_lives(s().pid())) << "the child lives on";
        } else {
            EXPECT_LT(took, kPromptly);
            EXPECT_TRUE(s().wait_until([&] { return !group_lives(s().pid()); }, "the child's end"));
        }
        const std::optional<termios> modes = s().tty_modes();
        ASSERT_TRUE(modes.has_value());
        EXPECT_TRUE(same_modes(s().start_modes(), *modes));
        EXPECT_TRUE(s().cursor().visible);
        EXPECT_EQ(s().dec_mode(1047), false) << "the main screen";
        EXPECT_EQ(s().dec_mode(1000), false) << "no mouse reports";
    }
}

TEST_F(ParvelinChild, InterruptAndQuitWhileAChildRunsAreIgnored) {
    const std::string marker = home.path() + "/waiting";
    for (int signal : {SIGINT, SIGQUIT}) {
        SCOPED_TRACE(strsignal(signal));
        std::filesystem::remove(marker);
        ASSERT_TRUE(start({{"Waiter", "T:\\AWAIT_SIGNAL", "C:\\", "--until-key"}},
                          {{"AWAIT_SIGNAL_FILE", marker}}));
        s().send(key::Enter);
        ASSERT_TRUE(s().wait_until([&] { return std::filesystem::exists(marker); }, "the child"));
        s().kill(signal);
        s().pump(Millis(300));
        EXPECT_TRUE(s().running());
        s().send("x\r");  // a line, as the child reads in cooked mode
        ASSERT_TRUE(s().wait_for_text(4, 24, "=> 1. Waiter"));
        s().send(key::Esc);
        EXPECT_EQ(s().wait_exit(), ExitStatus::exited(1));
    }
}

TEST_F(ParvelinChild, ShellSyntaxInACommandTailIsPassedOnAsWords) {
    struct Case {
        const char* tail;
        std::vector<std::string> words;
    } cases[] = {
        {"; touch X", {";", "touch", "X"}},
        {"$(touch X)", {"$(touch", "X)"}},
        {"`touch X`", {"`touch", "X`"}},
        {"&& touch X || touch X | touch X > X",
         {"&&", "touch", "X", "||", "touch", "X", "|", "touch", "X", ">", "X"}},
    };
    FixturePage page;
    for (const Case& c : cases)
        page.push_back({"Recorder", "T:\\RECORD_ARGS", "C:\\", c.tail});
    const std::string record = home.path() + "/args.txt";
    ASSERT_TRUE(start(page, {{"RECORD_ARGS_FILE", record}}));

    int number = 1;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.tail);
        std::filesystem::remove(record);
        s().send(std::to_string(number++));
        // The helper's own lines, its path, then one line for each word.
        ASSERT_TRUE(s().wait_until([&] { return lines_of(record).size() >= 3 + c.words.size(); },
                                   "the recorded words"));
        ASSERT_TRUE(s().wait_quiet(Millis(300))) << "the menu is back";
        const std::vector<std::string> lines = lines_of(record);
        EXPECT_EQ(lines[0], home.path()) << "started in the data directory";
        EXPECT_EQ(std::vector<std::string>(lines.begin() + 3, lines.end()), c.words);
        EXPECT_FALSE(std::filesystem::exists(home.path() + "/X"));
        EXPECT_FALSE(std::filesystem::exists(std::string(TEST_HELPERS_DIR) + "/X"));
    }
}

}  // namespace
}  // namespace e2e
