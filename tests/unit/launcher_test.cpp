// The program launcher against the fakes: drive and directory steps, the
// arguments of the child, the repaint after it, and the failure box.
#include "shell/launcher.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <algorithm>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "common/maintenance_program.h"
#include "platform/dos/host_dos.h"
#include "tests/unit/shell_fixture.h"
#include "tests/unit/temp_tree.h"

namespace {

// The field's bytes as stored: the text, then blanks up to 80 characters.
std::string padded(const std::string& text) {
    return text + std::string(80 - text.size(), ' ');
}

MenuEntry entry(char start_from, const std::string& path, const std::string& data,
                const std::string& tail = "") {
    MenuEntry e = blank_entry;
    e.start_from = start_from;
    std::memcpy(e.name, "Tool", 4);
    std::memcpy(e.program_path, path.data(), path.size());
    std::memcpy(e.data_directory, data.data(), data.size());
    std::memcpy(e.command_tail, tail.data(), tail.size());
    return e;
}

// The menu of two pages of three entries on the screen, the first line of
// page 1 highlighted, over drives C: and D: with a few directories.
class LauncherTest : public ShellFixture {
  protected:
    void SetUp() override {
        s.list.colours = kShellTestColours;
        s.list.page_count = 2;
        s.list.entry_count[0] = 3;
        s.list.entry_count[1] = 3;
        for (int p = 0; p < 2; ++p)
            for (int i = 0; i < 3; ++i)
                s.list.entries[p][i] = entry('D', "C:\\APPS\\TOOL.EXE", "C:\\");
        fm.dos.existing = {"C:\\",     "D:\\",     "C:\\APPS", "C:\\APPS\\WP",
                           "C:\\DOCS", "D:\\DOCS", "D:\\WORK", "D:\\OLD"};
        show_menu();
    }
    bool box_on_screen() { return display_cell(d, 14, 5).ch == 0xBA; }
};

struct DriveCase {
    const char* what;
    MenuEntry e;
    std::vector<std::string> calls;  // the fake trims the blanks of "cd" texts
    int drive_after;
    std::vector<std::pair<int, std::string>> cwd_after;
};

TEST_F(LauncherTest, DriveAndDirectoryStepsInOrder) {
    MenuEntry never_filled{};
    const std::string run_tool = "run " + padded("C:\\APPS\\TOOL.EXE");
    const std::string run_wp = "run " + padded("C:\\APPS\\WP\\WP.EXE");
    const DriveCase cases[] = {
        {"D on another drive",
         entry('D', "C:\\APPS\\TOOL.EXE", "D:\\WORK"),
         {"select 3", "cd D:\\WORK", run_tool},
         3,
         {{3, "\\WORK"}}},
        {"P, data on another drive",
         entry('P', "C:\\APPS\\WP\\WP.EXE", "D:\\DOCS"),
         {"select 3", "cd D:\\DOCS", "select 2", "cd C:\\APPS\\WP", run_wp},
         2,
         {{3, "\\DOCS"}, {2, "\\APPS\\WP"}}},
        {"P, data on the same drive",
         entry('P', "C:\\APPS\\WP\\WP.EXE", "C:\\DOCS"),
         {"select 2", "cd C:\\DOCS", "select 2", "cd C:\\APPS\\WP", run_wp},
         2,
         {{2, "\\APPS\\WP"}}},
        {"missing data directory",
         entry('D', "C:\\APPS\\TOOL.EXE", "D:\\NOWHERE"),
         {"select 3", "cd D:\\NOWHERE", run_tool},
         3,
         {{3, "\\OLD"}}},
        {"all-blank data directory",
         entry('D', "C:\\APPS\\TOOL.EXE", ""),
         {"select -33", "cd ", run_tool},
         1,
         {{1, "\\START"}}},
        {"never-filled slot", never_filled, {"select -65", "cd ", "run "}, 1, {{1, "\\START"}}},
        {"P, program in a drive's root",
         entry('P', "D:\\X.EXE", "C:\\DOCS"),
         {"select 2", "cd C:\\DOCS", "select 3", "cd D:\\", "run " + padded("D:\\X.EXE")},
         3,
         {{3, "\\"}, {2, "\\DOCS"}}},
        // `/` is taken like a backslash, also in finding the program's directory.
        {"P, program path with slashes",
         entry('P', "C:/APPS/WP/WP.EXE", "D:\\DOCS"),
         {"select 3", "cd D:\\DOCS", "select 2", "cd C:\\APPS\\WP", run_wp},
         2,
         {{3, "\\DOCS"}, {2, "\\APPS\\WP"}}},
        {"P, program with a slash in a drive's root",
         entry('P', "D:/X.EXE", "C:\\DOCS"),
         {"select 2", "cd C:\\DOCS", "select 3", "cd D:\\", "run " + padded("D:\\X.EXE")},
         3,
         {{3, "\\"}, {2, "\\DOCS"}}},
        {"P, lower-case drive letter names no drive",
         entry('P', "c:\\APPS\\TOOL.EXE", "D:\\WORK"),
         {"select 3", "cd D:\\WORK", "select 34", "cd c:\\APPS",
          "run " + padded("c:\\APPS\\TOOL.EXE")},
         3,
         {{3, "\\WORK"}}},
    };
    for (const DriveCase& c : cases) {
        SCOPED_TRACE(c.what);
        fm.dos.calls.clear();
        fm.dos.current_drive = 1;  // B: with \START current, D: with \OLD
        fm.dos.cwd = {{1, "\\START"}, {3, "\\OLD"}};
        s.list.entries[0][1] = c.e;
        launch_entry(s, 0, 1);
        EXPECT_EQ(fm.dos.calls, c.calls);
        EXPECT_EQ(fm.dos.current_drive, c.drive_after);
        for (const auto& [drive, dir] : c.cwd_after)
            EXPECT_EQ(fm.dos.cwd[drive], dir) << drive;
    }
}

// Host paths, used as written, and the code page's bytes beyond ASCII in
// every text as UTF-8; the drives and their directories stay as they were.
TEST_F(LauncherTest, HostPathsAsWrittenAndTextsInUtf8) {
    struct Case {
        const char* what;
        MenuEntry e;
        std::vector<std::string> calls;
        std::vector<std::string> run;  // path, first argument, command tail
    };
    const Case cases[] = {
        {"host program and data directory with a blank",
         entry('D', "/usr/bin/Top -d 1", "/srv/My Folder  "),
         {"cd /srv/My Folder", "run /usr/bin/Top"},
         {"/usr/bin/Top", "/usr/bin/Top", padded("")}},
        {"P with a host program: its own folder",
         entry('P', "/opt/Tool/bin/run --x=/y", "D:\\WORK"),
         {"select 3", "cd D:\\WORK", "cd /opt/Tool/bin", "run /opt/Tool/bin/run"},
         {"/opt/Tool/bin/run", "/opt/Tool/bin/run", padded("")}},
        {"P with a host program in the root",
         entry('P', "/top", "/srv"),
         {"cd /srv", "cd /", "run /top"},
         {"/top", "/top", padded("")}},
        {"P with a DOS program after a host data directory",
         entry('P', "C:/APPS/WP/WP.EXE", "/srv"),
         {"cd /srv", "select 2", "cd C:\\APPS\\WP", "run " + padded("C:\\APPS\\WP\\WP.EXE")},
         {padded("C:\\APPS\\WP\\WP.EXE"), "C:\\APPS\\WP\\WP.EXE", padded("")}},
        // é is 82h, ½ ABh, ├ C3h; the tab and the other bytes below 80h stay.
        {"each text in UTF-8, a tab kept",
         entry('P', "/srv/Caf\x82/x\xc3 -q", "D:\\CAF\x82", "Caf\x82 \xab\t\x15"),
         {"select 3", "cd D:\\CAF\xc3\xa9", "cd /srv/Caf\xc3\xa9",
          "run /srv/Caf\xc3\xa9/x\xe2\x94\x9c"},
         {"/srv/Caf\xc3\xa9/x\xe2\x94\x9c", "/srv/Caf\xc3\xa9/x\xe2\x94\x9c",
          "Caf\xc3\xa9 \xc2\xbd\t\x15" + std::string(72, ' ')}},
        {"a DOS program beyond ASCII",
         entry('D', "C:\\\x94L\\X.EXE", "C:\\"),
         {"select 2", "cd C:\\", "run C:\\\xc3\xb6L\\X.EXE" + std::string(69, ' ')},
         {"C:\\\xc3\xb6L\\X.EXE" + std::string(69, ' '), "C:\\\xc3\xb6L\\X.EXE", padded("")}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        fm.dos.calls.clear();
        fm.dos.runs.clear();
        fm.dos.current_drive = 1;
        fm.dos.cwd = {{1, "\\START"}, {3, "\\OLD"}};
        s.list.entries[0][1] = c.e;
        launch_entry(s, 0, 1);
        EXPECT_EQ(fm.dos.calls, c.calls);
        ASSERT_EQ(fm.dos.runs.size(), 1u);
        EXPECT_EQ(fm.dos.runs[0], c.run);
        // A launch from host paths alone leaves every drive as it was.
        if (std::none_of(c.calls.begin(), c.calls.end(),
                         [](const std::string& call) { return call.starts_with("select"); })) {
            EXPECT_EQ(fm.dos.current_drive, 1);
            EXPECT_EQ(fm.dos.cwd, (std::map<int, std::string>{{1, "\\START"}, {3, "\\OLD"}}));
        }
    }
}

TEST_F(LauncherTest, ChildGetsStoredPathFirstArgumentAndTailAsOneArgument) {
    const std::string tail = "; touch X $(touch Y) `z` \"a b\"";
    s.list.entries[1][2] = entry('D', "C:\\BIN\\X.EXE /Q", "C:\\", tail);
    launch_entry(s, 1, 2);  // not the highlighted line
    ASSERT_EQ(fm.dos.runs.size(), 1u);
    EXPECT_EQ(fm.dos.runs[0], (std::vector<std::string>{padded("C:\\BIN\\X.EXE /Q"),
                                                        "C:\\BIN\\X.EXE", padded(tail)}));

    MenuEntry never_filled{};
    s.list.entries[0][0] = never_filled;
    fm.dos.run_result = -1;
    fm.console.type({keys::Esc});
    launch_entry(s, 0, 0);
    ASSERT_EQ(fm.dos.runs.size(), 2u);
    EXPECT_EQ(fm.dos.runs[1], (std::vector<std::string>{"", "", ""}));
}

TEST_F(LauncherTest, TheEntryStartsUnderTheSettingsConfinementAndKestravoWithout) {
    s.settings.programs.confinement = {.on = true, .may_run = {"/usr/bin/less"}};
    launch_entry(s, 0, 0);
    maintenance_program_run(fm.machine);
    ASSERT_EQ(fm.dos.confinements.size(), 2u);
    EXPECT_EQ(fm.dos.confinements[0], s.settings.programs.confinement);
    EXPECT_EQ(fm.dos.confinements[1], ConfinementRules{});
}

TEST_F(LauncherTest, CursorShownForTheChildAndMenuRepaintedAfterIt) {
    s.shown_page = 1;
    s.selection = 2;
    redraw_menu_screen(s);
    bool cursor_shown_in_child = false;
    fm.dos.during_run = [&] {
        cursor_shown_in_child = (d.cursor_start & kCursorHiddenBit) == 0;
        // The child scribbles over the screen, and time passes.
        for (Cell& cell : d.cells)
            cell = Cell{'#', 0x70};
        fm.clock.time = TimeOfDay{14, 30, 0};
    };
    for (int result : {0, 1, 255}) {
        SCOPED_TRACE(result);
        fm.dos.run_result = result;
        launch_entry(s, 1, 0);
        EXPECT_TRUE(cursor_shown_in_child);
        EXPECT_NE(d.cursor_start & kCursorHiddenBit, 0) << "cursor hidden again";
        EXPECT_EQ(text(0, 35, 8), "Parvelin");
        EXPECT_EQ(text(0, 69, 8), " 2:30:00");
        EXPECT_EQ(text(3, 64, 8), "PAGE:  2");
        EXPECT_EQ(text(8, 24, 10), "=> 3. Tool");
        EXPECT_EQ(attr(8, 24), s.attrs.selected);
        EXPECT_EQ(text(4, 24, 3), "   ");
        EXPECT_EQ(text(20, 0, 80), std::string(80, ' '));
        EXPECT_EQ(attr(20, 0), s.attrs.background);
        EXPECT_FALSE(box_on_screen());
        EXPECT_EQ(s.shown_page, 1);
        EXPECT_EQ(s.selection, 2);
    }
}

TEST_F(LauncherTest, FailureBoxCellsOverTheRedrawnMenu) {
    fm.dos.run_result = -1;
    fm.dos.during_run = [&] {
        for (Cell& cell : d.cells)
            cell = Cell{'#', 0x70};
    };
    DisplayMemory during{};
    fm.console.max_wait_seconds = 5;
    fm.console.on_wait = [&] { during = d; };
    fm.console.type_at(fm.clock.seconds + 3, keys::Esc);
    launch_entry(s, 0, 1);

    const std::vector<std::string> box = {
        "\xC9" + std::string(34, '\xCD') + "\xBB",
        "\xBA" + std::string(34, ' ') + "\xBA",
        "\xBA  The program failed to properly  \xBA",
        "\xBA  load and execute.  There may    \xBA",
        "\xBA  be an error in the program's    \xBA",
        "\xBA  pathname.  Please check it.     \xBA",
        "\xBA" + std::string(34, ' ') + "\xBA",
        "\xC8\xCD\xCD\xCD Press any key to continue \xCD\xCD\xCD\xCD\xBC",
    };
    for (int i = 0; i < 8; ++i) {
        SCOPED_TRACE(12 + i);
        ASSERT_EQ(box[i].size(), 36u);
        EXPECT_EQ(screen_text(during, 12 + i, 5, 36), box[i]);
        for (int col = 5; col <= 40; ++col) {
            bool prompt = 12 + i == 19 && col >= 10 && col <= 34;
            EXPECT_EQ(screen_attr(during, 12 + i, col), prompt ? 0xC0 : 0x4F) << col;
        }
    }
    EXPECT_EQ(screen_text(during, 19, 9, 1), " ");
    EXPECT_EQ(screen_text(during, 19, 35, 1), " ");
    // Around the box the freshly drawn menu shows, not what the child left.
    // Slot 2 was started; the highlight stays on line 1.
    EXPECT_EQ(screen_text(during, 4, 24, 10), "=> 1. Tool");
    EXPECT_EQ(screen_text(during, 6, 24, 10), "   2. Tool");
    EXPECT_EQ(screen_attr(during, 12, 4), s.attrs.background);
    EXPECT_EQ(screen_attr(during, 12, 41), s.attrs.background);
    EXPECT_EQ(screen_text(during, 0, 35, 8), "Parvelin");

    // Once the box is gone the menu is painted again and the cursor hidden.
    EXPECT_FALSE(box_on_screen());
    EXPECT_EQ(text(14, 0, 80), std::string(80, ' '));
    EXPECT_NE(d.cursor_start & kCursorHiddenBit, 0);
}

TEST_F(LauncherTest, FailureBoxEndsAtAKeyLeftUnreadOrAfterSixtySeconds) {
    fm.dos.run_result = -1;
    fm.console.max_wait_seconds = 200;

    // A key after 59 seconds ends it then and stays waiting, whole.
    int32_t start = fm.clock.seconds;
    fm.console.type_at(start + 59, keys::Down);
    launch_entry(s, 0, 0);
    EXPECT_EQ(fm.clock.seconds - start, 59);
    ASSERT_EQ(fm.console.script.size(), 1u);
    EXPECT_EQ(fm.console.owed_scan, -1);
    EXPECT_EQ(read_key(fm.console), keys::Down);

    // Without a key the box goes at the 60th second, and a later key stays
    // for the menu.
    start = fm.clock.seconds;
    fm.console.type_at(start + 61, keys::Enter);
    launch_entry(s, 0, 0);
    EXPECT_EQ(fm.clock.seconds - start, 60);
    EXPECT_EQ(fm.console.script.size(), 1u);
    EXPECT_FALSE(box_on_screen());
}

// The line said after a program under each pause setting and way of ending;
// none for a program that could not start, which gets the failure box.
TEST_F(LauncherTest, PauseLineAfterTheProgramByTheSetting) {
    const std::string press = " Press any key to return to the menu.";
    struct Case {
        PauseAfterProgram pause;
        ProgramEnd end;
        const char* line;  // none: no pause
    };
    const ProgramEnd ok{}, three{3, 0, ""}, segv{0, 11, "SIGSEGV"};
    const std::vector<Case> cases = {
        {PauseAfterProgram::Never, three, nullptr},
        {PauseAfterProgram::Never, segv, nullptr},
        {PauseAfterProgram::OnFailure, ok, nullptr},
        {PauseAfterProgram::OnFailure, three, "Program ended with status 3."},
        {PauseAfterProgram::OnFailure, segv, "Program ended by signal SIGSEGV."},
        {PauseAfterProgram::Always, ok, "Program ended."},
        {PauseAfterProgram::Always, three, "Program ended with status 3."},
        {PauseAfterProgram::Always, segv, "Program ended by signal SIGSEGV."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.line ? c.line : "no pause");
        s.settings.programs.pause = c.pause;
        fm.dos.pauses.clear();
        fm.dos.program_end = c.end;
        fm.dos.run_result = c.end.signal ? 128 + c.end.signal : c.end.status;
        launch_entry(s, 0, 0);
        if (c.line) {
            EXPECT_EQ(fm.dos.pauses, std::vector<std::string>{c.line + press});
        } else {
            EXPECT_TRUE(fm.dos.pauses.empty());
        }
        EXPECT_FALSE(box_on_screen());
    }
    s.settings.programs.pause = PauseAfterProgram::Always;
    fm.dos.pauses.clear();
    fm.dos.run_result = -1;
    fm.console.type({'x'});
    launch_entry(s, 0, 0);
    EXPECT_TRUE(fm.dos.pauses.empty()) << "a program that could not start gets the box alone";
}

// The launcher over the host's DOS: drive C: and D: over a temporary tree,
// the record_args helper as the programs, so the test sees where each child
// really ran and which file it was.
class LauncherOnHostTest : public LauncherTest {
  protected:
    void SetUp() override {
        LauncherTest::SetUp();
        tree.make_dir("c/DATA");
        tree.make_dir("d/WORK");
        roots[2] = tree.at("c");
        roots[3] = tree.at("d");
        char helpers[PATH_MAX];
        ASSERT_NE(realpath(TEST_HELPERS_DIR, helpers), nullptr);
        for (const char* copy : {"c/TOOLS/REC", "c/bin/true"}) {
            std::filesystem::create_directories(std::filesystem::path(tree.at(copy)).parent_path());
            std::filesystem::copy_file(std::string(helpers) + "/record_args", tree.at(copy));
            chmod(tree.at(copy).c_str(), 0755);
        }
        setenv("RECORD_ARGS_FILE", record_file.c_str(), 1);
        fm.console.max_wait_seconds = 100;  // a failure box times out
    }
    void TearDown() override { unsetenv("RECORD_ARGS_FILE"); }

    // The child's working directory and its argv[0], or "none" when no child
    // wrote its record.
    std::pair<std::string, std::string> record() {
        std::istringstream in(TempTree::read(record_file));
        std::remove(record_file.c_str());
        std::string cwd, sigint, argv0;
        if (!std::getline(in, cwd) || !std::getline(in, sigint) || !std::getline(in, argv0))
            return {"none", "none"};
        return {cwd, argv0};
    }

    TempTree tree;
    std::string record_file = tree.at("record.txt");
    DriveRoots roots;
};

TEST_F(LauncherOnHostTest, PathsStayOnTheirDrivesAndDriveLettersAloneKeepTheirDirectory) {
    tree.make_dir("My Folder");
    tree.make_dir("Caf\xc3\xa9");
    roots[4] = tree.at("gone");  // E: is not ready
    const std::string rec = tree.at("c/TOOLS/REC");
    struct Case {
        const char* what;
        MenuEntry e;
        std::string cwd;  // relative to the tree; "" for its root
        std::string program;
        std::string dos_after;  // the current drive and directory after it
    };
    const Case cases[] = {
        // Host paths change no drive.
        {"a host program in a host folder with a blank",
         entry('D', rec + " -x", tree.at("My Folder")), "My Folder", "c/TOOLS/REC", "C:\\"},
        {"P with a host program starts in its folder", entry('P', rec, "D:\\"), "c/TOOLS",
         "c/TOOLS/REC", "D:\\"},
        // The field holds code page 437: é is 82h.
        {"a host folder beyond ASCII", entry('D', rec, tree.at("Caf\x82")), "Caf\xc3\xa9",
         "c/TOOLS/REC", "C:\\"},
        {"P with slashes starts in the program's directory", entry('P', "C:/TOOLS/REC", "C:\\DATA"),
         "c/TOOLS", "c/TOOLS/REC", "C:\\TOOLS"},
        {"data directory of a drive letter alone", entry('D', "C:\\TOOLS\\REC", "D:"), "d/WORK",
         "c/TOOLS/REC", "D:\\WORK"},
        {"a drive letter and a dot", entry('D', "C:\\TOOLS\\REC", "D:.   "), "d/WORK",
         "c/TOOLS/REC", "D:\\WORK"},
        {"a data directory on a drive not ready", entry('D', "C:\\TOOLS\\REC", "E:\\"), "c",
         "c/TOOLS/REC", "C:\\"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        HostDos dos(DosPaths(roots, tree.at("c")), nullptr);
        // D:'s current directory is \WORK; C: is current, at its root.
        ASSERT_TRUE(dos.change_directory("D:\\WORK"));
        fm.machine.dos = &dos;
        s.list.entries[0][0] = c.e;
        launch_entry(s, 0, 0);
        fm.machine.dos = &fm.dos;
        EXPECT_EQ(record(), std::make_pair(tree.at(c.cwd), tree.at(c.program)));
        EXPECT_EQ(dos.get_current_directory(), c.dos_after);
    }
}

// A host folder is the place of the launch that named it; the next entry
// without a usable data directory starts in the current drive's directory,
// and a program on a drive that is not ready is not found.
TEST_F(LauncherOnHostTest, AHostFolderServesOneLaunchAndADriveNotReadyHasNoPrograms) {
    roots[4] = tree.at("gone");
    HostDos dos(DosPaths(roots, tree.at("c/DATA")), nullptr);
    fm.machine.dos = &dos;
    s.list.entries[0][0] = entry('D', "C:\\TOOLS\\REC", tree.at("d/WORK"));
    s.list.entries[0][1] = entry('D', "C:\\TOOLS\\REC", "");
    s.list.entries[0][2] = entry('D', "E:\\REC", tree.at("d/WORK"));
    launch_entry(s, 0, 0);
    EXPECT_EQ(record().first, tree.at("d/WORK"));
    launch_entry(s, 0, 1);
    EXPECT_EQ(record().first, tree.at("c/DATA"));
    // Also a launch whose program is not found uses its host folder up.
    fm.console.type({keys::Esc});
    launch_entry(s, 0, 2);
    EXPECT_EQ(record().first, "none");
    EXPECT_EQ(dos.last_start_failure().reason, "No such file or directory");
    fm.console.script.clear();
    launch_entry(s, 0, 1);
    EXPECT_EQ(record().first, tree.at("c/DATA"));
    fm.machine.dos = &fm.dos;
}

}  // namespace
