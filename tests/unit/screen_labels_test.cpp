// The number label, the date/clock/numbered-line labels and the cell writers.
#include <gtest/gtest.h>

#include <string>

#include "common/labels.h"
#include "common/number_format.h"
#include "common/screen_cells.h"
#include "tests/unit/fake_machine.h"

namespace {

// Checks number and label output cell by cell. format_number is compared as a plain string; the
// label and cell writers draw through a VideoState into a DisplayMemory, and the tests read the
// cells back as text with screen_text and as colours with screen_attr. The fixture first clears
// the screen to blanks with attribute 0x07, so a cell still in that state shows where a writer
// stopped.
struct NumberCase {
    int16_t value;
    bool zero_fill;
    int width;
    const char* expected;
};

// The width is a minimum: 100 and 32767 at width 2 come out whole. Without zero fill the number 0
// leaves only blanks, two at width 2 and an empty string at width 0.
TEST(FormatNumber, PadsCutsAndFills) {
    const NumberCase cases[] = {
        {7, false, 2, " 7"},      {12, false, 2, "12"},       {0, false, 2, "  "},
        {1990, false, 4, "1990"}, {7, true, 2, "07"},         {0, true, 2, "00"},
        {123, true, 2, "123"},    {32767, false, 2, "32767"}, {5, false, 4, "   5"},
        {0, false, 0, ""},        {100, false, 2, "100"},     {0, true, 5, "00000"},
    };
    for (const auto& c : cases) {
        // Five digits, as in 32767 or 00000, and the ending null take all six bytes.
        char out[6];
        format_number(c.value, out, c.zero_fill, c.width);
        EXPECT_STREQ(out, c.expected) << c.value << " zero=" << c.zero_fill << " w=" << c.width;
    }
}

class LabelTest : public ::testing::Test {
  protected:
    DisplayMemory display;
    VideoState video;
    void SetUp() override {
        init_video(video, display);
        clear_screen(video, 0x07);
    }
    std::string row(int r, int c, int len) { return screen_text(display, r, c, len); }
};

// The same eight cells on either clock, the hour right-aligned.
TEST_F(LabelTest, TimeLabelOnTheTwelveAndTheTwentyFourHourClock) {
    using enum ClockHours;
    // On the twelve-hour clock hour 0 shows as 12 and 20 as 8; on the other, hour 0 stays a blank
    // and a 0.
    struct {
        ClockHours hours;
        int16_t h, m, s;
        const char* expected;
    } cases[] = {{Twelve, 0, 5, 9, "12:05:09"},      {Twelve, 13, 30, 0, " 1:30:00"},
                 {Twelve, 12, 0, 0, "12:00:00"},     {Twelve, 9, 7, 3, " 9:07:03"},
                 {Twelve, 23, 59, 59, "11:59:59"},   {Twelve, 0, 0, 0, "12:00:00"},
                 {Twelve, 20, 44, 19, " 8:44:19"},   {TwentyFour, 20, 44, 19, "20:44:19"},
                 {TwentyFour, 8, 5, 0, " 8:05:00"},  {TwentyFour, 0, 5, 9, " 0:05:09"},
                 {TwentyFour, 12, 0, 0, "12:00:00"}, {TwentyFour, 23, 59, 59, "23:59:59"}};
    for (const auto& c : cases) {
        draw_time_label(video, 0, 69, 0x1A, c.hours, c.h, c.m, c.s);
        EXPECT_EQ(row(0, 69, 8), c.expected);
        EXPECT_EQ(screen_attr(display, 0, 69), 0x1A);
        // Eight cells from column 69 end at 76, so 77 to 79 must still be blank.
        EXPECT_EQ(screen_attr(display, 0, 76), 0x1A);
        EXPECT_EQ(row(0, 77, 3), "   ");
    }
}

TEST_F(LabelTest, DateLabelLeavesTheCellAfterTheName) {
    draw_date_label(video, 0, 2, 0x0F, month_names[0], 5, 1990);
    EXPECT_EQ(row(0, 2, 18), "January  5, 1990  ");
    // December fills columns 2 to 9, which leaves column 10 as the gap. The X shows whether the
    // gap is written; a blank there would hide it.
    put_text(video, 1, 10, "X", 0x07);
    draw_date_label(video, 1, 2, 0x0F, month_names[11], 25, 1990);
    // The cell between name and day is not written.
    EXPECT_EQ(row(1, 2, 19), "DecemberX25, 1990  ");
    EXPECT_EQ(screen_attr(display, 1, 10), 0x07);
    EXPECT_EQ(screen_attr(display, 1, 11), 0x0F);
}

TEST_F(LabelTest, NumberedLineAndMonthNames) {
    draw_numbered_line(video, 4, 26, 0x1E, 1, "Editor");
    EXPECT_EQ(row(4, 26, 10), " 1. Editor");
    EXPECT_EQ(screen_attr(display, 4, 26), 0x1E);
    EXPECT_EQ(screen_attr(display, 4, 25), 0x07);
    EXPECT_STREQ(month_names[8], "September");
}

TEST_F(LabelTest, WritersKeepToDisplayMemory) {
    put_text(video, 3, 3, "", 0x4F);
    EXPECT_EQ(screen_attr(display, 3, 3), 0x07);
    // A text past column 79 runs on into the next row; past the last cell it stops.
    put_text(video, 5, 78, "abcd", 0x07);
    EXPECT_EQ(row(5, 78, 2), "ab");
    EXPECT_EQ(row(6, 0, 2), "cd");
    put_text(video, 24, 78, "xyz", 0x07);
    EXPECT_EQ(row(24, 78, 2), "xy");
    // Both corners are included: rows 0 to 14 and columns 45 to 79 make 15 by 35, or 525 cells.
    fill_cells(video, 0, 45, 14, 79, 0xDB, 0x10);
    int filled = 0;
    for (const Cell& c : display.cells)
        filled += c.ch == 0xDB;
    EXPECT_EQ(filled, 15 * 35);
    EXPECT_EQ(screen_attr(display, 14, 79), 0x10);
    EXPECT_EQ(screen_attr(display, 15, 79), 0x07);
}

TEST_F(LabelTest, ClearsAndVideoMode) {
    display.startup_attr = 0x9E;  // blink set under the cursor at start
    bios_set_cursor_position(display, 10, 10);
    // The clear uses the start attribute without its blink bit: 0x9E becomes 0x1E.
    clear_console(video);
    EXPECT_EQ(screen_attr(display, 24, 79), 0x1E);
    EXPECT_EQ(display.cursor_row, 0);
    EXPECT_EQ(display.cursor_col, 0);
    DisplayMemory mono;
    mono.video_mode = kMonoVideoMode;
    VideoState v;
    init_video(v, mono);
    EXPECT_EQ(v.monochrome, 1);
    EXPECT_EQ(v.screen_memory, mono.cells);
    EXPECT_EQ(video.monochrome, 0);
}

}  // namespace
