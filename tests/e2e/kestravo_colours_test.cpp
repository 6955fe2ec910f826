// The colour editor in the real programs: Parvelin starts Kestravo with Ins,
// a colour is changed with its preview and palette and saved, and Parvelin
// paints with it after Kestravo ends.
#include <optional>
#include <string>

#include "tests/e2e/menu_fixture.h"
#include "tests/e2e/pty_screen.h"

namespace e2e {
namespace {

// Follows one colour through the preview, the menu file and the other program's screen, which must
// all agree. The fixture's file has title colour 11, and both programs run in the same terminal,
// so one screen object sees them in turn. The test waits for each screen before it types the next
// key, and reads the file only once the main menu is back. start_parvelin creates the screen, so
// it must run before s() is used.
class KestravoColours : public ::testing::Test {
  protected:
    TempHome home;
    std::optional<PtyScreen> screen;

    void start_parvelin() {
        home.write_menu(menu_file_bytes(
            {1, 14, 15, 4, 11, 10, 12},
            {{{"Word processor", "Z:\\BIN\\TRUE"}, {"Spreadsheet", "Z:\\BIN\\TRUE"}}}));
        screen.emplace(home.options_for(kParvelinPath));
        ASSERT_TRUE(s().wait_for_text(4, 30, "Word processor"));
    }
    PtyScreen& s() { return *screen; }
};

TEST_F(KestravoColours, AColourSavedInKestravoShowsInParvelin) {
    start_parvelin();
    ASSERT_EQ(s().cell(0, 35).fg, 11);
    s().send(key::Ins);
    ASSERT_TRUE(s().wait_for_text(8, 4, "Add program"));
    s().send("c");
    ASSERT_TRUE(s().wait_for_text(3, 4, "Screen background"));
    // The preview stands beside the colour menu in the file's colours.
    ASSERT_TRUE(s().wait_for_text(0, 62, "Parvelin"));
    // The background is the high digit and the foreground the low one: 0x1B is title colour 11 on
    // background 1.
    EXPECT_EQ(s().cell(0, 62).attribute(), 0x1B);
    EXPECT_EQ(s().text(3, 50, 20), "=>  1. Word processo");
    EXPECT_EQ(s().cell(3, 60).attribute(), 0x4F);
    EXPECT_EQ(s().text(5, 53, 15), " 2. Spreadsheet");

    s().send("t");
    ASSERT_TRUE(s().wait_for_text(13, 27, "Which color? 12"));
    EXPECT_EQ(s().text(21, 60, 4), "████") << "the palette: bar 12";
    EXPECT_EQ(s().cell(21, 60).fg, 12);
    EXPECT_EQ(s().text(24, 61, 2), "13");
    // The prompt counts colours from one and the file from zero: 11 was offered as 12, and 13 is
    // stored as 12.
    s().send("13\r");
    ASSERT_TRUE(s().wait_for_text(17, 35, "Do you want this color? Y"));
    EXPECT_EQ(s().cell(0, 62).fg, 12) << "the preview shows the choice at once";
    s().send("\r");
    ASSERT_TRUE(s().wait_until([&] { return !s().find("Which color?"); }, "the choice kept"));

    s().send("e");
    ASSERT_TRUE(s().wait_for_text(6, 16, " Save changes "));
    EXPECT_EQ(s().text(7, 16, 20), " Don't save changes ");
    s().send("\r");
    ASSERT_TRUE(s().wait_for_text(8, 4, "Add program"));
    std::vector<uint8_t> file = home.read_menu();
    // Seven two-byte words make 14 bytes, so the reads below stay inside the file. The word at
    // index 4 starts at byte 8, low byte first.
    ASSERT_GE(file.size(), 14u);
    EXPECT_EQ(file[8], 12) << "title_foreground, the fifth word";
    EXPECT_EQ(file[9], 0);
    EXPECT_EQ(file[6], 4) << "the other words as they were";

    s().send("q");
    ASSERT_TRUE(s().wait_until([&] { return s().cell(0, 35).fg == 12; },
                               "Parvelin's title in the new colour"));
    EXPECT_EQ(s().text(0, 35, 8), "Parvelin");
    EXPECT_EQ(s().cell(0, 35).bg, 1);
    EXPECT_EQ(s().cell(4, 30).attribute(), 0x4F);
    s().send(key::Esc);
    EXPECT_EQ(s().wait_exit(), ExitStatus::exited(1));
}

}  // namespace
}  // namespace e2e
