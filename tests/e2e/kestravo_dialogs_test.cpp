// Kestravo's dialogs in a real pseudo-terminal: one pass of Add program,
// Delete program, Modify menu data and add menu Page against a menu list
// file, and the round trip from Parvelin's Ins through Add program back to
// the new entry on Parvelin's menu.
#include <optional>
#include <string>

#include "tests/e2e/menu_fixture.h"
#include "tests/e2e/pty_screen.h"

namespace e2e {
namespace {

// Drives each dialog by waiting for a prompt at its exact row and column and sending the answer,
// then reads the menu file back as bytes. The file holds 14 bytes of colours, a two-byte page
// count at offset 14, then for each page a two-byte entry count and 265 bytes an entry; the
// expected sizes follow from that. The screen must be created, by start or by the test itself,
// before s() is used. The file is read after the main menu has come back, when the dialog is done.
const std::array<int, 7> kColours = {0, 7, 15, 0, 15, 15, 15};

class KestravoDialogs : public ::testing::Test {
  protected:
    TempHome home;
    std::optional<PtyScreen> screen;

    PtyOptions options(const std::string& program) { return home.options_for(program); }
    // Starts Kestravo on a file of these pages and waits for its main menu.
    testing::AssertionResult start(const std::vector<FixturePage>& pages) {
        home.write_menu(menu_file_bytes(kColours, pages));
        screen.emplace(options(kKestravoPath));
        // The result is handed back, not asserted here, so that ASSERT_TRUE in the test body ends
        // the test; inside a helper it would leave just the helper.
        return main_menu();
    }
    testing::AssertionResult main_menu() { return s().wait_for_text(8, 4, "Add program"); }
    // Waits for the bar of the main menu on the item of that row.
    testing::AssertionResult bar_on(int row) {
        // Column 3 lies just left of the item's text, so the colour of a hot letter plays no part;
        // 0x4F is white on red.
        return s().wait_until([&] { return s().cell(row, 3).attribute() == 0x4F; },
                              "the main menu's bar on row " + std::to_string(row));
    }
    // Quits Kestravo from its main menu.
    void quit() {
        s().send("q");
        EXPECT_EQ(s().wait_exit(), ExitStatus::exited(1));
    }
    PtyScreen& s() { return *screen; }
};

TEST_F(KestravoDialogs, AddProgramInsertsAtOne) {
    ASSERT_TRUE(start({{{"Editor", "Z:\\BIN\\TRUE"}}}));
    s().send("a");
    ASSERT_TRUE(s().wait_for_text(3, 3, "Add to which page?  1"));
    s().send(key::Enter);
    ASSERT_TRUE(s().wait_for_text(7, 11, "This Page? Y"));
    EXPECT_EQ(s().text(2, 53, 10), " 1. Editor");
    s().send(key::Enter);
    ASSERT_TRUE(s().wait_for_text(3, 3, "[I]nsert or [A]ppend program? A"));
    s().send("i");
    ASSERT_TRUE(s().wait_for_text(3, 3, "Insert program at which number?"));
    // A number waits for Enter, while a one-letter answer such as the i above is taken at once.
    s().send("1");
    s().send(key::Enter);
    ASSERT_TRUE(s().wait_for_text(9, 0, "Enter name to be displayed on Parvelin:"));
    s().send("Mail");
    s().send(key::CtrlEnter);
    ASSERT_TRUE(s().wait_for_text(20, 31, "Save or Exit? S"));
    s().send(key::Enter);
    ASSERT_TRUE(s().wait_for_text(3, 3, "Add another program? N"));
    s().send(key::Enter);
    ASSERT_TRUE(main_menu());
    ASSERT_TRUE(bar_on(8));
    std::vector<uint8_t> file = home.read_menu();
    // The 16 bytes of header, one two-byte count and two records give 548, so the page grew and no
    // second page was made.
    ASSERT_EQ(file.size(), 16u + 2 + 2 * 265);
    EXPECT_EQ(file[16], 2);
    // The braces list the entry counts of the pages ahead, none here. Inserting at number 1 puts
    // Mail at index 0 and moves Editor to index 1.
    EXPECT_EQ(name_at(file, record_at({}, 0)), padded("Mail"));
    EXPECT_EQ(name_at(file, record_at({}, 1)), padded("Editor"));
    quit();
}

TEST_F(KestravoDialogs, DeletePageTwosOnlyProgram) {
    ASSERT_TRUE(start(
        {{{"Alpha", "Z:\\BIN\\TRUE"}, {"Beta", "Z:\\BIN\\TRUE"}}, {{"Gamma", "Z:\\BIN\\TRUE"}}}));
    s().send("d");
    ASSERT_TRUE(s().wait_for_text(3, 3, "Delete from which page?  1"));
    // The typed digit replaces the offered 1 and is not added to it, so the answer is 2 and not
    // 12.
    s().send("2");
    s().send(key::Enter);
    ASSERT_TRUE(s().wait_for_text(7, 16, "This Page? Y"));
    EXPECT_EQ(s().text(2, 53, 9), " 1. Gamma");
    s().send(key::Enter);
    ASSERT_TRUE(s().wait_for_text(3, 3, "Delete which program?  1"));
    s().send(key::Enter);
    ASSERT_TRUE(s().wait_for_text(7, 14, "This Program? Y"));
    EXPECT_EQ(s().text(2, 50, 12), "=>  1. Gamma");
    s().send(key::Enter);
    ASSERT_TRUE(s().wait_for_text(7, 3, "Are you sure you want to DELETE this? N"));
    // The prompt starts at column 3 and DELETE is 25 characters in, hence 28; the answer N is 38
    // in, hence the cursor at 41.
    EXPECT_EQ(s().cell(7, 28).attribute(), 0x4F);
    EXPECT_EQ(s().cell(7, 3).attribute(), 0x21);
    EXPECT_EQ(s().cursor().row, 7);
    EXPECT_EQ(s().cursor().col, 41);
    s().send("y");
    ASSERT_TRUE(s().wait_for_text(7, 3, "Delete another program? N"));
    s().send(key::Enter);
    ASSERT_TRUE(main_menu());
    ASSERT_TRUE(bar_on(9));
    std::vector<uint8_t> file = home.read_menu();
    // Removing Gamma takes its empty page along: 815 bytes less a 265-byte record and a two-byte
    // count leave 548.
    ASSERT_EQ(file.size(), 16u + 2 + 2 * 265);
    EXPECT_EQ(file[14], 1) << "one page left";
    EXPECT_EQ(name_at(file, record_at({}, 1)), padded("Beta"));
    quit();
}

TEST_F(KestravoDialogs, ModifyRenamesAProgram) {
    ASSERT_TRUE(start({{{"Alpha", "Z:\\BIN\\TRUE"}},
                       {{"Beta", "Z:\\BIN\\TRUE"}, {"Gamma", "Z:\\BIN\\TRUE", "C:\\", "-x"}}}));
    s().send("m");
    ASSERT_TRUE(s().wait_for_text(3, 3, "Modify from which page?"));
    s().send("2");
    s().send(key::Enter);
    ASSERT_TRUE(s().wait_for_text(7, 16, "This Page? Y"));
    s().send(key::Enter);
    ASSERT_TRUE(s().wait_for_text(3, 3, "Modify which program?"));
    s().send("2");
    s().send(key::Enter);
    ASSERT_TRUE(s().wait_for_text(7, 14, "This Program? Y"));
    s().send(key::Enter);
    ASSERT_TRUE(s().wait_for_text(10, 0, "Gamma"));
    EXPECT_EQ(s().text(16, 0, 2), "-x");
    // Delta is as long as Gamma, so typing over the old name leaves no tail of it behind.
    s().send("Delta");
    s().send(key::CtrlEnter);
    ASSERT_TRUE(s().wait_for_text(20, 31, "Save or Exit? S"));
    s().send("s");
    ASSERT_TRUE(s().wait_for_text(7, 3, "Modify another program? N"));
    s().send("n");
    ASSERT_TRUE(main_menu());
    ASSERT_TRUE(bar_on(11));
    std::vector<uint8_t> file = home.read_menu();
    // The 1 in braces steps over page one and its single entry, so index 1 is the second program
    // of page two.
    EXPECT_EQ(name_at(file, record_at({1}, 1)), padded("Delta"));
    EXPECT_EQ(name_at(file, record_at({1}, 0)), padded("Beta"));
    quit();
}

TEST_F(KestravoDialogs, AddPageAppendsASecondPage) {
    ASSERT_TRUE(start({{{"Alpha", "Z:\\BIN\\TRUE"}}}));
    s().send("p");
    ASSERT_TRUE(s().wait_for_text(3, 3, "[I]nsert or [A]ppend new page? A"));
    // Enter takes the offered A, and the new page gets its first entry through the same form as
    // Add program.
    s().send(key::Enter);
    ASSERT_TRUE(s().wait_for_text(9, 0, "Enter name to be displayed on Parvelin:"));
    s().send("Games");
    s().send(key::CtrlEnter);
    ASSERT_TRUE(s().wait_for_text(20, 31, "Save or Exit? S"));
    s().send(key::Enter);
    ASSERT_TRUE(main_menu());
    ASSERT_TRUE(bar_on(10));
    std::vector<uint8_t> file = home.read_menu();
    ASSERT_EQ(file.size(), 16u + 2 * (2 + 265));
    EXPECT_EQ(file[14], 2);
    EXPECT_EQ(name_at(file, record_at({1}, 0)), padded("Games"));
    quit();
}

TEST_F(KestravoDialogs, ParvelinShowsTheProgramAddedThroughIns) {
    home.write_menu(menu_file_bytes(
        kColours, {{{"Word processor", "Z:\\BIN\\TRUE"}, {"Spreadsheet", "Z:\\BIN\\TRUE"}}}));
    screen.emplace(options(kParvelinPath));
    ASSERT_TRUE(s().wait_for_text(4, 30, "Word processor"));
    s().send(key::Ins);
    ASSERT_TRUE(main_menu());
    s().send("a");
    ASSERT_TRUE(s().wait_for_text(3, 3, "Add to which page?"));
    s().send(key::Enter);
    ASSERT_TRUE(s().wait_for_text(7, 11, "This Page? Y"));
    s().send(key::Enter);
    ASSERT_TRUE(s().wait_for_text(3, 3, "[I]nsert or [A]ppend program? A"));
    s().send("a");
    ASSERT_TRUE(s().wait_for_text(9, 0, "Enter name to be displayed on Parvelin:"));
    s().send("Notes");
    s().send(key::CtrlEnter);
    ASSERT_TRUE(s().wait_for_text(20, 31, "Save or Exit? S"));
    s().send("S");
    ASSERT_TRUE(s().wait_for_text(3, 3, "Add another program? N"));
    s().send("n");
    ASSERT_TRUE(main_menu());
    // The quit helper does not fit here: it waits for the screen's own program to exit, and that
    // is Parvelin, which has to stay up.
    s().send("q");
    // Parvelin reloads the file and shows the new third entry at once.
    ASSERT_TRUE(s().wait_for_text(8, 26, " 3. Notes"));
    EXPECT_EQ(s().text(4, 30, 14), "Word processor");
    EXPECT_TRUE(s().running());
    s().send(key::Esc);
    EXPECT_EQ(s().wait_exit(), ExitStatus::exited(1));
}

}  // namespace
}  // namespace e2e
