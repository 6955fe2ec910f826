// Parvelin's first run without a menu list file, in a real pseudo-terminal:
// Esc at "Cannot open MENULIST.DAT." leaves, any other key starts Kestravo;
// a Kestravo that cannot be started (a copy of Parvelin run from a directory
// without it, or beside a Kestravo that is no program) is named with the
// system's reason while the message waits, without spinning, for the next
// key; and Ins at the menu shows the same reason in a box.
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <optional>
#include <sstream>
#include <string>

#include "tests/e2e/menu_fixture.h"
#include "tests/e2e/pty_screen.h"

namespace e2e {
namespace {

// Processor time the process has used, in clock ticks (user and system).
long cpu_ticks(pid_t pid) {
    std::ifstream in("/proc/" + std::to_string(pid) + "/stat");
    std::string stat((std::istreambuf_iterator<char>(in)), {});
    std::istringstream fields(stat.substr(stat.rfind(')') + 2));
    std::string field;
    long utime = 0, stime = 0;
    // After the name: state is field 3, utime field 14, stime field 15.
    for (int i = 3; i <= 15 && fields >> field; ++i) {
        if (i == 14)
            utime = std::stol(field);
        if (i == 15)
            stime = std::stol(field);
    }
    return utime + stime;
}

// The line as a screen row of width cells shows it: a longer one (a long
// temporary directory) keeps its end after "...".
std::string as_shown(const std::string& line, size_t width) {
    return line.size() <= width ? line : "..." + line.substr(line.size() - (width - 3));
}

// Options that run Parvelin without a menu list file in the home.
PtyOptions without_menu_list(const TempHome& home, const std::string& program) {
    PtyOptions o = home.options_for(program);
    o.env["VANTRELO_MENULIST"] = home.path() + "/none/MENULIST.DAT";
    return o;
}

TEST(FirstRun, EscAtTheMessageLeavesAndAnyOtherKeyStartsKestravo) {
    struct Case {
        const char* what;
        std::string_view key;
        bool leaves;
    } cases[] = {
        {"Esc", key::Esc, true},
        {"a letter", "x", false},
        {"F1", key::F1, false},
        {"an Alt key", "\x1bx", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TempHome home;
        PtyScreen s(without_menu_list(home, kParvelinPath));
        ASSERT_TRUE(s.wait_for_text(13, 32, "Press any key to continue."));
        s.send(c.key);
        if (!c.leaves) {
            ASSERT_TRUE(s.wait_for_text(9, 0, "Enter name to be displayed on Parvelin:"));
            EXPECT_TRUE(s.running());
            continue;
        }
        EXPECT_EQ(s.wait_exit(), ExitStatus::exited(1));
        const std::optional<termios> modes = s.tty_modes();
        ASSERT_TRUE(modes.has_value());
        EXPECT_TRUE(same_modes(s.start_modes(), *modes));
        EXPECT_TRUE(s.cursor().visible);
        EXPECT_FALSE(s.find("Cannot open MENULIST.DAT.").has_value()) << s.dump();
    }
}

// A copy of Parvelin in a directory of its own, where Kestravo is missing
// or is a file that cannot be run.
class KestravoCannotStart : public ::testing::Test {
  protected:
    TempHome home;
    std::string bin = home.path() + "/bin";
    std::string parvelin = bin + "/parvelin";
    std::string kestravo = bin + "/kestravo";

    void SetUp() override {
        std::filesystem::create_directory(bin);
        std::filesystem::copy_file(kParvelinPath, parvelin);
        ASSERT_EQ(chmod(parvelin.c_str(), 0755), 0);
    }
    // Leaves beside the copy no file named kestravo, or a text file of
    // that name with this mode.
    void put_kestravo(std::optional<mode_t> mode) {
        std::filesystem::remove(kestravo);
        if (!mode)
            return;
        std::ofstream(kestravo) << "just some text\n";
        ASSERT_EQ(chmod(kestravo.c_str(), *mode), 0);
    }
};

struct Missing {
    const char* what;
    std::optional<mode_t> mode;  // a file named kestravo with this mode; none: no such file
    const char* reason;
};

const Missing kMissing[] = {
    {"no file", std::nullopt, "No such file or directory"},
    {"not executable", 0644, "Permission denied"},
    {"no program", 0755, "Exec format error"},
};

TEST_F(KestravoCannotStart, TheMessageSaysWhyAndWaitsForTheNextKeyWithoutSpinning) {
    for (size_t i = 0; i < std::size(kMissing); ++i) {
        const Missing& m = kMissing[i];
        SCOPED_TRACE(m.what);
        put_kestravo(m.mode);
        PtyScreen s(without_menu_list(home, parvelin));
        ASSERT_TRUE(s.wait_for_text(13, 32, "Press any key to continue."));
        EXPECT_FALSE(s.find("Cannot start Kestravo.").has_value()) << "before any start";
        s.send("x");
        ASSERT_TRUE(s.wait_for_text(15, 32, "Cannot start Kestravo."));
        const std::string line = as_shown(kestravo + ": " + m.reason, 80);
        ASSERT_TRUE(s.wait_for_text(16, (80 - static_cast<int>(line.size())) / 2, line));
        EXPECT_EQ(s.text(12, 32, 25), "Cannot open MENULIST.DAT.");

        // The wait for the next key costs next to no processor time.
        const long ticks_before = cpu_ticks(s.pid());
        s.pump(Millis(1000));
        const long used = cpu_ticks(s.pid()) - ticks_before;
        EXPECT_LT(used * 1000 / sysconf(_SC_CLK_TCK), 100) << "ms of processor time in a second";
        EXPECT_TRUE(s.running());

        // The next key tries again and comes back to the message, with the
        // reason of that try (Kestravo is made to fail another way first).
        // Esc still leaves.
        const Missing& next = kMissing[(i + 1) % std::size(kMissing)];
        put_kestravo(next.mode);
        s.send("y");
        const std::string next_line = as_shown(kestravo + ": " + next.reason, 80);
        ASSERT_TRUE(s.wait_for_text(16, (80 - static_cast<int>(next_line.size())) / 2, next_line));
        EXPECT_TRUE(s.running());
        s.send(key::Esc);
        EXPECT_EQ(s.wait_exit(), ExitStatus::exited(1));
    }
}

TEST_F(KestravoCannotStart, InsShowsWhyInABoxOverTheMenuUntilAKey) {
    for (const Missing& m : kMissing) {
        SCOPED_TRACE(m.what);
        put_kestravo(m.mode);
        home.write_menu(menu_file_bytes({1, 14, 15, 4, 11, 10, 12}, {{{"Editor", "Z:\\BIN\\TRUE"},
                                                                      {"Mail", "Z:\\BIN\\TRUE"}}}));
        PtyScreen s(home.options_for(parvelin));
        ASSERT_TRUE(s.wait_for_text(4, 30, "Editor"));
        s.send(key::Down);
        ASSERT_TRUE(s.wait_for_text(6, 24, "=> 2. Mail"));
        s.send(key::Ins);
        ASSERT_TRUE(
            s.wait_for_text(16, 5, "Kestravo, the maintenance program, cannot be started:"));
        const std::string line = as_shown(kestravo + ": " + m.reason, 70);
        EXPECT_EQ(s.text(17, 5, static_cast<int>(line.size())), line);
        EXPECT_EQ(s.cell(17, 5).attribute(), 0x4F);
        EXPECT_EQ(s.text(19, 27, 25), "Press any key to continue");
        EXPECT_EQ(s.text(6, 24, 10), "=> 2. Mail") << "the menu stays under the box";
        s.pump(Millis(500));
        EXPECT_TRUE(s.find("cannot be started").has_value()) << "the box waits for a key";

        s.send("x");
        ASSERT_TRUE(
            s.wait_until([&] { return !s.find("cannot be started").has_value(); }, "the box gone"));
        EXPECT_EQ(s.text(6, 24, 10), "=> 2. Mail");
        EXPECT_EQ(s.cell(17, 5).bg, 1) << "the menu's background again";
        s.send(key::Esc);
        EXPECT_EQ(s.wait_exit(), ExitStatus::exited(1));
    }
}

}  // namespace
}  // namespace e2e
