// F1's keys box in the real programs, and Ctrl-L in Kestravo, in a real
// pseudo-terminal: at Parvelin's menu the box closes on a digit that starts
// nothing and the menu comes back cell for cell; in Kestravo's entry form,
// half edited, the field's text and the cursor come back and the editing
// goes on; Ctrl-L repaints Kestravo's screen over output from elsewhere.
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <vector>

#include "tests/e2e/menu_fixture.h"
#include "tests/e2e/pty_screen.h"

namespace e2e {
namespace {

class KeysHelp : public ::testing::Test {
  protected:
    TempHome home;
    std::optional<PtyScreen> screen;
    std::string record = home.path() + "/record";

    // Starts the program on a menu whose first entry records its start.
    void start(const std::string& program) {
        home.write_menu(
            menu_file_bytes({1, 14, 15, 4, 11, 10, 12},
                            {{{"Recorder", "T:\\RECORD_ARGS.EXE"}, {"Second", "Z:\\BIN\\TRUE"}}}));
        PtyOptions o = home.options_for(program);
        o.env["VANTRELO_DRIVE_T"] = TEST_HELPERS_DIR;
        o.env["RECORD_ARGS_FILE"] = record;
        screen.emplace(o);
    }
    PtyScreen& s() { return *screen; }
    // The cursor's place and look.
    std::string cursor_seen() {
        const CursorState c = s().cursor();
        return std::to_string(c.row) + "," + std::to_string(c.col) + (c.visible ? " shown" : "");
    }
};

TEST_F(KeysHelp, F1AtTheMenuShowsTheKeysAndADigitClosesItStartingNothing) {
    start(kParvelinPath);
    ASSERT_TRUE(s().wait_for_text(4, 30, "Recorder"));
    const std::vector<std::string> menu = menu_picture(s());
    s().press(Key::F1);
    ASSERT_TRUE(s().wait_for_text(5, 37, " Keys "));
    EXPECT_EQ(s().text(5, 15, 3), "╔══");
    EXPECT_EQ(s().text(19, 32, 15), " Press any key ");
    EXPECT_EQ(s().text(7, 18, 36), "Up, Down, Space   move the highlight");
    EXPECT_EQ(s().text(10, 18, 39), "Enter             start the highlighted");
    EXPECT_EQ(s().text(11, 18, 25), "                  program");
    EXPECT_EQ(s().text(17, 18, 27), "F1                this help");
    EXPECT_EQ(s().cell(10, 40).attribute(), 0x70);
    EXPECT_EQ(s().cell(5, 15).attribute(), 0x70);
    EXPECT_FALSE(s().cursor().visible);

    s().send("1");
    ASSERT_TRUE(
        s().wait_until([&] { return menu_picture(s()) == menu; }, "the menu back cell for cell"));
    s().pump(Millis(500));
    EXPECT_FALSE(std::filesystem::exists(record)) << "the key that closed the box started nothing";
    EXPECT_EQ(menu_picture(s()), menu);
    EXPECT_FALSE(s().cursor().visible);

    // The same key now starts the entry.
    s().send("1");
    ASSERT_TRUE(
        s().wait_until([&] { return std::filesystem::exists(record); }, "the child's record"));
}

TEST_F(KeysHelp, F1InTheFormMidEditKeepsTheFieldAndTheCursor) {
    start(kKestravoPath);
    ASSERT_TRUE(s().wait_for_text(8, 4, "Add program"));
    s().send("a");
    ASSERT_TRUE(s().wait_for_text(3, 3, "Add to which page?  1"));
    s().send(key::Enter);
    ASSERT_TRUE(s().wait_for_text(7, 11, "This Page? Y"));
    s().send(key::Enter);
    ASSERT_TRUE(s().wait_for_text(3, 3, "[I]nsert or [A]ppend program? A"));
    s().send(key::Enter);
    ASSERT_TRUE(s().wait_for_text(9, 0, "Enter name to be displayed on Parvelin:"));
    s().send("Abd");
    s().send(key::Left);
    ASSERT_TRUE(s().wait_until(
        [&] { return s().text(10, 0, 4) == "Abd " && cursor_seen() == "10,2 shown"; },
        "the name half typed, the cursor on its d"));
    const std::vector<std::string> form = menu_picture(s());

    s().press(Key::F1);
    ASSERT_TRUE(s().wait_for_text(5, 37, " Keys "));
    EXPECT_EQ(s().text(7, 18, 38), "Tab, Shift-Tab    next, previous field");
    EXPECT_EQ(s().text(18, 18, 27), "F1                this help");
    EXPECT_FALSE(s().cursor().visible);
    s().send("x");
    ASSERT_TRUE(s().wait_until([&] { return menu_picture(s()) == form; }, "the form back"));
    EXPECT_EQ(cursor_seen(), "10,2 shown");

    // The editing goes on where it stood; the x was thrown away.
    s().send("c");
    s().send(key::CtrlEnter);
    ASSERT_TRUE(s().wait_for_text(20, 31, "Save or Exit? S"));
    s().send(key::Enter);
    ASSERT_TRUE(s().wait_for_text(3, 3, "Add another program? N"));
    s().send(key::Enter);
    ASSERT_TRUE(s().wait_for_text(8, 4, "Add program"));
    EXPECT_EQ(name_at(home.read_menu(), record_at({}, 2)), padded("Abc"));
    s().send("q");
    EXPECT_EQ(s().wait_exit(), ExitStatus::exited(1));
}

TEST_F(KeysHelp, CtrlLRepaintsKestravoOverOutputFromElsewhere) {
    start(kKestravoPath);
    ASSERT_TRUE(s().wait_for_text(8, 4, "Add program"));
    s().send(key::Down);
    ASSERT_TRUE(
        s().wait_until([&] { return s().cell(9, 3).attribute() == 0x4F; }, "the bar moved"));
    const std::vector<std::string> menu = menu_picture(s());
    {
        // A background job writes to the terminal behind Kestravo's back.
        std::ofstream tty("/proc/" + std::to_string(s().pid()) + "/fd/1");
        ASSERT_TRUE(tty.is_open());
        tty << "\x1b[9;3H\x1b[0;31;47mBACKGROUND JOB OUTPUT\x1b[12;1H\r\nmore lines\r\n"
            << std::flush;
    }
    ASSERT_TRUE(
        s().wait_until([&] { return s().find("BACKGROUND JOB").has_value(); }, "the job's output"));
    s().send("\x0c");
    ASSERT_TRUE(
        s().wait_until([&] { return menu_picture(s()) == menu; }, "the whole screen repainted"));
    s().send(key::Down);
    ASSERT_TRUE(
        s().wait_until([&] { return s().cell(10, 3).attribute() == 0x4F; }, "the menu takes keys"));
    s().send("q");
    EXPECT_EQ(s().wait_exit(), ExitStatus::exited(1));
}

}  // namespace
}  // namespace e2e
