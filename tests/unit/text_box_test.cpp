// The box of both programs on the cell screen, and the wait for a key or a
// number of seconds under it.
#include "common/text_box.h"

#include <gtest/gtest.h>

#include <string>

#include "common/key_wait.h"
#include "tests/unit/fake_machine.h"

namespace {

class TextBoxTest : public ::testing::Test {
  protected:
    DisplayMemory display;
    VideoState video;
    void SetUp() override {
        init_video(video, display);
        fill_cells(video, 0, 0, 24, 79, '.', 0x07);
    }
    std::string row(int r, int c, int len) { return screen_text(display, r, c, len); }
};

// A small box with a line too long for it and a text in each border: the
// border, the blank inside, the cut line, the gaps, and nothing outside it
// touched.
TEST_F(TextBoxTest, BorderInsideLinesAndBorderTexts) {
    const TextBox box{.top = 2,
                      .left = 3,
                      .bottom = 6,
                      .right = 16,
                      .border = kDoubleBorder,
                      .attr = 0x70,
                      .lines = {{4, 5, "a line too long for it"}},
                      .top_text = BorderText{"Keys", 0, 0x70},
                      .bottom_text = BorderText{"Go", 6, 0xC0}};
    TextBox centred = box;
    centred.top_text->column = box_centred_column(box, "Keys");
    EXPECT_EQ(centred.top_text->column, 8);
    draw_text_box(video, centred);

    EXPECT_EQ(row(1, 2, 16), "................");
    EXPECT_EQ(row(2, 2, 16), ".\xC9\xCD\xCD\xCD Keys \xCD\xCD\xCD\xBB.");
    EXPECT_EQ(row(3, 2, 16), ".\xBA            \xBA.");
    EXPECT_EQ(row(4, 2, 16), ".\xBA a line too \xBA.");
    EXPECT_EQ(row(5, 2, 16), ".\xBA            \xBA.");
    EXPECT_EQ(row(6, 2, 16), ".\xC8\xCD Go \xCD\xCD\xCD\xCD\xCD\xCD\xCD\xBC.");
    EXPECT_EQ(row(7, 2, 16), "................");
    for (int c = 3; c <= 16; ++c)
        EXPECT_EQ(screen_attr(display, 6, c), c == 6 || c == 7 ? 0xC0 : 0x70) << c;
    EXPECT_EQ(screen_attr(display, 4, 2), 0x07);
}

TEST(KeyWait, EndsAtAKeyTakenOrLeftOrAtTheLastSecond) {
    {
        FakeMachine fm;
        fm.console.type_at(fm.clock.seconds + 5, 'x');
        fm.console.type_at(fm.clock.seconds + 5, 'y');
        EXPECT_TRUE(wait_for_key_or_seconds(fm.console, fm.clock, 60, WaitKey::Take));
        EXPECT_EQ(read_key(fm.console), 'y');  // the key that ended it was taken
    }
    {
        FakeMachine fm;
        fm.console.type_at(fm.clock.seconds + 5, 'x');
        EXPECT_TRUE(wait_for_key_or_seconds(fm.console, fm.clock, 60, WaitKey::Leave));
        EXPECT_EQ(read_key(fm.console), 'x');
    }
    {
        FakeMachine fm;
        const int32_t start = fm.clock.seconds;
        fm.console.type_at(start + 61, 'x');
        EXPECT_FALSE(wait_for_key_or_seconds(fm.console, fm.clock, 60, WaitKey::Take));
        EXPECT_EQ(fm.clock.seconds, start + 60);
    }
}

}  // namespace
