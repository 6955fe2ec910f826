// F1 at Parvelin's menu against the fakes: the keys box cell for cell, the
// lines of keys the settings turn off left out, the clock running under it,
// the blanker held, and the menu back exactly after the key that closes it;
// and the help hint on the bottom line.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "shell/menu_keys.h"
#include "tests/unit/shell_fixture.h"

namespace {

// The screen without its clock, which ticks, one string a row of characters
// and attributes.
std::vector<std::string> cells_without_clock(const DisplayMemory& d) {
    std::vector<std::string> rows;
    for (int r = 0; r < kScreenRows; ++r) {
        std::string row;
        for (int c = 0; c < kScreenCols; ++c) {
            const bool clock = r == 0 && c >= 69 && c < 77;
            const Cell cell = display_cell(d, r, c);
            row += clock ? std::string("..") : std::string{char(cell.ch), char(cell.attr)};
        }
        rows.push_back(row);
    }
    return rows;
}

class MenuHelp : public ShellFixture {
  protected:
    void SetUp() override { set_file(numbered_entries(3)); }
    // The rows of the box's inside from row 7 on, as far as they hold text.
    std::vector<std::string> box_lines() { return screen_lines(d, 7, 18, 18, 46); }
};

TEST_F(MenuHelp, F1ShowsTheKeysBoxAndAnyKeyPutsTheMenuBack) {
    std::vector<std::string> menu;
    std::vector<std::string> with_box;
    std::vector<std::string> lines;
    std::string clock_under_box;
    uint8_t cursor_under_box = 0;
    fm.console.max_wait_seconds = 10;
    fm.console.type({keys::Down, keys::F1});
    fm.console.type_at(fm.clock.seconds + 3, '1');
    fm.console.on_take = [&](KeyCode k) {
        if (k == keys::F1) {
            menu = cells_without_clock(d);
        } else if (k == '1') {
            with_box = cells_without_clock(d);
            lines = box_lines();
            clock_under_box = text(0, 69, 8);
            cursor_under_box = d.cursor_start;
        }
    };
    EXPECT_EQ(run(), -1);
    EXPECT_TRUE(fm.dos.runs.empty()) << "the key that closes the box starts nothing";
    EXPECT_EQ(cells_without_clock(d), menu) << "the menu is back cell for cell";
    EXPECT_EQ(s.selection, 1);

    // The frame: double border in 70h, the texts centred in its borders.
    const std::vector<std::string> expected = {
        "Up, Down, Space   move the highlight",
        "PgUp, PgDn        previous, next page",
        "Home, End         first, last page",
        "Enter             start the highlighted",
        "                  program",
        "1 to 5            start that program",
        "Ins               change this menu",
        "F10               print the order form",
        "Ctrl-L            repaint the screen",
        "Esc               leave",
        "F1                this help",
    };
    EXPECT_EQ(lines, expected);
    ASSERT_EQ(with_box.size(), 25u);
    auto ch = [&](int r, int c) { return static_cast<uint8_t>(with_box[r][2 * c]); };
    auto at = [&](int r, int c) { return static_cast<uint8_t>(with_box[r][2 * c + 1]); };
    EXPECT_EQ(ch(5, 15), 0xC9);
    EXPECT_EQ(ch(5, 64), 0xBB);
    EXPECT_EQ(ch(19, 15), 0xC8);
    EXPECT_EQ(ch(19, 64), 0xBC);
    EXPECT_EQ(ch(5, 36), 0xCD);
    EXPECT_EQ(ch(19, 31), 0xCD);
    EXPECT_EQ(ch(12, 15), 0xBA);
    EXPECT_EQ(ch(12, 64), 0xBA);
    std::string top, bottom;
    for (int c = 37; c < 43; ++c)
        top += static_cast<char>(ch(5, c));
    for (int c = 32; c < 47; ++c)
        bottom += static_cast<char>(ch(19, c));
    EXPECT_EQ(top, " Keys ");
    EXPECT_EQ(bottom, " Press any key ");
    for (int r = 5; r <= 19; ++r)
        for (int c = 15; c <= 64; ++c)
            ASSERT_EQ(at(r, c), 0x70) << r << "," << c;
    EXPECT_EQ(ch(6, 20), ' ');
    EXPECT_EQ(ch(18, 20), ' ');
    EXPECT_EQ(at(4, 15), 0x10) << "nothing outside the box";
    EXPECT_EQ(at(20, 64), 0x10);
    EXPECT_EQ(clock_under_box, " 9:07:06") << "the clock runs on under the box";
    EXPECT_TRUE(cursor_under_box & kCursorHiddenBit);
}

// A key not allowed has no line; the others move up.
TEST_F(MenuHelp, LinesOfKeysNotAllowedAreLeftOut) {
    struct Case {
        bool maintenance, order_form, leave;
        std::vector<std::string> keys;  // the first word of each line after "1 to 5"
    };
    const std::vector<Case> cases = {
        {true, true, true, {"Ins", "F10", "Ctrl-L", "Esc", "F1"}},
        {false, true, true, {"F10", "Ctrl-L", "Esc", "F1"}},
        {true, false, true, {"Ins", "Ctrl-L", "Esc", "F1"}},
        {true, true, false, {"Ins", "F10", "Ctrl-L", "F1"}},
        {false, false, false, {"Ctrl-L", "F1"}},
    };
    for (const Case& c : cases) {
        Settings::Allow allow;
        allow.maintenance = c.maintenance;
        allow.order_form = c.order_form;
        allow.leave = c.leave;
        std::vector<std::string> keys;
        const std::vector<KeyHelpLine> lines = menu_help_lines(allow);
        ASSERT_GE(lines.size(), 5u);
        for (size_t i = 5; i < lines.size(); ++i)
            keys.emplace_back(lines[i].keys);
        EXPECT_EQ(keys, c.keys);
    }
    s.settings.allow.maintenance = false;
    std::vector<std::string> shown;
    fm.console.type({keys::F1, 'x'});
    fm.console.on_take = [&](KeyCode k) {
        if (k == 'x')
            shown = box_lines();
    };
    run();
    ASSERT_EQ(shown.size(), 10u);
    EXPECT_EQ(shown[6], "F10               print the order form");
    EXPECT_EQ(text(17, 18, 20), std::string(20, ' '));
}

// With every key allowed the box is at its longest, and must fit its frame.
TEST_F(MenuHelp, TheLongestBoxFitsItsFrame) {
    EXPECT_LE(keys_help_rows(menu_help_lines(Settings::Allow{})).size(), kKeyHelpMaxLines);
}

// The blanker waits while the box shows, and its minute counts from the box's
// closing; ? and h open no box.
TEST_F(MenuHelp, BlankerIsHeldWhileTheBoxShows) {
    const int32_t start = fm.clock.seconds;
    int32_t blanked_at = -1;
    bool blanked_under_box = false;
    fm.console.on_wait = [&] {
        const bool blank = text(2, 22, 36) == "Press any key to return to Parvelin.";
        if (blank && blanked_at < 0)
            blanked_at = fm.clock.seconds - start;
        if (blank && fm.clock.seconds - start < 100)
            blanked_under_box = true;
    };
    fm.console.type({keys::F1});
    fm.console.type_at(start + 100, 'x');  // closes the box after 100 seconds
    fm.console.type_at(start + 300, keys::Down);
    fm.console.max_wait_seconds = 400;
    run();
    EXPECT_FALSE(blanked_under_box);
    EXPECT_EQ(blanked_at, 100 + 62);

    for (KeyCode k : {KeyCode{'?'}, KeyCode{'h'}}) {
        FakeMachine other;
        other.console.max_wait_seconds = 0;
        other.files.files[other.machine.menu_list_path] = encode_menu_list(numbered_entries(3));
        other.console.type({k, 'x'});
        std::string inside;
        other.console.on_take = [&](KeyCode key) {
            if (key == 'x')
                inside = screen_text(other.machine.display, 7, 18, 15);
        };
        ShellState state;
        try {
            run_shell(state, other.machine);
        } catch (const ScriptExhausted&) {
        }
        EXPECT_EQ(inside, std::string(15, ' ')) << "key " << k;
    }
}

TEST_F(MenuHelp, HelpHintOnTheBottomLineWhenAskedFor) {
    run();
    EXPECT_EQ(text(24, 70, 9), std::string(9, ' '));
    s.settings.screen.help_hint = true;
    run();
    EXPECT_EQ(text(24, 70, 9), "F1 = Help");
    EXPECT_EQ(attr(24, 70), 0x1A);
    EXPECT_EQ(attr(24, 78), 0x1A);
    EXPECT_EQ(attr(24, 79), 0x10);
}

}  // namespace
