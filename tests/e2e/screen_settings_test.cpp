// The [screen] and [programs] settings in the real programs, from a settings
// file in a real pseudo-terminal: the pause after a program that failed
// under "on-failure" and none after one that did not; the screen centred in
// a larger terminal, following a resize, in both programs, also at the
// sizes one row or column larger; the screen a program starts on, cleared or
// not; the cursor on the highlighted line; the clock's hours under faketime;
// the help hint and F1's box under the settings.
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <vector>

#include "tests/e2e/menu_fixture.h"
#include "tests/e2e/pty_screen.h"

namespace e2e {
namespace {

class ScreenSettings : public ::testing::Test {
  protected:
    TempHome home;
    std::optional<PtyScreen> screen;

    // Writes the user's settings file.
    void write_settings(const std::string& text) {
        const std::string dir = home.path() + "/.config/vantrelo";
        std::filesystem::create_directories(dir);
        std::ofstream(dir + "/settings.toml") << text;
    }
    // Options that run Parvelin on the menu of the pages, with drive T: on
    // the test helpers.
    PtyOptions parvelin_on(const std::vector<FixturePage>& pages) {
        home.write_menu(menu_file_bytes({1, 14, 15, 4, 11, 10, 12}, pages));
        PtyOptions o = home.options_for(kParvelinPath);
        o.env["VANTRELO_DRIVE_T"] = TEST_HELPERS_DIR;
        o.env["XDG_CONFIG_HOME"] = home.path() + "/.config";
        o.env["XDG_CONFIG_DIRS"] = home.path() + "/no-system-settings";
        return o;
    }
    PtyScreen& s() { return *screen; }
};

TEST_F(ScreenSettings, PauseAfterAProgramThatFailedOnly) {
    write_settings("[programs]\npause = \"on-failure\"\n");
    PtyOptions o = parvelin_on({{{"Fails", "T:\\RECORD_ARGS.EXE"}, {"Succeeds", "Z:\\BIN\\TRUE"}}});
    o.env["RECORD_ARGS_EXIT"] = "3";
    o.env["RECORD_ARGS_FILE"] = home.path() + "/record";
    screen.emplace(o);
    ASSERT_TRUE(s().wait_for_text(4, 30, "Fails"));
    const std::vector<std::string> menu = menu_picture(s());

    s().send(key::Enter);
    const std::string line = "Program ended with status 3. Press any key to return to the menu.";
    ASSERT_TRUE(s().wait_until([&] { return s().find(line).has_value(); }, "the pause's line"));
    const Position at = *s().find(line);
    EXPECT_EQ(at.col, 0) << "on a line of its own";
    const ScreenCell first = s().cell(at.row, 0);
    EXPECT_EQ(first.fg, 7) << first.describe();
    EXPECT_EQ(first.bg, 0) << "the terminal's own colours: " << first.describe();
    s().pump(Millis(300));
    EXPECT_TRUE(s().find(line).has_value()) << "it waits for a key";

    // The key is thrown away: Down does not move the highlight.
    s().send(key::Down);
    ASSERT_TRUE(
        s().wait_until([&] { return menu_picture(s()) == menu; }, "the menu back as it was"));

    // A program that ended with status 0 brings the menu back at once.
    s().send("2");
    s().pump(Millis(500));
    EXPECT_FALSE(s().find("Program ended").has_value()) << s().dump();
    EXPECT_EQ(menu_picture(s()), menu);
    s().send(key::Esc);
    EXPECT_EQ(s().wait_exit(), ExitStatus::exited(1));
}

// A closed terminal at the pause ends Parvelin as at any other wait.
TEST_F(ScreenSettings, HangUpAtThePauseEndsTheProgram) {
    write_settings("[programs]\npause = \"always\"\n");
    screen.emplace(parvelin_on({{{"Succeeds", "Z:\\BIN\\TRUE"}}}));
    ASSERT_TRUE(s().wait_for_text(4, 30, "Succeeds"));
    s().send(key::Enter);
    ASSERT_TRUE(s().wait_until(
        [&] { return s().find("Program ended. Press any key to return to the menu.").has_value(); },
        "the pause's line"));
    s().hangup();
    EXPECT_EQ(s().wait_exit(), ExitStatus::exited(1));
}

// The clock at 20:44 under faketime, on either clock: the hours 0 to 23 or
// 1 to 12, right-aligned in the label's eight cells at column 69.
TEST_F(ScreenSettings, TheClockShowsTheHoursTheSettingsChoose) {
    if (access("/usr/bin/faketime", X_OK) != 0)
        GTEST_SKIP() << "faketime is missing: no clock to set for the program alone";
    const struct {
        const char* settings;
        const char* label;  // hours and minutes, the seconds running on
    } cases[] = {{"[screen]\nclock = \"24-hour\"\n", "20:44:"}, {"", " 8:44:"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.settings);
        write_settings(c.settings);
        PtyOptions o = parvelin_on({{{"Editor", "Z:\\BIN\\TRUE"}}});
        o.argv = {"/usr/bin/faketime", "-f", "@2030-05-17 20:44:10", kParvelinPath};
        o.env["TZ"] = "UTC";
        // The sanitizers' runtime must come first, and libfaketime is preloaded before it.
        const char* asan = std::getenv("ASAN_OPTIONS");
        o.env["ASAN_OPTIONS"] = std::string(asan ? asan : "") + ":verify_asan_link_order=0";
        screen.emplace(o);
        ASSERT_TRUE(s().wait_for_text(4, 30, "Editor"));
        ASSERT_TRUE(s().wait_for_text(0, 69, c.label));
        EXPECT_EQ(s().text(0, 66, 3), "   ") << "nothing before the label";
        EXPECT_EQ(s().cell(0, 70).attribute(), 0x1A);
        s().send(key::Esc);
        EXPECT_EQ(s().wait_exit(), ExitStatus::exited(1));
    }
}

// Each program starts on the screen the settings give it, as a helper that
// asks the terminal where its cursor is and marks the place finds it:
// cleared in the terminal's own colours with the cursor at the top left, or
// the menu left under it; the menu comes back whole after it either way.
TEST_F(ScreenSettings, ClearScreenGivesEachProgramACleanScreen) {
    for (bool cleared : {true, false}) {
        SCOPED_TRACE(cleared ? "clear_screen = true" : "clear_screen = false");
        write_settings(cleared ? "[programs]\nclear_screen = true\n" : "");
        PtyOptions o = parvelin_on({{{"Shell", "T:\\RECORD_SCREEN.EXE"}}});
        const std::string record = home.path() + "/record";
        o.env["RECORD_SCREEN_FILE"] = record;
        screen.emplace(o);
        ASSERT_TRUE(s().wait_for_text(4, 30, "Shell"));
        const std::vector<std::string> menu = menu_picture(s());
        for (int start = 0; start < 2; ++start) {
            std::filesystem::remove(record);
            s().send(key::Enter);
            ASSERT_TRUE(s().wait_until([&] { return s().find("record_screen").has_value(); },
                                       "the helper's mark"));
            ASSERT_TRUE(s().wait_until([&] { return !lines_of(record).empty(); }, "its record"));
            EXPECT_EQ(lines_of(record), std::vector<std::string>{"1;1"}) << "the cursor it found";
            if (cleared) {
                std::vector<std::string> blank;
                for (int row = 0; row < 25; ++row)
                    for (int col = row == 0 ? 13 : 0; col < 80; ++col)
                        if (const ScreenCell c = s().cell(row, col);
                            c.ch != " " || !c.default_colours)
                            blank.push_back(std::to_string(row) + "," + std::to_string(col) + ": " +
                                            c.describe());
                EXPECT_EQ(blank, std::vector<std::string>{}) << s().dump();
                EXPECT_TRUE(s().cell(0, 0).default_colours) << s().cell(0, 0).describe();
            } else {
                EXPECT_EQ(s().text(0, 35, 8), "Parvelin") << "the menu under the program";
                EXPECT_EQ(s().text(4, 30, 5), "Shell");
            }
            s().send("x");  // ends the helper
            ASSERT_TRUE(s().wait_until([&] { return menu_picture(s()) == menu; },
                                       "the menu back as it was"));
        }
        s().send(key::Esc);
        EXPECT_EQ(s().wait_exit(), ExitStatus::exited(1));
    }
}

// The help hint on the bottom line, and F1's box without the line of a key
// the settings turn off.
TEST_F(ScreenSettings, HelpHintAndTheKeysBoxFollowTheSettings) {
    write_settings("[screen]\nhelp_hint = true\n[allow]\nmaintenance = false\n");
    screen.emplace(parvelin_on({{{"Editor", "Z:\\BIN\\TRUE"}}}));
    ASSERT_TRUE(s().wait_for_text(4, 30, "Editor"));
    EXPECT_EQ(s().text(24, 70, 9), "F1 = Help");
    EXPECT_EQ(s().cell(24, 70).attribute(), 0x1A);
    s().press(Key::F1);
    ASSERT_TRUE(s().wait_for_text(5, 37, " Keys "));
    EXPECT_EQ(s().text(13, 18, 38), "F10               print the order form");
    EXPECT_EQ(s().text(16, 18, 27), "F1                this help");
    s().send(key::Esc);  // closes the box, and is thrown away
    ASSERT_TRUE(s().wait_until([&] { return s().text(5, 37, 6) != " Keys "; }, "the box closed"));
    EXPECT_TRUE(s().running());
    s().send(key::Esc);
    EXPECT_EQ(s().wait_exit(), ExitStatus::exited(1));
}

// True when every cell outside the screen of `rows` rows at the origin is
// a blank in the terminal's own colours.
bool margins_blank(PtyScreen& s, int top, int left, int rows = 25) {
    for (int row = 0; row < s.rows(); ++row)
        for (int col = 0; col < s.cols(); ++col) {
            if (row >= top && row < top + rows && col >= left && col < left + 80)
                continue;
            const ScreenCell c = s.cell(row, col);
            if (c.ch != " " || c.bg != 0 || c.reverse)
                return false;
        }
    return true;
}

TEST_F(ScreenSettings, CentredInALargerTerminalAndAfterAResize) {
    write_settings("[screen]\nposition = \"centre\"\n");
    const std::vector<FixturePage> pages = {
        {{"Editor", "Z:\\BIN\\TRUE"}, {"Mail", "Z:\\BIN\\TRUE"}}};
    // The screen at the top left of a terminal of its own size, to compare with.
    PtyOptions plain = parvelin_on(pages);
    plain.env["XDG_CONFIG_HOME"] = home.path() + "/no-settings";
    screen.emplace(plain);
    ASSERT_TRUE(s().wait_for_text(4, 30, "Editor"));
    const std::vector<std::string> menu = menu_picture(s());
    screen.reset();

    PtyOptions o = parvelin_on(pages);
    o.rows = 31;
    o.cols = 100;
    screen.emplace(o);
    ASSERT_TRUE(s().wait_for_text(7, 40, "Editor"));
    EXPECT_EQ(s().text(3, 45, 8), "Parvelin");
    EXPECT_EQ(screen_picture(s(), 25, 69, {3, 10}), menu)
        << "the same screen, three rows down and ten columns in";
    EXPECT_TRUE(margins_blank(s(), 3, 10)) << s().dump();
    s().send(key::Down);
    ASSERT_TRUE(s().wait_for_text(9, 34, "=>"));

    s().resize(41, 121);
    ASSERT_TRUE(s().wait_for_text(8, 55, "Parvelin"));
    ASSERT_TRUE(s().wait_for_text(14, 44, "=> 2. Mail"));
    EXPECT_TRUE(margins_blank(s(), 8, 20)) << s().dump();
    s().resize(25, 80);
    ASSERT_TRUE(s().wait_for_text(0, 35, "Parvelin"));
    ASSERT_TRUE(s().wait_for_text(6, 24, "=> 2. Mail"));
    s().send(key::Esc);
    EXPECT_EQ(s().wait_exit(), ExitStatus::exited(1));

    // Kestravo too: its main menu set in by the same offset.
    PtyOptions k = parvelin_on(pages);
    k.argv = {kKestravoPath};
    k.rows = 31;
    k.cols = 100;
    screen.emplace(k);
    ASSERT_TRUE(s().wait_for_text(11, 14, "Add program"));
    EXPECT_TRUE(margins_blank(s(), 3, 10)) << s().dump();
    s().send("q");
    EXPECT_EQ(s().wait_exit(), ExitStatus::exited(1));
}

// Centred at every size above the screen's, also where an offset is 0: the
// screen at (H - 25) / 2 and (W - 80) / 2 ((H - 24) / 2 at 24 rows, without
// its row 1), the cells around it blank in the terminal's own colours.
TEST_F(ScreenSettings, CentredAtEverySizeAboveTheScreen) {
    write_settings("[screen]\nposition = \"centre\"\n");
    const std::vector<FixturePage> pages = {{{"Editor", "Z:\\BIN\\TRUE"}}};
    PtyOptions plain = parvelin_on(pages);
    plain.env["XDG_CONFIG_HOME"] = home.path() + "/no-settings";
    screen.emplace(plain);
    ASSERT_TRUE(s().wait_for_text(4, 30, "Editor"));
    const std::vector<std::string> menu = menu_picture(s());
    std::vector<std::string> menu_without_row_1 = menu;
    menu_without_row_1.erase(menu_without_row_1.begin() + 1);
    struct Case {
        int rows, cols, top, left;
    };
    for (const Case c : {Case{25, 81, 0, 0}, Case{26, 80, 0, 0}, Case{26, 81, 0, 0},
                         Case{27, 83, 1, 1}, Case{24, 100, 0, 10}}) {
        const std::string size = std::to_string(c.cols) + " x " + std::to_string(c.rows);
        PtyOptions o = parvelin_on(pages);
        o.rows = c.rows;
        o.cols = c.cols;
        screen.emplace(o);
        const int shown = std::min(c.rows, 25);
        ASSERT_TRUE(s().wait_for_text(c.top + 0, c.left + 35, "Parvelin")) << size;
        ASSERT_TRUE(s().wait_for_text(c.top + (shown == 25 ? 4 : 3), c.left + 30, "Editor"))
            << size;
        EXPECT_EQ(screen_picture(s(), shown, 69, {c.top, c.left}),
                  shown == 25 ? menu : menu_without_row_1)
            << size;
        EXPECT_TRUE(margins_blank(s(), c.top, c.left, shown)) << size << "\n" << s().dump();
        s().send(key::Esc);
        EXPECT_EQ(s().wait_exit(), ExitStatus::exited(1)) << size;
    }
}

TEST_F(ScreenSettings, CursorOnTheHighlightedLine) {
    write_settings("[screen]\ncursor_on_selection = true\n");
    screen.emplace(parvelin_on({{{"Editor", "Z:\\BIN\\TRUE"}, {"Mail", "Z:\\BIN\\TRUE"}}}));
    ASSERT_TRUE(s().wait_for_text(4, 30, "Editor"));
    auto cursor_at = [&](int row, int col) {
        return s().wait_until(
            [&] {
                const CursorState c = s().cursor();
                return c.visible && c.row == row && c.col == col;
            },
            "the cursor shown at " + std::to_string(row) + "," + std::to_string(col));
    };
    ASSERT_TRUE(cursor_at(4, 26));
    s().send(key::Down);
    ASSERT_TRUE(cursor_at(6, 26));
    s().pump(Millis(1200));
    EXPECT_TRUE(cursor_at(6, 26)) << "the clock's ticks leave it there";
    s().send(key::Down);
    ASSERT_TRUE(cursor_at(4, 26));
    s().send(key::Esc);
    EXPECT_EQ(s().wait_exit(), ExitStatus::exited(1));
}

}  // namespace
}  // namespace e2e
