// Both programs at the edge of the terminal sizes they take: at 80 x 24 the
// 25-row screen without the row the screen in use leaves blank (Parvelin's
// row 1, Kestravo's row 24, its colour editor's row 20), the rows below it
// one row up, the cursor with them; on a smaller terminal the notice that
// asks for 80 x 24, with Esc as its way out where leaving is allowed, and
// the program's state kept until a resize brings the screen back.
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <vector>

#include "tests/e2e/menu_fixture.h"
#include "tests/e2e/pty_screen.h"

namespace e2e {
namespace {

class TerminalSize : public ::testing::Test {
  protected:
    TempHome home;
    std::optional<PtyScreen> screen;

    void SetUp() override {
        home.write_menu(menu_file_bytes(
            {1, 14, 15, 4, 11, 10, 12},
            {{{"Word processor", "Z:\\BIN\\TRUE"}, {"Spreadsheet", "Z:\\BIN\\TRUE"}},
             {{"Mail", "Z:\\BIN\\TRUE"}}}));
    }
    // Writes the user's settings file.
    void write_settings(const std::string& text) {
        const std::string dir = home.path() + "/.config/vantrelo";
        std::filesystem::create_directories(dir);
        std::ofstream(dir + "/settings.toml") << text;
    }
    // Starts the program on a terminal of the size, with the settings file.
    void start(const std::string& program, int rows, int cols) {
        PtyOptions o = home.options_for(program);
        o.env["XDG_CONFIG_HOME"] = home.path() + "/.config";
        o.rows = rows;
        o.cols = cols;
        screen.emplace(o);
    }
    // Starts Parvelin on a terminal of `rows` x 80 and moves the highlight
    // to the second line (row 6, or 5 one row short).
    testing::AssertionResult start_menu_on_line_two(int rows) {
        start(kParvelinPath, rows, 80);
        const int up = rows < 25 ? 1 : 0;
        if (testing::AssertionResult menu = s().wait_for_text(4 - up, 30, "Word processor"); !menu)
            return menu;
        s().send(key::Down);
        return s().wait_for_text(6 - up, 24, "=>");
    }
    PtyScreen& s() { return *screen; }
};

// The picture of a 25-row screen without the row left out; fails when that
// row held anything.
std::vector<std::string> without_row(std::vector<std::string> picture, int row) {
    EXPECT_EQ(picture.at(row).find_first_not_of(" /bg0123456789"), std::string::npos)
        << "row " << row << " is not blank: " << picture.at(row);
    picture.erase(picture.begin() + row);
    return picture;
}

// Parvelin at 80 x 24: every cell of its menu as at 80 x 25 but for row 1,
// the rows below one row up; the cursor on the selection one row up too.
TEST_F(TerminalSize, ParvelinAtEightyByTwentyFourLeavesOutRowOne) {
    write_settings("[screen]\ncursor_on_selection = true\n");
    ASSERT_TRUE(start_menu_on_line_two(25));
    const std::vector<std::string> full = menu_picture(s());
    EXPECT_EQ(s().cursor().row, 6);

    ASSERT_TRUE(start_menu_on_line_two(24));
    EXPECT_EQ(screen_picture(s(), 24, 69), without_row(full, 1));
    EXPECT_EQ(s().text(23, 58, 11), "version 1.1");
    const CursorState cursor = s().cursor();
    EXPECT_TRUE(cursor.visible);
    EXPECT_EQ(cursor.row, 5);
    EXPECT_EQ(cursor.col, 26);

    // A resize to 25 rows brings row 1 back, the rest in place.
    s().resize(25, 80);
    ASSERT_TRUE(s().wait_until([&] { return menu_picture(s()) == full; }, "the whole screen"));
    s().send(key::Esc);
    EXPECT_EQ(s().wait_exit(), ExitStatus::exited(1));
}

// Kestravo at 80 x 24: its main menu and its entry form without row 24, its
// colour editor with its palette without row 20, each as at 80 x 25.
TEST_F(TerminalSize, KestravoAtEightyByTwentyFourLeavesOutABlankRow) {
    struct Screen {
        const char* what;
        int left_out;
        std::vector<std::string> picture;
    };
    // The screens on the way through Kestravo: the main menu, the entry form
    // of a new page, and (the form left) the colour editor choosing the
    // title's colour.
    const auto walk = [&](int rows) {
        std::vector<Screen> screens;
        // The colour preview's clock stands at column 72 (and stands still).
        const auto take = [&](const char* what, int left_out, int clock_col) {
            screens.push_back({what, left_out, screen_picture(s(), rows, clock_col)});
        };
        start(kKestravoPath, rows, 80);
        EXPECT_TRUE(s().wait_for_text(8, 4, "Add program"));
        take("main menu", 24, 69);
        s().send("p\r");
        EXPECT_TRUE(s().wait_for_text(9, 0, "Enter name to be displayed on Parvelin:"));
        take("entry form", 24, 69);
        s().send(key::Esc);
        EXPECT_TRUE(s().wait_for_text(20, 31, "Save or Exit? S"));
        s().send("e");
        EXPECT_TRUE(s().wait_for_text(8, 4, "Add program"));
        s().send("ct");
        EXPECT_TRUE(s().wait_for_text(13, 27, "Which color? 12"));
        take("colour editor", 20, 72);
        s().send(key::Esc);
        EXPECT_TRUE(s().wait_until([&] { return !s().find("Which color?"); }, "the prompt closed"));
        s().send(key::Esc);
        EXPECT_TRUE(s().wait_for_text(8, 4, "Add program"));
        s().send("q");
        EXPECT_EQ(s().wait_exit(), ExitStatus::exited(1));
        return screens;
    };
    const std::vector<Screen> full = walk(25);
    const std::vector<Screen> short_by_one = walk(24);
    ASSERT_EQ(full.size(), short_by_one.size());
    for (size_t i = 0; i < full.size(); ++i) {
        const std::vector<std::string> want = without_row(full[i].picture, full[i].left_out);
        EXPECT_EQ(short_by_one[i].picture, want)
            << full[i].what << differences(want, short_by_one[i].picture);
    }
}

// On a terminal too small the notice says what is needed and what there is,
// and that Esc leaves: Esc ends the program, the notice cleared.
TEST_F(TerminalSize, EscLeavesAtTheNoticeOfASmallTerminal) {
    for (const std::string& program : {kParvelinPath, kKestravoPath}) {
        start(program, 20, 60);
        ASSERT_TRUE(
            s().wait_for_text(0, 0, "Make the terminal at least 80 x 24; it is 60 x 20. Esc      "))
            << program;
        EXPECT_EQ(s().text(1, 0, 8), "leaves. ");
        s().send(key::Esc);
        EXPECT_EQ(s().wait_exit(), ExitStatus::exited(1)) << program;
        EXPECT_FALSE(s().find("Make the terminal").has_value()) << "the notice cleared";
        EXPECT_TRUE(s().cursor().visible);
    }
}

// Without leaving allowed the notice does not offer Esc and Esc does
// nothing; the menu stays as it was until a resize brings it back.
TEST_F(TerminalSize, WithoutLeavingTheNoticeTakesNoEscAndTheMenuWaits) {
    write_settings("[allow]\nleave = false\n");
    ASSERT_TRUE(start_menu_on_line_two(25));
    const std::vector<std::string> menu = menu_picture(s());
    s().resize(20, 60);
    ASSERT_TRUE(
        s().wait_for_text(0, 0, "Make the terminal at least 80 x 24; it is 60 x 20.          "));
    EXPECT_EQ(s().text(1, 0, 60), std::string(60, ' '));
    s().send(key::Esc);
    s().send(key::Down);
    s().pump(Millis(300));
    EXPECT_TRUE(s().running());
    s().resize(25, 80);
    ASSERT_TRUE(s().wait_until([&] { return menu_picture(s()) == menu; }, "the menu as it was"));
    EXPECT_TRUE(s().running());
}

}  // namespace
}  // namespace e2e
