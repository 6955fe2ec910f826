// The idle blanker against the fakes: the wandering message over the fake
// clock, its colours, the key that ends it and the menu it brings back.
#include "shell/idle_blanker.h"

#include <gtest/gtest.h>

#include <cstring>
#include <optional>
#include <string>
#include <vector>

#include "tests/unit/shell_fixture.h"

namespace {

const std::string kMessage = "Press any key to return to Parvelin.";

// The menu of two pages of "Tool" entries on the screen, page 2 and its
// second line highlighted.
class IdleBlankerTest : public ShellFixture {
  protected:
    void SetUp() override {
        s.list.colours = kShellTestColours;
        s.list.page_count = 2;
        s.list.entry_count[0] = 2;
        s.list.entry_count[1] = 3;
        for (int p = 0; p < 2; ++p) {
            for (int i = 0; i < 3; ++i) {
                s.list.entries[p][i] = blank_entry;
                std::memcpy(s.list.entries[p][i].name, "Tool", 4);
            }
        }
        show_menu(1, 1);
    }

    // The row holding the message, -1 when none does; fails when the rest
    // of the screen is not blank light grey on black.
    int message_row() {
        int row = -1;
        for (int r = 0; r < kScreenRows; ++r) {
            if (screen_text(d, r, 22, 36) == kMessage) {
                EXPECT_EQ(row, -1) << "message on two rows";
                row = r;
            }
        }
        for (int r = 0; r < kScreenRows; ++r) {
            for (int c = 0; c < kScreenCols; ++c) {
                const Cell& cell = display_cell(d, r, c);
                if (r == row && c >= 22 && c < 58) {
                    if (cell.attr != 0x07)
                        ADD_FAILURE() << "message attribute at " << c;
                } else if (cell != Cell{' ', 0x07}) {
                    ADD_FAILURE() << "cell " << r << "," << c << " not blank in 07h";
                    return row;
                }
            }
        }
        return row;
    }
};

// The message visits every row; the row a terminal one row short leaves out
// is the shell's spare row 1, but the blank row 2 while the message stands on
// row 1.
TEST_F(IdleBlankerTest, MessageVisitsEveryRowOnceInTwentyFiveMinutes) {
    struct Stay {
        int row;
        int32_t from;
        std::optional<int> spare_row;
    };
    std::vector<Stay> stays;
    const int32_t start = fm.clock.seconds;
    fm.console.max_wait_seconds = 26 * 60 + 30;
    fm.console.on_wait = [&] {
        int row = message_row();
        if (stays.empty() || stays.back().row != row)
            stays.push_back({row, fm.clock.seconds, fm.console.fit.spare_row});
    };
    fm.console.type_at(start + 25 * 60 + 30, 0x1E61);  // 'a', in the 26th minute
    run_idle_blanker(s);

    std::vector<int> rows;
    for (const Stay& st : stays)
        rows.push_back(st.row);
    std::vector<int> expected;
    for (int first : {2, 1, 0})
        for (int r = first; r <= 24; r += 3)
            expected.push_back(r);
    expected.push_back(2);
    EXPECT_EQ(rows, expected);
    // Each position holds the message for 60 seconds of the clock, the first
    // counted from the reading right after the clear. The wait that ends at
    // reading start + 60 i has already moved the fake clock on one second,
    // and the new row is seen at the fake's next one-second wait.
    ASSERT_EQ(stays.size(), 26u);
    EXPECT_EQ(stays[0].from, start + 1);
    for (size_t i = 1; i < stays.size(); ++i)
        EXPECT_EQ(stays[i].from, start + 60 * static_cast<int32_t>(i) + 2) << "position " << i;
    for (const Stay& st : stays)
        EXPECT_EQ(st.spare_row, st.row == 1 ? 2 : 1) << "message on row " << st.row;
    EXPECT_EQ(fm.console.fit.spare_row, 1) << "the menu's again";
}

TEST_F(IdleBlankerTest, SleepsUntilTheLineMovesOrAKeyComes) {
    // Over a console that waits as the terminal does, the blanker waits once
    // for each move of its line and once for the key, each wait ending on
    // the minute.
    fm.console.sleeps = true;
    fm.console.max_wait_seconds = 400;
    const int32_t start = fm.clock.seconds;
    std::vector<int32_t> waits_ended;
    std::vector<int> rows;
    fm.console.on_wait = [&] {
        waits_ended.push_back(fm.clock.seconds - start);
        rows.push_back(message_row());
    };
    fm.console.type_at(start + 5 * 60 + 30, 0x1E61);
    run_idle_blanker(s);
    EXPECT_EQ(waits_ended, (std::vector<int32_t>{60, 120, 180, 240, 300, 330}));
    EXPECT_EQ(rows, (std::vector<int>{2, 5, 8, 11, 14, 17}));
    EXPECT_TRUE(fm.console.script.empty()) << "the key is used up";
    EXPECT_EQ(screen_text(d, 0, 35, 8), "Parvelin");
}

TEST_F(IdleBlankerTest, KeyIsUsedUpWholeAndTheMenuComesBack) {
    struct Case {
        const char* what;
        KeyCode wake;
    };
    const Case cases[] = {
        {"arrow", keys::Down},
        {"function key", keys::F10},
        {"Enter", keys::Enter},
        {"letter", 0x1E61},
    };
    fm.console.max_wait_seconds = 1000;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        int rows_seen = -2;
        fm.console.on_wait = [&] {
            if (rows_seen == -2)
                rows_seen = message_row();
        };
        int message_when_read = -2;
        fm.console.on_take = [&](KeyCode) {
            if (message_when_read == -2)
                message_when_read = message_row();
        };
        fm.console.type_at(fm.clock.seconds + 30, c.wake);
        fm.console.type_at(fm.clock.seconds + 30, keys::Up);
        run_idle_blanker(s);
        fm.console.on_take = nullptr;

        EXPECT_EQ(rows_seen, 2) << "first minute on row 2";
        EXPECT_EQ(message_when_read, -1) << "message erased before the key is read";
        EXPECT_EQ(fm.console.owed_scan, -1) << "no half of the key left";
        ASSERT_EQ(fm.console.script.size(), 1u);
        EXPECT_EQ(fm.console.script.front().key, keys::Up) << "the next key stays";
        fm.console.script.clear();

        // The menu as it was: page 2, second line highlighted.
        EXPECT_EQ(screen_text(d, 0, 35, 8), "Parvelin");
        EXPECT_EQ(screen_text(d, 3, 64, 8), "PAGE:  2");
        EXPECT_EQ(screen_text(d, 6, 24, 10), "=> 2. Tool");
        EXPECT_EQ(screen_attr(d, 6, 24), s.attrs.selected);
        EXPECT_EQ(screen_attr(d, 2, 22), s.attrs.background);
        EXPECT_NE(d.cursor_start & kCursorHiddenBit, 0);
        EXPECT_EQ(s.shown_page, 1);
        EXPECT_EQ(s.selection, 1);
    }
}

}  // namespace
