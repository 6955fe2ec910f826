// The menu list file named for a run and the system-wide menu against the
// fakes: the arguments Parvelin starts Kestravo with, the file found again
// after Kestravo (the user's new copy of a system menu shows at once), and
// Kestravo over a system menu, which reads it and saves the user's own file.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "common/maintenance_program.h"
#include "common/menu_list.h"
#include "tests/unit/fake_machine.h"
#include "tests/unit/kestravo_fixture.h"
#include "tests/unit/shell_fixture.h"

namespace {

const std::string kSystemFile = "/etc/xdg/vantrelo/MENULIST.DAT";
const std::string kOwnFile = "/home/u/.config/vantrelo/MENULIST.DAT";

// A list of one page whose one entry has the name.
MenuList list_named(const char* name) {
    MenuList list{};
    list.colours = kDefaultColours;
    list.page_count = 1;
    list.entry_count[0] = 1;
    list.entries[0][0] = blank_entry;
    std::memcpy(list.entries[0][0].name, name, std::strlen(name));
    return list;
}

// Puts the machine over a system-wide menu: read from the system file,
// saves to the user's own path, which has no file yet.
void over_system_menu(FakeMachine& fm, FakeMenuListSearch& search) {
    fm.machine.menu_list_path = kSystemFile;
    fm.machine.menu_list_save_path = kOwnFile;
    fm.machine.menu_list_search = &search;
    search.found = kSystemFile;
    fm.files.files[kSystemFile] = encode_menu_list(list_named("System editor"));
}

TEST(MaintenanceProgram, TheFileIsPassedOnOnlyWhenOneWasNamedQuotedForTheCommandLine) {
    struct Case {
        std::string named;
        std::vector<std::string> args;
    } cases[] = {
        {"", {"/bin/kestravo"}},
        {"/m/MENU.DAT", {"/bin/kestravo", "--menu-list", "/m/MENU.DAT"}},
        {"/home/u/My Menus/M.DAT", {"/bin/kestravo", "--menu-list", "\"/home/u/My Menus/M.DAT\""}},
    };
    for (const Case& c : cases) {
        FakeMachine fm;
        fm.machine.kestravo_path = "/bin/kestravo";
        fm.machine.menu_list_named = c.named;
        EXPECT_EQ(maintenance_program_arguments(fm.machine), c.args) << c.named;
    }
}

// The shell over the fakes with a menu list search a test can steer.
class ShellPaths : public ShellFixture {
  protected:
    FakeMenuListSearch search;
};

TEST_F(ShellPaths, AfterInsTheUsersNewCopyOfASystemMenuIsShown) {
    over_system_menu(fm, search);
    fm.console.type({keys::Ins});
    std::string shown_before;
    fm.dos.during_run = [&] {
        shown_before = text(4, 30, 13);
        // Kestravo's first save makes the user's own file.
        fm.files.files[kOwnFile] = encode_menu_list(list_named("Own editor"));
        search.found = kOwnFile;
    };
    run();
    EXPECT_EQ(shown_before, "System editor");
    ASSERT_EQ(fm.dos.runs.size(), 1u);
    // The path run, then the arguments: the program alone, which searches.
    EXPECT_EQ(fm.dos.runs[0],
              (std::vector<std::string>{fm.machine.kestravo_path, fm.machine.kestravo_path}));
    EXPECT_EQ(fm.machine.menu_list_path, kOwnFile);
    EXPECT_EQ(text(4, 30, 10), "Own editor");
}

TEST_F(ShellPaths, ANamedFileIsPassedToKestravoFromInsAndFromTheMissingFilePath) {
    fm.machine.menu_list_path = fm.machine.menu_list_save_path = fm.machine.menu_list_named =
        "/m/MENU.DAT";
    fm.machine.menu_list_search = &search;
    search.found = "/m/MENU.DAT";
    // No file: the missing-file path starts Kestravo on a key, which makes it.
    fm.console.type_at(fm.clock.seconds + 1, 'x');
    fm.console.type_at(fm.clock.seconds + 2, keys::Ins);
    fm.dos.during_run = [&] { fm.files.files["/m/MENU.DAT"] = encode_menu_list(list_named("A")); };
    fm.console.max_wait_seconds = 5;
    run();
    const std::string& kestravo = fm.machine.kestravo_path;
    const std::vector<std::string> args = {kestravo, kestravo, "--menu-list", "/m/MENU.DAT"};
    EXPECT_EQ(fm.dos.runs, (std::vector<std::vector<std::string>>{args, args}));
    EXPECT_EQ(search.searches, 2);
}

using KestravoPaths = KestravoTest;

TEST_F(KestravoPaths, OverASystemMenuItReadsThatAndSavesTheUsersOwnFile) {
    FakeMenuListSearch search;
    over_system_menu(fm, search);
    const std::vector<uint8_t> system_bytes = fm.files.files[kSystemFile];
    // add menu Page, Append, a name, Save; then Quit.
    fm.console.type({'p', 'a'});
    type_text("Games");
    fm.console.type({keys::CtrlEnter, 'S', 'q'});
    EXPECT_EQ(run(), 1);
    EXPECT_EQ(fm.files.locks, std::vector<std::string>{kOwnFile});
    EXPECT_EQ(fm.files.files[kSystemFile], system_bytes);
    ASSERT_EQ(fm.files.files.count(kOwnFile), 1u);
    MenuList own{};
    decode_menu_list(fm.files.files[kOwnFile].data(), fm.files.files[kOwnFile].size(), own);
    ASSERT_EQ(own.page_count, 2);
    EXPECT_EQ(std::string(own.entries[0][0].name, 13), "System editor");
    EXPECT_EQ(std::string(own.entries[1][0].name, 5), "Games");
}

TEST_F(KestravoPaths, TheFileToReadIsSoughtAgainUnderTheLock) {
    FakeMenuListSearch search;
    over_system_menu(fm, search);
    // Another Kestravo saved the user's copy between this one's start and
    // its lock: this one must edit that copy, not the system menu.
    fm.files.on_lock = [&] {
        fm.files.files[kOwnFile] = encode_menu_list(list_named("Own editor"));
        search.found = kOwnFile;
    };
    fm.console.type({'q'});
    EXPECT_EQ(run(), 1);
    EXPECT_EQ(std::string(k.list.entries[0][0].name, 10), "Own editor");
}

}  // namespace
