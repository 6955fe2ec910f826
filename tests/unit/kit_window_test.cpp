// The kit's windows cell for cell: borders, refused corners, titles, border
// texts, shadows, printing, the cursor, hiding and the round trip.
#include "maint/kit/window.h"
#include "tests/unit/kit_fixture.h"

namespace {

using KitWindowTest = KitTest;

// Opposite sides have separate entries because they can differ: HalfBlock has 0xDD on the left and
// 0xDE on the right.
struct BorderCase {
    Border border;
    uint8_t chars[8];  // top-left, top, top-right, left, right, bottom-left, bottom, bottom-right
};

TEST_F(KitWindowTest, EachBorderTypeDrawsItsCharactersAroundABlankInside) {
    const BorderCase cases[] = {
        {Border::Single, {0xDA, 0xC4, 0xBF, 0xB3, 0xB3, 0xC0, 0xC4, 0xD9}},
        {Border::Double, {0xC9, 0xCD, 0xBB, 0xBA, 0xBA, 0xC8, 0xCD, 0xBC}},
        {Border::DoubleVertical, {0xD6, 0xC4, 0xB7, 0xBA, 0xBA, 0xD3, 0xC4, 0xBD}},
        {Border::DoubleHorizontal, {0xD5, 0xCD, 0xB8, 0xB3, 0xB3, 0xD4, 0xCD, 0xBE}},
        {Border::HalfBlock, {0xDC, 0xDC, 0xDC, 0xDD, 0xDE, 0xDF, 0xDF, 0xDF}},
    };
    for (const BorderCase& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.border));
        fill_pattern();
        // The border and the inside get different attributes, so a mix-up of the two would show.
        // The pattern beneath proves that the blanks inside were drawn by the window.
        ASSERT_TRUE(
            open_window(kit, {.rows = {2, 5}, .cols = {3, 9}}, {c.border, Attr{0x1F}, Attr{0x2E}}));
        EXPECT_EQ(cell(2, 3), (Cell{c.chars[0], 0x1F}));
        for (int col = 4; col <= 8; ++col) {
            EXPECT_EQ(cell(2, col), (Cell{c.chars[1], 0x1F}));
            EXPECT_EQ(cell(5, col), (Cell{c.chars[6], 0x1F}));
        }
        EXPECT_EQ(cell(2, 9), (Cell{c.chars[2], 0x1F}));
        for (int row = 3; row <= 4; ++row) {
            EXPECT_EQ(cell(row, 3), (Cell{c.chars[3], 0x1F}));
            EXPECT_EQ(cell(row, 9), (Cell{c.chars[4], 0x1F}));
            for (int col = 4; col <= 8; ++col)
                EXPECT_EQ(cell(row, col), (Cell{' ', 0x2E}));
        }
        EXPECT_EQ(cell(5, 3), (Cell{c.chars[5], 0x1F}));
        EXPECT_EQ(cell(5, 9), (Cell{c.chars[7], 0x1F}));
        // The cursor waits on the first inside cell.
        EXPECT_EQ(display().cursor_row, 3);
        EXPECT_EQ(display().cursor_col, 4);
        close_window(kit);
    }
}

TEST_F(KitWindowTest, AWindowWithoutBorderIsAllInsideFromItsCorner) {
    fill_pattern();
    std::vector<Cell> before = snapshot();
    // With no second attribute given, the inside takes the first one, 0x1E.
    ASSERT_TRUE(open_window(kit, {.rows = {8, 18}, .cols = {0, 79}}, {Border::None, Attr{0x1E}}));
    for (int row = 8; row <= 18; ++row)
        for (int col = 0; col <= 79; ++col)
            ASSERT_EQ(cell(row, col), (Cell{' ', 0x1E}));
    // The window fills screen cells 640 to 1519. These two checks look at cells 639 and 1520, the
    // direct neighbours in screen order, so a fill that is one cell too long is caught at either
    // end.
    EXPECT_EQ(cell(7, 79), before[7 * 80 + 79]);
    EXPECT_EQ(cell(19, 0), before[19 * 80]);
    // Rows 8 to 18 give inside rows 0 to 10 and there is no border to subtract, so row 10, column
    // 79 is the last cell and row 11 is refused.
    EXPECT_TRUE(print_in_window(kit, 10, 79, "X", Attr{0x1E}));
    EXPECT_EQ(cell(18, 79).ch, 'X');
    EXPECT_FALSE(print_in_window(kit, 11, 0, "X", Attr{0x1E}));
}

TEST_F(KitWindowTest, RefusedWindowsDrawNothingAndReturnZero) {
    // The border as its number, so that numbers outside the borders can be
    // given.
    struct Corners {
        int srow, scol, erow, ecol, type;
    };
    // Types 6 and -1 are no borders, and the next two windows end before they begin. Then come
    // bordered windows of a single row or column, and two more with the end before the start. The
    // last three leave the screen, at row 25, row -1 and column 80.
    const Corners refused[] = {
        {2, 2, 6, 10, 6},   {2, 2, 6, 10, -1}, {4, 2, 3, 10, 0},  {2, 2, 6, 1, 0},
        {4, 2, 4, 10, 1},   {2, 5, 6, 5, 2},   {4, 2, 3, 2, 5},   {2, 5, 2, 4, 5},
        {20, 2, 25, 10, 0}, {-1, 0, 3, 3, 0},  {0, 70, 3, 80, 0},
    };
    fill_pattern();
    std::vector<Cell> before = snapshot();
    for (const Corners& c : refused) {
        SCOPED_TRACE(testing::Message() << c.srow << "," << c.scol << "," << c.erow << "," << c.ecol
                                        << " type " << c.type);
        EXPECT_EQ(open_window(kit, {.rows = {c.srow, c.erow}, .cols = {c.scol, c.ecol}},
                              {static_cast<Border>(c.type), Attr{0x1F}}),
                  std::nullopt);
        EXPECT_EQ(snapshot(), before);
        EXPECT_EQ(active_window(kit), nullptr);
    }
    // The smallest accepted windows: bordered with one row and column more
    // than its corner, and a single cell without border.
    EXPECT_EQ(open_window(kit, {.rows = {4, 5}, .cols = {2, 3}}, {Border::Single, Attr{0x1F}}),
              WindowHandle{1});
    // The numbers run 1 and 2 here, so the eleven refusals above used up no handle.
    EXPECT_EQ(open_window(kit, {.rows = {4, 4}, .cols = {2, 2}}, {Border::None, Attr{0x1F}}),
              WindowHandle{2});
}

TEST_F(KitWindowTest, HandlesCountTheWindowsOpened) {
    EXPECT_EQ(open_window(kit, {.rows = {1, 5}, .cols = {1, 10}}, {Border::Single, Attr{7}}),
              WindowHandle{1});
    EXPECT_EQ(open_window(kit, {.rows = {2, 6}, .cols = {2, 11}}, {Border::Single, Attr{7}}),
              WindowHandle{2});
    close_window(kit);
    // Closing window 2 does not free its number. The next window is 3, so an old handle cannot
    // come to mean a newer window.
    EXPECT_EQ(open_window(kit, {.rows = {2, 6}, .cols = {2, 11}}, {Border::Single, Attr{7}}),
              WindowHandle{3});
}

TEST_F(KitWindowTest, OpeningAndClosingWindowsRestoresEveryCell) {
    fill_pattern();
    display().cursor_row = 3;
    std::vector<Cell> before = snapshot();
    open_window(kit, {.rows = {7, 14}, .cols = {2, 21}}, {Border::Single, Attr{0x30}});
    window_title(kit, " Select one ", TitlePlace::Centre, Attr{0x3F});
    // The text has 37 characters and the window 18 inside columns, so the rest must not spill over
    // the border onto cells that closing would not restore.
    print_in_window(kit, 0, 0, "a long text that is cut at the border", Attr{0x34});
    // This window covers the first one's bottom border at row 14, columns 10 to 21. What lies
    // beneath it is therefore part of another window, and the cells come back right only if the
    // last window opened is closed first.
    open_window(kit, {.rows = {14, 19}, .cols = {10, 44}}, {Border::Single, Attr{0x4F}});
    window_shadow(kit, Attr{0x08});
    border_text(kit, " Press any key to continue ", Edge::Bottom, 4, Attr{0xC0});
    open_window(kit, {.rows = {20, 24}, .cols = {60, 79}}, {Border::None, Attr{0x21}});
    window_shadow(kit, Attr{0x08});  // the shadow falls off the screen
    EXPECT_TRUE(close_window(kit));
    EXPECT_TRUE(close_window(kit));
    EXPECT_TRUE(close_window(kit));
    EXPECT_EQ(snapshot(), before);
    // With no window left, closing reports false and leaves the screen alone.
    EXPECT_FALSE(close_window(kit));
    EXPECT_EQ(snapshot(), before);
}

TEST_F(KitWindowTest, ClosingReturnsTheScreenCursorToTheWindowBelow) {
    open_window(kit, {.rows = {1, 6}, .cols = {1, 30}}, {Border::Single, Attr{7}});
    // The window remembers this position while another one is on top. Its inside begins at row 2,
    // column 2, so inside position 2, 5 is screen row 4, column 7, where the cursor must return.
    move_window_cursor(kit, 2, 5);
    open_window(kit, {.rows = {10, 14}, .cols = {10, 40}}, {Border::Single, Attr{7}});
    EXPECT_EQ(display().cursor_row, 11);
    close_window(kit);
    EXPECT_EQ(display().cursor_row, 4);
    EXPECT_EQ(display().cursor_col, 7);
}

TEST_F(KitWindowTest, ShadowDarkensTheCellsRightAndBelowKeepingCharactersAndBlink) {
    fill_pattern();
    std::vector<Cell> before = snapshot();
    open_window(kit, {.rows = {5, 8}, .cols = {10, 20}}, {Border::Single, Attr{0x4F}});
    ASSERT_TRUE(window_shadow(kit, Attr{0x08}));
    // The shadow is two columns wide on the right, starting one row below the top, and one row
    // high beneath, starting two columns in. For this window that is columns 21 and 22 in rows 6
    // to 8, and columns 12 to 22 in row 9.
    auto shadowed = [](int row, int col) {
        return (row >= 6 && row <= 8 && (col == 21 || col == 22)) ||
               (row == 9 && col >= 12 && col <= 22);
    };
    // The loops reach past the shadow on each side, so a shadow that is too large or on the wrong
    // side is found as well.
    for (int row = 4; row <= 10; ++row) {
        for (int col = 8; col <= 24; ++col) {
            if (row >= 5 && row <= 8 && col >= 10 && col <= 20)
                continue;  // the window
            SCOPED_TRACE(testing::Message() << row << "," << col);
            // A shadowed cell keeps its character and bit 7 of its attribute, the blink bit. An
            // old 0x9E becomes 0x88 and an old 0x1E becomes 0x08.
            Cell old = before[row * 80 + col];
            if (shadowed(row, col))
                EXPECT_EQ(cell(row, col),
                          (Cell{old.ch, static_cast<uint8_t>(0x08 | (old.attr & 0x80))}));
            else
                EXPECT_EQ(cell(row, col), old);
        }
    }
    // A second shadow changes nothing; closing takes the shadow away.
    window_shadow(kit, Attr{0x70});
    EXPECT_EQ(cell(6, 21).attr, 0x08 | (before[6 * 80 + 21].attr & 0x80));
    close_window(kit);
    EXPECT_EQ(snapshot(), before);
}

TEST_F(KitWindowTest, CentredTitlesFollowTheRuleAndAreCutBetweenTheCorners) {
    struct TitleCase {
        int scol, ecol;
        const char* text;
        int start;
        std::string shown;
    };
    // With W inside columns and L characters, the start is the first inside column plus W/2 minus
    // L/2, both halves rounded down. For columns 2 to 21, W is 18 and L is 12, so 3 + 9 - 6 = 6.
    // For "ODD", W is 9 and L is 3, so 11 + 4 - 1 = 14.
    const TitleCase cases[] = {
        {2, 21, " Select one ", 6, " Select one "},   // the main menu: columns 6 to 17
        {2, 29, " Select one ", 10, " Select one "},  // the colour menu
        {10, 21, "ABCDEFGHIJ", 11, "ABCDEFGHIJ"},     // W - 2 < L: from the first cell
        {10, 17, "ABCDEFGHIJ", 11, "ABCDEF"},         // cut after W characters
        {10, 20, "ODD", 11 + 4 - 1, "ODD"},
    };
    for (const TitleCase& c : cases) {
        SCOPED_TRACE(c.text);
        clear_screen(kit, Attr{7});
        open_window(kit, {.rows = {3, 8}, .cols = {c.scol, c.ecol}}, {Border::Single, Attr{0x30}});
        EXPECT_TRUE(window_title(kit, c.text, TitlePlace::Centre, Attr{0x3F}));
        EXPECT_EQ(text(3, c.start, static_cast<int>(c.shown.size())), c.shown);
        EXPECT_EQ(attr(3, c.start), 0x3F);
        // Even a title that fills or exceeds the width must leave both corner characters in place.
        EXPECT_EQ(cell(3, c.scol).ch, 0xDA);
        EXPECT_EQ(cell(3, c.ecol).ch, 0xBF);
        // A title that starts in the first inside column has the corner on its left, so only the
        // others have a line cell there to check.
        if (c.start > c.scol + 1) {
            EXPECT_EQ(cell(3, c.start - 1), (Cell{0xC4, 0x30}));
        }
        close_window(kit);
    }
}

TEST_F(KitWindowTest, ANewTitleRedrawsTheTopBorderFirst) {
    open_window(kit, {.rows = {3, 8}, .cols = {0, 30}}, {Border::Single, Attr{0x30}});
    window_title(kit, " A long first title ", TitlePlace::Centre, Attr{0x3F});
    window_title(kit, " B ", TitlePlace::Left, Attr{0x3F});
    EXPECT_EQ(text(3, 2, 3), " B ");
    // The first title stood in columns 5 to 24 and the new one covers only 2 to 4. These cells can
    // be line again only because the border was redrawn, not because they were written over.
    for (int col = 5; col < 30; ++col)
        EXPECT_EQ(cell(3, col), (Cell{0xC4, 0x30})) << col;
    window_title(kit, "R", TitlePlace::Right, Attr{0x3F});
    // Right placement leaves one line cell, column 29, between the title and the corner in column
    // 30. Left placement leaves column 1 free in the same way.
    EXPECT_EQ(cell(3, 28).ch, 'R');
}

TEST_F(KitWindowTest, TitleOnAWindowWithoutBorderIsNotShown) {
    open_window(kit, {.rows = {3, 8}, .cols = {0, 30}}, {Border::None, Attr{0x30}});
    std::vector<Cell> before = snapshot();
    // The call reports true although nothing is drawn, so its result does not tell whether the
    // title is visible.
    EXPECT_TRUE(window_title(kit, "Title", TitlePlace::Centre, Attr{0x3F}));
    EXPECT_EQ(snapshot(), before);
}

TEST_F(KitWindowTest, PrintInWindowCutsAtTheBorderAndRefusesOutsidePositions) {
    EXPECT_FALSE(print_in_window(kit, 0, 0, "x", Attr{7}));
    open_window(kit, {.rows = {7, 14}, .cols = {2, 21}},
                {Border::Single, Attr{0x30}});  // inside 6 rows x 18 columns
    std::vector<Cell> before = snapshot();
    // Inside rows run from 0 to 5 and columns from 0 to 17, so 6 and 18 are the first values past
    // the end.
    EXPECT_FALSE(print_in_window(kit, 6, 0, "x", Attr{0x30}));
    EXPECT_FALSE(print_in_window(kit, 0, 18, "x", Attr{0x30}));
    EXPECT_FALSE(print_in_window(kit, -1, 0, "x", Attr{0x30}));
    EXPECT_EQ(snapshot(), before);
    // Columns 15 to 17 hold these three characters exactly, so this still counts as a full print.
    EXPECT_TRUE(print_in_window(kit, 5, 15, "abc", Attr{0x34}));
    EXPECT_EQ(text(13, 18, 3), "abc");
    // From column 10 only eight cells remain for nine characters. The first eight are printed and
    // the result is false, so false can mean a cut text as well as a refused position.
    EXPECT_FALSE(print_in_window(kit, 1, 10, "123456789", Attr{0x34}));
    EXPECT_EQ(text(9, 13, 8), "12345678");
    EXPECT_EQ(cell(9, 21), (Cell{0xB3, 0x30}));
    EXPECT_EQ(attr(9, 13), 0x34);
}

TEST_F(KitWindowTest, MoveWindowCursorSetsTheScreenCursorInsideOnly) {
    EXPECT_FALSE(move_window_cursor(kit, 0, 0));
    open_window(kit, {.rows = {1, 5}, .cols = {1, 36}}, {Border::Double, Attr{0x1E}});
    EXPECT_TRUE(move_window_cursor(kit, 1, 32));
    EXPECT_EQ(display().cursor_row, 3);
    EXPECT_EQ(display().cursor_col, 34);
    // The inside has rows 0 to 2 and columns 0 to 33. A refused move leaves the cursor where the
    // last good one put it.
    EXPECT_FALSE(move_window_cursor(kit, 3, 0));
    EXPECT_FALSE(move_window_cursor(kit, 0, 34));
    EXPECT_EQ(display().cursor_row, 3);
    EXPECT_EQ(display().cursor_col, 34);
}

TEST_F(KitWindowTest, BorderTextStandsOnTheBorderRowFromTheOffset) {
    EXPECT_FALSE(border_text(kit, "x", Edge::Bottom, 0, Attr{0xC0}));
    open_window(kit, {.rows = {14, 19}, .cols = {10, 44}}, {Border::Single, Attr{0x4F}});
    // The offset counts from the window's left corner, not from the first inside column: 10 + 4 =
    // 14.
    EXPECT_TRUE(border_text(kit, " Press any key to continue ", Edge::Bottom, 4, Attr{0xC0}));
    EXPECT_EQ(text(19, 14, 27), " Press any key to continue ");
    EXPECT_EQ(attr(19, 14), 0xC0);
    EXPECT_EQ(cell(19, 13), (Cell{0xC4, 0x4F}));
    EXPECT_TRUE(border_text(kit, "TOP", Edge::Top, 1, Attr{0x4F}));
    EXPECT_EQ(text(14, 11, 3), "TOP");
    // Ending on the corner column is allowed; one further is refused.
    std::vector<Cell> before = snapshot();
    // The text would run from column 41 to 45, past the corner in column 44. It is refused whole,
    // where print_in_window would cut it.
    EXPECT_FALSE(border_text(kit, "12345", Edge::Bottom, 31, Attr{0xC0}));
    EXPECT_EQ(snapshot(), before);
    EXPECT_TRUE(border_text(kit, "1234", Edge::Bottom, 31, Attr{0xC0}));
    EXPECT_EQ(cell(19, 44).ch, '4');
    open_window(kit, {.rows = {2, 4}, .cols = {2, 20}}, {Border::None, Attr{0x4F}});
    // Without a border there is no row to write on and the call reports false, unlike
    // window_title, which reports true.
    EXPECT_FALSE(border_text(kit, "x", Edge::Bottom, 1, Attr{0xC0}));
}

TEST_F(KitWindowTest, HideAndUnhideTakeTheWindowAwayAndBringItBackWithItsShadow) {
    fill_pattern();
    std::vector<Cell> before = snapshot();
    std::optional<WindowHandle> menu =
        open_window(kit, {.rows = {7, 14}, .cols = {2, 21}}, {Border::Single, Attr{0x30}});
    print_in_window(kit, 2, 1, "bar", Attr{0x4F});
    window_shadow(kit, Attr{0x08});
    std::vector<Cell> shown = snapshot();
    EXPECT_EQ(hide_window(kit), menu);
    EXPECT_EQ(snapshot(), before);
    EXPECT_EQ(active_window(kit), nullptr);
    // A hidden window no longer counts as open, so there is nothing for a second call to hide.
    EXPECT_EQ(hide_window(kit), std::nullopt);
    // A window opened meanwhile stays where it is.
    std::optional<WindowHandle> other =
        open_window(kit, {.rows = {1, 5}, .cols = {40, 60}}, {Border::Single, Attr{0x1E}});
    std::vector<Cell> with_other = snapshot();
    EXPECT_FALSE(unhide_window(kit, *other));  // open, not hidden
    EXPECT_FALSE(unhide_window(kit, WindowHandle{9}));
    EXPECT_EQ(snapshot(), with_other);
    EXPECT_TRUE(unhide_window(kit, *menu));
    // The window comes back as the active one, on top of the window opened while it was hidden.
    EXPECT_EQ(active_window(kit)->handle, *menu);
    // This area holds the menu and its shadow, which reaches column 23 and row 15, but stays clear
    // of the other window, which starts at column 40.
    for (int row = 6; row <= 16; ++row)
        for (int col = 0; col <= 25; ++col)
            ASSERT_EQ(cell(row, col), shown[row * 80 + col]) << row << "," << col;
    EXPECT_FALSE(unhide_window(kit, *menu));  // no longer hidden
    close_window(kit);
    EXPECT_EQ(snapshot(), with_other);
}

TEST_F(KitWindowTest, UnhideByHandleTakesThatWindowFromTheHiddenStack) {
    clear_screen(kit, Attr{7});
    std::optional<WindowHandle> first =
        open_window(kit, {.rows = {1, 4}, .cols = {1, 10}}, {Border::Single, Attr{0x1E}});
    print_in_window(kit, 0, 0, "one", Attr{0x1E});
    hide_window(kit);
    std::optional<WindowHandle> second =
        open_window(kit, {.rows = {10, 13}, .cols = {1, 10}}, {Border::Single, Attr{0x1E}});
    print_in_window(kit, 0, 0, "two", Attr{0x1E});
    hide_window(kit);
    // The second window was hidden last, so the first is not the most recent one. Its handle must
    // pick it out, and the second must stay hidden until its own turn.
    EXPECT_TRUE(unhide_window(kit, *first));
    EXPECT_EQ(text(2, 2, 3), "one");
    EXPECT_EQ(text(11, 2, 3), "   ");
    EXPECT_TRUE(unhide_window(kit, *second));
    EXPECT_EQ(text(11, 2, 3), "two");
}

TEST_F(KitWindowTest, MonochromeMappingOfAttributesInModeSeven) {
    start(kMonoVideoMode);
    struct MapCase {
        uint8_t given, shown;
    };
    // In these cases backgrounds 2, 3, 6 and 7 become reverse video, 0x70, whatever the
    // foreground. Backgrounds 0, 1 and 4 become 0x07, or 0x0F for a bright foreground such as
    // 0x0E; foreground 8 counts as plain. Bit 7 is carried over, so 0xC0 gives 0x87.
    const MapCase cases[] = {
        {0x30, 0x70}, {0x3F, 0x70}, {0x21, 0x70}, {0x6E, 0x70}, {0x70, 0x70},
        {0xF0, 0xF0}, {0x1E, 0x0F}, {0x4F, 0x0F}, {0x07, 0x07}, {0x01, 0x07},
        {0x08, 0x07}, {0x00, 0x07}, {0xC0, 0x87}, {0x4C, 0x0F}, {0x98, 0x87},
    };
    for (const MapCase& c : cases)
        EXPECT_EQ(kit_map_attr(kit, Attr{c.given}), c.shown) << int(c.given);
    // Reversing swaps the three foreground bits with the three background bits and keeps bits 3
    // and 7 in place. So 0x0F becomes 0x78, still bright, and 0x87 becomes 0xF0, still blinking.
    EXPECT_EQ(kit_reverse_attr(0x70), 0x07);
    EXPECT_EQ(kit_reverse_attr(0x0F), 0x78);
    EXPECT_EQ(kit_reverse_attr(0x87), 0xF0);
    open_window(kit, {.rows = {2, 5}, .cols = {2, 10}}, {Border::Single, Attr{0x30}, Attr{0x1E}});
    // The border and inside attributes are mapped separately as the window is drawn: 0x30 to 0x70
    // and 0x1E to 0x0F.
    EXPECT_EQ(attr(2, 2), 0x70);
    EXPECT_EQ(attr(3, 3), 0x0F);
    clear_screen(kit, Attr{0x1E});
    EXPECT_EQ(attr(24, 79), 0x0F);
}

TEST_F(KitWindowTest, ColourScreenKeepsAttributesAndClearScreenKeepsWindowsOpen) {
    EXPECT_EQ(kit_map_attr(kit, Attr{0x30}), 0x30);
    open_window(kit, {.rows = {2, 5}, .cols = {2, 10}}, {Border::Single, Attr{0x30}});
    // The cursor is moved away from row 0 first, so the check below shows that clearing brings it
    // home.
    display().cursor_row = 9;
    clear_screen(kit, Attr{7});
    for (int i = 0; i < kScreenCells; ++i)
        ASSERT_EQ(display().cells[i], (Cell{' ', 7}));
    EXPECT_EQ(display().cursor_row, 0);
    EXPECT_EQ(display().cursor_col, 0);
    // Clearing wipes the window's cells but does not close it, so it is still the active window.
    EXPECT_NE(active_window(kit), nullptr);
}

}  // namespace
