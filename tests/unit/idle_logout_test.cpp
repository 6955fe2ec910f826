// The idle logout against the fakes: its box cell for cell, the countdown
// once a second to "1 second" over the fake clock, the key that closes it
// and is thrown away, the cursor on its text; at the menu after the
// minutes, over the blank screen and under F1, never while a program runs;
// a key that keeps the session and the minutes counted again; and the end
// with status 1 and its line, also where Esc may not leave.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "shell/logout_box.h"
#include "tests/unit/shell_fixture.h"

namespace {

constexpr KeyCode kX = 0x2D78;  // 'x'

// Every cell of the screen, for comparing two moments.
std::vector<Cell> cells_of(const DisplayMemory& d) {
    return std::vector<Cell>(std::begin(d.cells), std::end(d.cells));
}

class IdleLogoutTest : public ShellFixture {
  protected:
    void SetUp() override { set_file(numbered_entries(3)); }
    // The box's first line as the screen shows it.
    std::string box_text() { return text(14, 8, 32); }
    bool box_shown() { return box_text().starts_with("This session ends in"); }
};

TEST_F(IdleLogoutTest, TheBoxCellForCellOverTheMenu) {
    s.list = numbered_entries(3);
    show_menu();
    const std::vector<Cell> menu = cells_of(d);
    std::vector<Cell> shown;
    uint8_t cursor = 0;
    fm.console.sleeps = true;
    fm.console.max_wait_seconds = 10;
    fm.console.on_wait = [&] {
        if (shown.empty()) {
            shown = cells_of(d);
            cursor = d.cursor_start;
        }
    };
    fm.console.type_at(fm.clock.seconds + 5, kX);
    EXPECT_TRUE(show_logout_box(s));
    ASSERT_EQ(shown.size(), menu.size());
    const std::string text = "This session ends in 60 seconds.";
    const std::string prompt = "Press any key to stay.";
    for (int r = 0; r < kScreenRows; ++r) {
        for (int c = 0; c < kScreenCols; ++c) {
            const Cell got = shown[r * kScreenCols + c];
            Cell want = menu[r * kScreenCols + c];
            if (r >= 12 && r <= 16 && c >= 5 && c <= 46) {
                want = {' ', 0x4F};
                if (r == 12 || r == 16)
                    want.ch = 0xCD;
                if (c == 5 || c == 46)
                    want.ch = r == 12   ? (c == 5 ? 0xC9 : 0xBB)
                              : r == 16 ? (c == 5 ? 0xC8 : 0xBC)
                                        : 0xBA;
                if (r == 14 && c >= 8 && c < 8 + static_cast<int>(text.size()))
                    want.ch = static_cast<uint8_t>(text[c - 8]);
                // The prompt centred in a gap of the bottom border, blinking
                // black on red.
                if (r == 16 && (c == 14 || c == 15 + static_cast<int>(prompt.size())))
                    want.ch = ' ';
                if (r == 16 && c >= 15 && c < 15 + static_cast<int>(prompt.size()))
                    want = {static_cast<uint8_t>(prompt[c - 15]), 0xC0};
            }
            ASSERT_EQ(got, want) << "cell " << r << "," << c << ": " << int(got.ch) << "/"
                                 << int(got.attr);
        }
    }
    EXPECT_TRUE(cursor & kCursorHiddenBit);
}

TEST_F(IdleLogoutTest, CountsDownOnceASecondToOneSecond) {
    show_menu();
    fm.console.sleeps = true;
    fm.console.max_wait_seconds = 100;
    const int32_t start = fm.clock.seconds;
    std::vector<int32_t> woken;
    std::vector<std::string> texts;
    fm.console.on_wait = [&] {
        woken.push_back(fm.clock.seconds - start);
        texts.push_back(box_text());
    };
    EXPECT_FALSE(show_logout_box(s));
    // One wake-up a second, each seeing the count drawn the second before.
    ASSERT_EQ(woken.size(), 60u);
    for (size_t i = 0; i < woken.size(); ++i)
        EXPECT_EQ(woken[i], static_cast<int32_t>(i) + 1);
    EXPECT_EQ(texts.front(), "This session ends in 60 seconds.");
    EXPECT_EQ(texts[1], "This session ends in 59 seconds.");
    EXPECT_EQ(texts[50], "This session ends in 10 seconds.");
    EXPECT_EQ(texts[51], "This session ends in 9 seconds. ");
    EXPECT_EQ(texts[58], "This session ends in 2 seconds. ");
    EXPECT_EQ(texts.back(), "This session ends in 1 second.  ");
    EXPECT_EQ(fm.clock.seconds - start, kLogoutWarningSeconds);
}

TEST_F(IdleLogoutTest, AKeyClosesItWholeAndTheCursorStandsOnItsText) {
    s.settings.screen.cursor_on_selection = true;
    show_menu();
    fm.console.max_wait_seconds = 10;
    bool cursor_on_text = false;
    fm.console.on_wait = [&] {
        cursor_on_text =
            d.cursor_row == 14 && d.cursor_col == 8 && !(d.cursor_start & kCursorHiddenBit);
    };
    // A key without a character is taken whole: nothing of it is left.
    fm.console.type_at(fm.clock.seconds + 3, keys::F5);
    EXPECT_TRUE(show_logout_box(s));
    EXPECT_TRUE(cursor_on_text);
    EXPECT_TRUE(fm.console.script.empty());
    EXPECT_FALSE(key_waiting_until(fm.console, fm.clock.seconds));
}

// When the box comes up and what a key there leaves, over the menu and
// over the blank screen.
TEST_F(IdleLogoutTest, AfterTheMinutesWithoutAKeyAndAKeyThereKeepsTheSession) {
    const struct {
        const char* what;
        int minutes;
        bool blanked_under;  // the box comes over the blank screen
    } cases[] = {{"at the menu", 1, false}, {"over the blank screen", 3, true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        FakeMachine machine;
        machine.files.files[machine.machine.menu_list_path] = encode_menu_list(numbered_entries(3));
        ShellState state;
        state.settings.screen.logout_after_minutes = c.minutes;
        DisplayMemory& screen = machine.machine.display;
        const int32_t start = machine.clock.seconds;
        const int32_t period = 60 * c.minutes;
        std::vector<int32_t> boxes;  // seconds from the start at which a box first shows
        bool was_shown = false;
        bool blank_under = false;
        machine.console.on_wait = [&] {
            const bool shown = screen_text(screen, 14, 8, 20) == "This session ends in";
            if (shown && !was_shown) {
                boxes.push_back(machine.clock.seconds - start);
                blank_under = display_cell(screen, 4, 27).ch == ' ';
            }
            was_shown = shown;
        };
        std::vector<Cell> menu, after_key;
        std::string clock_label, clock_time;
        machine.console.on_take = [&](KeyCode k) {
            if (k != keys::Down)
                return;
            after_key = cells_of(screen);
            clock_label = screen_text(screen, 0, 69, 8);
            const TimeOfDay t = machine.clock.time;
            char shown[32];
            std::snprintf(shown, sizeof shown, "%2d:%02d:%02d", t.hour, t.minute, t.second);
            clock_time = shown;
        };
        // A key in the first box's tenth second, then Down after a while.
        machine.console.type_at(start + period + 10, kX);
        machine.console.type_at(start + period + 30, keys::Down);
        machine.console.max_wait_seconds = 3 * period + 100;
        // The second box runs out and ends the session.
        EXPECT_THROW(run_shell(state, machine.machine), ProgramEnded);
        // The session ran on: a second box, the minutes counted from the key.
        ASSERT_EQ(boxes.size(), 2u);
        EXPECT_EQ(boxes[0], period + 1);
        EXPECT_EQ(boxes[1], period + 30 + period + 1);
        EXPECT_EQ(blank_under, c.blanked_under);
        // The key that closed the box did nothing else: the menu was back,
        // and Down was the next key to act.
        ASSERT_FALSE(after_key.empty());
        EXPECT_EQ(after_key[4 * kScreenCols + 24], (Cell{'=', 0x4F}));
        EXPECT_EQ(after_key[14 * kScreenCols + 8].attr, 0x10);
        EXPECT_EQ(state.selection, 1);
        // The menu's wait went on after the box: its clock ran.
        EXPECT_EQ(clock_label, clock_time);
    }
}

// The blank screen sleeps until its line moves, and once more for the
// logout, at its second.
TEST_F(IdleLogoutTest, TheBlankScreenWakesForTheLogoutAtItsSecondAlone) {
    s.settings.screen.logout_after_minutes = 3;
    fm.console.sleeps = true;
    fm.console.max_wait_seconds = 185;
    const int32_t start = fm.clock.seconds;
    std::vector<int32_t> blank_waits;
    fm.console.on_wait = [&] {
        if (text(0, 35, 8) != "Parvelin" && !box_shown())
            blank_waits.push_back(fm.clock.seconds - start);
    };
    run();
    EXPECT_EQ(blank_waits, (std::vector<int32_t>{121, 180}));
}

TEST_F(IdleLogoutTest, AtZeroTheSessionEndsAsOnEscAlsoWhenEscMayNotLeave) {
    fm.audit_on();
    s.settings.allow.leave = false;
    s.settings.screen.logout_after_minutes = 1;
    fm.console.max_wait_seconds = 200;
    EXPECT_EQ(run(), 1);
    EXPECT_EQ(fm.log.lines.back(), "session-end user=alice reason=idle seconds=120.0");
    EXPECT_EQ(fm.dos.calls.back(), "cd C:\\");
    EXPECT_EQ(display_cell(d, 14, 8), (Cell{' ', 0x07})) << "the screen cleared";
    EXPECT_FALSE(d.cursor_start & kCursorHiddenBit);
}

TEST_F(IdleLogoutTest, UnderTheKeysBoxTheMenuComesBackAndTheNextKeyActs) {
    s.settings.screen.logout_after_minutes = 1;
    std::vector<Cell> menu, after_box;
    bool box_over_keys = false;
    fm.console.on_wait = [&] {
        box_over_keys = box_over_keys || (box_shown() && text(5, 37, 6) == " Keys ");
    };
    fm.console.on_take = [&](KeyCode k) {
        if (k == keys::F1)
            menu = cells_of(d);
        if (k == keys::Down)
            after_box = cells_of(d);
    };
    fm.console.type({keys::F1});
    fm.console.type_at(fm.clock.seconds + 70, kX);
    fm.console.type_at(fm.clock.seconds + 72, keys::Down);
    fm.console.max_wait_seconds = 75;
    run();
    EXPECT_TRUE(box_over_keys) << "the minutes run out under the keys box too";
    // The clock ticked meanwhile; everything else is the menu, and Down moved
    // the highlight: the key box had gone with the logout's.
    ASSERT_FALSE(after_box.empty());
    for (int c = 69; c < 77; ++c)
        after_box[c] = menu[c];
    EXPECT_EQ(after_box, menu);
    EXPECT_EQ(s.selection, 1);
}

TEST_F(IdleLogoutTest, NeverWhileAProgramRunsTheMinutesCountFromItsEnd) {
    s.settings.screen.logout_after_minutes = 1;
    fm.dos.during_run = [&] { fm.clock.advance(600); };
    int32_t ended = -1;
    int32_t box_at = -1;
    fm.console.on_take = [&](KeyCode) { ended = fm.clock.seconds + 600; };
    fm.console.on_wait = [&] {
        if (box_at < 0 && box_shown())
            box_at = fm.clock.seconds;
    };
    fm.console.type({keys::Enter});
    fm.console.max_wait_seconds = 70;
    run();
    EXPECT_EQ(fm.dos.runs.size(), 1u);
    EXPECT_EQ(box_at - ended, 61);
}

}  // namespace
