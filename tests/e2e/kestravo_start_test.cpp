// Kestravo's main menu, its endings, its first run without a menu list
// file, and a run that saves nothing leaving nothing behind, in a real
// pseudo-terminal.
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "tests/e2e/menu_fixture.h"
#include "tests/e2e/pty_screen.h"

namespace e2e {
namespace {

// Runs the real Kestravo in a pseudo-terminal and checks what it shows, how it exits and what it
// leaves on disk. The tests differ in whether a menu list file is written before the program
// starts: with one it opens on its main menu, without one on the entry form. After that, each test
// sends keys, waits for the screen to show their effect, and only then looks at cells, the exit
// status or the files in the temporary home.
class KestravoStart : public ::testing::Test {
  protected:
    TempHome home;
    // Declared after home, so it is destroyed first. A second emplace in the same test ends the
    // earlier screen before the new one is made.
    std::optional<PtyScreen> screen;

    void start() { screen.emplace(home.options_for(kKestravoPath)); }
    void start_with_menu() {
        home.write_menu(
            menu_file_bytes({0, 7, 15, 0, 15, 15, 15}, {{{"Editor", "Z:\\BIN\\TRUE"}}}));
        start();
        ASSERT_TRUE(s().wait_for_text(8, 4, "Add program"));
    }
    PtyScreen& s() { return *screen; }
};

TEST_F(KestravoStart, MainMenuCellsAndColours) {
    start_with_menu();
    EXPECT_EQ(s().text(7, 2, 20), "┌─── Select one ───┐");
    EXPECT_EQ(s().cell(7, 2).attribute(), 0x30);
    // The title's brighter attribute takes in the blanks around it: "Select one" fills columns 7
    // to 16, so 6 and 17 are its edges.
    EXPECT_EQ(s().cell(7, 6).attribute(), 0x3F);
    EXPECT_EQ(s().cell(7, 17).attribute(), 0x3F);
    EXPECT_EQ(s().text(14, 2, 20), "└──────────────────┘");
    const char* items[] = {"Add program",      "Delete program", "add menu Page",
                           "Modify menu data", "Change colors",  "Quit KESTRAVO"};
    for (int i = 0; i < 6; ++i)
        EXPECT_EQ(s().text(8 + i, 4, static_cast<int>(std::string(items[i]).size())), items[i]);
    // The bar on the first item, the others with their hot letters in red.
    EXPECT_EQ(s().cell(8, 3).attribute(), 0x4F);
    EXPECT_EQ(s().cell(8, 20).attribute(), 0x4F);
    EXPECT_EQ(s().cell(9, 4).attribute(), 0x34) << "D of Delete";
    EXPECT_EQ(s().cell(9, 5).attribute(), 0x30);
    EXPECT_EQ(s().cell(10, 13).attribute(), 0x34) << "P of Page";
    EXPECT_EQ(s().cell(10, 4).attribute(), 0x30) << "a of add is no hot letter";
    EXPECT_EQ(s().cell(3, 40).attribute(), 0x07);
    // Up on the first item goes round to the last, the sixth, on row 8 + 5 = 13.
    s().send(key::Up);
    ASSERT_TRUE(s().wait_until([&] { return s().cell(13, 3).attribute() == 0x4F; }, "bar on Quit"));
    EXPECT_EQ(s().cell(8, 4).attribute(), 0x34) << "A of Add now unselected";
}

TEST_F(KestravoStart, QuitAndEscEndWithStatusOne) {
    for (const char* k : {"q", "Q", "\x1b"}) {
        start_with_menu();
        s().send(k);
        auto status = s().wait_exit();
        ASSERT_TRUE(status.has_value()) << k;
        EXPECT_EQ(*status, ExitStatus::exited(1)) << k;
        // Read after the exit, so these are the modes the program leaves to whatever uses the
        // terminal next.
        auto modes = s().tty_modes();
        ASSERT_TRUE(modes.has_value());
        EXPECT_TRUE(same_modes(s().start_modes(), *modes)) << k;
    }
}

TEST_F(KestravoStart, FirstRunLeadsToTheEntryFormAndWritesOnePage) {
    start();
    ASSERT_TRUE(s().wait_for_text(9, 0, "Enter name to be displayed on Parvelin:"));
    s().send("Editor");
    s().send(key::Tab);
    // Typed in lower case; the file is expected to hold it in upper case.
    s().send("z:\\bin\\true.exe");
    s().send(key::CtrlEnter);
    ASSERT_TRUE(s().wait_for_text(20, 31, "Save or Exit? S"));
    s().send(key::Enter);
    ASSERT_TRUE(s().wait_for_text(8, 4, "Add program"));
    std::vector<uint8_t> file = home.read_menu();
    // An ASSERT, because the fixed offsets below would read past the end of a shorter file.
    ASSERT_EQ(file.size(), 283u);
    EXPECT_EQ(file[14], 1) << "one page";
    EXPECT_EQ(file[16], 1) << "one entry";
    EXPECT_EQ(std::string(file.begin() + 19, file.begin() + 25), "Editor");
    EXPECT_EQ(std::string(file.begin() + 40, file.begin() + 55), "Z:\\BIN\\TRUE.EXE");
    s().send("q");
    EXPECT_EQ(s().wait_exit(), ExitStatus::exited(1));
}

TEST_F(KestravoStart, ARunThatSavesNothingLeavesNoLockFileAndNoFolder) {
    // Over a menu list file: nothing beside it afterwards.
    start_with_menu();
    s().send("q");
    EXPECT_EQ(s().wait_exit(), ExitStatus::exited(1));
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(home.path()))
        names.push_back(entry.path().filename());
    EXPECT_EQ(names, std::vector<std::string>{"MENULIST.DAT"});

    // A first run over the user's own file, left without saving: no
    // configuration folder.
    std::filesystem::remove(home.menu_list());
    PtyOptions o = home.options_for(kKestravoPath);
    // With this variable gone, the list's place follows from XDG_CONFIG_HOME, which points into
    // the temporary home.
    o.env.erase("VANTRELO_MENULIST");
    o.env["XDG_CONFIG_HOME"] = home.path() + "/config";
    screen.emplace(o);
    ASSERT_TRUE(s().wait_for_text(9, 0, "Enter name to be displayed on Parvelin:"));
    // Seeing the folder now shows that its absence at the end is a removal, not a folder that was
    // never made.
    EXPECT_TRUE(std::filesystem::exists(home.path() + "/config/vantrelo")) << "locked meanwhile";
    s().send(key::Esc);
    ASSERT_TRUE(s().wait_for_text(20, 31, "Save or Exit? S"));
    s().send("e");
    ASSERT_TRUE(s().wait_for_text(8, 4, "Add program"));
    s().send("q");
    EXPECT_EQ(s().wait_exit(), ExitStatus::exited(1));
    EXPECT_FALSE(std::filesystem::exists(home.path() + "/config"));
}

}  // namespace
}  // namespace e2e
