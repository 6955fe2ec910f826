// The menu list file in the real programs: a file that cannot be read is a
// read error in both programs (never the missing-file path) and nothing is
// written over it; a read-only file stays as it is; paths that are no
// regular file fail at once and a huge file is read only as far as a menu
// list goes; the key that answers the missing-file message is not acted on
// later; and one Kestravo at a time changes a file, while Parvelin is never
// kept waiting. Permission cases run the programs as an unprivileged user.
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "tests/e2e/menu_fixture.h"
#include "tests/e2e/pty_screen.h"

namespace e2e {
namespace {

const std::array<int, 7> kColours = {0, 7, 15, 0, 15, 15, 15};

// A read error must be on the screen this soon: nothing may block before it.
constexpr Millis kPromptly{3000};

// The permission bits of the file.
mode_t mode_of(const std::string& path) {
    struct stat st;
    return stat(path.c_str(), &st) == 0 ? (st.st_mode & 07777) : 0;
}

// The programs and where each shows that it runs normally.
struct Program {
    const char* what;
    std::string path;
    bool waits_for_key;  // its read-error message waits for a key
};

const Program kPrograms[] = {{"Parvelin", kParvelinPath, false}, {"Kestravo", kKestravoPath, true}};

// From Kestravo's main menu, appends a page with add menu Page whose first
// entry has only the name, and answers Save.
testing::AssertionResult append_page(PtyScreen& s, const std::string& name) {
    s.send("p");
    auto question = s.wait_for_text(3, 3, "[I]nsert or [A]ppend new page? A");
    if (!question)
        return question;
    s.send(key::Enter);
    auto form = s.wait_for_text(9, 0, "Enter name to be displayed on Parvelin:");
    if (!form)
        return form;
    s.send(name);
    s.send(key::CtrlEnter);
    auto save = s.wait_for_text(20, 31, "Save or Exit? S");
    if (!save)
        return save;
    s.send(key::Enter);
    return testing::AssertionSuccess();
}

class MenuFile : public ::testing::Test {
  protected:
    TempHome home;
    const std::vector<uint8_t> menu = menu_file_bytes(
        kColours,
        {{{"Alpha", "Z:\\BIN\\TRUE"}, {"Beta", "Z:\\BIN\\TRUE"}, {"Gamma", "Z:\\BIN\\TRUE"}}});

    // Waits for "File read error." with "PATH: REASON" centred below it, and
    // for the ending: at once for Parvelin, after a key for Kestravo. The
    // message stays on the terminal after the end.
    void expect_read_error(PtyScreen& s, const Program& p, const std::string& path,
                           const std::string& reason) {
        ASSERT_TRUE(s.wait_for_text(12, 33, "File read error.", kPromptly));
        const std::string line = path + ": " + reason;
        if (line.size() <= 80) {
            EXPECT_EQ(
                s.text(13, static_cast<int>(80 - line.size()) / 2, static_cast<int>(line.size())),
                line);
        }
        if (p.waits_for_key) {
            ASSERT_TRUE(s.wait_for_text(14, 32, "Press any key to continue."));
            s.pump(Millis(300));
            EXPECT_TRUE(s.running()) << "the message waits for a key";
            s.send("x");
        }
        EXPECT_EQ(s.wait_exit(), ExitStatus::exited(1));
        EXPECT_EQ(s.text(12, 33, 16), "File read error.") << "the message stays";
        EXPECT_EQ(s.cell(12, 33).attribute(), 0x07);
    }
};

TEST_F(MenuFile, AFileTheUserMayNotReadIsAReadErrorAndIsNeverWritten) {
    for (const Program& p : kPrograms) {
        SCOPED_TRACE(p.what);
        home.write_menu(menu);
        ASSERT_EQ(chmod(home.menu_list().c_str(), 0200), 0);
        std::string why_not;
        std::optional<PtyOptions> o = unprivileged_options(home, p.path, why_not);
        if (!o)
            GTEST_SKIP() << why_not;
        PtyScreen s(*o);
        expect_read_error(s, p, home.menu_list(), "Permission denied");
        EXPECT_EQ(mode_of(home.menu_list()), 0200u);
        ASSERT_EQ(chmod(home.menu_list().c_str(), 0600), 0);
        EXPECT_EQ(home.read_menu(), menu);
    }
}

TEST_F(MenuFile, AFileTheUserMayNotWriteStaysAsItIs) {
    home.write_menu(menu);
    ASSERT_EQ(chmod(home.menu_list().c_str(), 0444), 0);
    std::string why_not;
    std::optional<PtyOptions> o = unprivileged_options(home, kKestravoPath, why_not);
    if (!o)
        GTEST_SKIP() << why_not;
    PtyScreen s(*o);
    ASSERT_TRUE(s.wait_for_text(8, 4, "Add program"));
    ASSERT_TRUE(append_page(s, "Games"));
    ASSERT_TRUE(s.wait_for_text(12, 32, "Cannot open file."));
    ASSERT_TRUE(s.wait_for_text(13, 32, "Press any key to continue."));
    s.send("x");
    ASSERT_TRUE(s.wait_for_text(8, 4, "Add program"));
    s.send("q");
    EXPECT_EQ(s.wait_exit(), ExitStatus::exited(1));
    EXPECT_EQ(home.read_menu(), menu);
    EXPECT_EQ(mode_of(home.menu_list()), 0444u);
}

TEST_F(MenuFile, APathThatIsNoRegularFileIsAReadErrorAtOnce) {
    const std::string dir = home.path() + "/folder";
    const std::string fifo = home.path() + "/fifo";
    ASSERT_EQ(mkdir(dir.c_str(), 0700), 0);
    ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
    struct Case {
        const char* what;
        std::string path;
        const char* reason;
        bool kestravo_too;  // not beside a device: Kestravo makes its lock file there
    } cases[] = {
        {"a directory", dir, "Is a directory", true},
        {"a FIFO", fifo, "Not a regular file", true},
        {"an endless device", "/dev/zero", "Not a regular file", false},
    };
    for (const Case& c : cases) {
        for (const Program& p : kPrograms) {
            if (p.waits_for_key && !c.kestravo_too)
                continue;
            SCOPED_TRACE(std::string(c.what) + ", " + p.what);
            PtyOptions o = home.options_for(p.path);
            o.env["VANTRELO_MENULIST"] = c.path;
            PtyScreen s(o);
            expect_read_error(s, p, c.path, c.reason);
        }
    }
}

TEST_F(MenuFile, AHugeFileIsReadOnlyAsFarAsAMenuListGoes) {
    home.write_menu(menu);
    ASSERT_EQ(truncate(home.menu_list().c_str(), 4LL << 30), 0);
    for (const Program& p : kPrograms) {
        SCOPED_TRACE(p.what);
        PtyScreen s(home.options_for(p.path));
        if (p.waits_for_key) {
            ASSERT_TRUE(s.wait_for_text(8, 4, "Add program", kPromptly));
            s.send("q");
        } else {
            ASSERT_TRUE(s.wait_for_text(8, 30, "Gamma", kPromptly));
            s.send(key::Esc);
        }
        EXPECT_EQ(s.wait_exit(), ExitStatus::exited(1));
    }
}

TEST_F(MenuFile, TheKeyThatAnswersTheMissingFileMessageIsNotActedOnLater) {
    const std::string record = home.path() + "/record";
    PtyOptions o = home.options_for(kParvelinPath);
    o.env["VANTRELO_DRIVE_T"] = TEST_HELPERS_DIR;
    o.env["RECORD_ARGS_FILE"] = record;
    PtyScreen s(o);
    ASSERT_TRUE(s.wait_for_text(12, 32, "Cannot open MENULIST.DAT."));
    s.send(key::Enter);
    ASSERT_TRUE(s.wait_for_text(9, 0, "Enter name to be displayed on Parvelin:"));
    s.send("Recorder");
    s.send(key::Tab);
    s.send("T:\\RECORD_ARGS.EXE");
    s.send(key::CtrlEnter);
    ASSERT_TRUE(s.wait_for_text(20, 31, "Save or Exit? S"));
    s.send(key::Enter);
    ASSERT_TRUE(s.wait_for_text(8, 4, "Add program"));
    s.send("q");
    ASSERT_TRUE(s.wait_for_text(4, 26, " 1. Recorder"));
    s.pump(Millis(500));
    EXPECT_FALSE(std::filesystem::exists(record)) << "the entry was started unasked";
    EXPECT_TRUE(s.running());
    s.send(key::Esc);
    EXPECT_EQ(s.wait_exit(), ExitStatus::exited(1));
}

TEST_F(MenuFile, OneKestravoAtATimeChangesTheFileAndParvelinNeverWaits) {
    home.write_menu(menu);
    PtyScreen first(home.options_for(kKestravoPath));
    ASSERT_TRUE(first.wait_for_text(8, 4, "Add program"));

    // A second Kestravo on the same file is turned away without writing.
    {
        PtyScreen second(home.options_for(kKestravoPath));
        ASSERT_TRUE(second.wait_for_text(12, 20, "MENULIST.DAT is being changed elsewhere."));
        ASSERT_TRUE(second.wait_for_text(13, 32, "Press any key to continue."));
        second.pump(Millis(300));
        EXPECT_TRUE(second.running()) << "the message waits for a key";
        second.send("x");
        EXPECT_EQ(second.wait_exit(), ExitStatus::exited(1));
    }
    // Parvelin only reads: it shows the menu while Kestravo holds the lock.
    {
        PtyScreen shell(home.options_for(kParvelinPath));
        ASSERT_TRUE(shell.wait_for_text(8, 30, "Gamma"));
        shell.send(key::Esc);
        EXPECT_EQ(shell.wait_exit(), ExitStatus::exited(1));
    }
    EXPECT_EQ(home.read_menu(), menu);

    // The first one's change is saved whole.
    ASSERT_TRUE(append_page(first, "Games"));
    ASSERT_TRUE(first.wait_for_text(8, 4, "Add program"));
    first.send("q");
    EXPECT_EQ(first.wait_exit(), ExitStatus::exited(1));
    const std::vector<uint8_t> saved = home.read_menu();
    ASSERT_EQ(saved.size(), menu.size() + 2 + 265);
    EXPECT_EQ(saved[14], 2) << "two pages";

    // Once the holder has ended, or was killed, the next one starts as usual.
    {
        PtyScreen killed(home.options_for(kKestravoPath));
        ASSERT_TRUE(killed.wait_for_text(8, 4, "Add program"));
        killed.kill(SIGKILL);
        EXPECT_EQ(killed.wait_exit(), ExitStatus::killed_by(SIGKILL));
    }
    PtyScreen next(home.options_for(kKestravoPath));
    ASSERT_TRUE(next.wait_for_text(8, 4, "Add program"));
    next.send("q");
    EXPECT_EQ(next.wait_exit(), ExitStatus::exited(1));
    EXPECT_EQ(home.read_menu(), saved);
}

}  // namespace
}  // namespace e2e
