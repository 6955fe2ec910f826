// A kit over the fake machine for the kit's and Kestravo's unit tests, with
// helpers to fill and compare the screen.
#pragma once

#include <gtest/gtest.h>

#include <vector>

#include "common/screen_cells.h"
#include "maint/kit/kit.h"
#include "tests/unit/fake_machine.h"

class KitTest : public ::testing::Test {
  protected:
    KitTest() { start(kColourVideoMode); }

    // Sets the video mode and starts the kit afresh on it.
    void start(uint8_t mode) {
        display().video_mode = mode;
        init_video(video, display());
        kit = Kit{};
        kit_init(kit, fm.machine, video);
        detect_video(kit);
    }

    DisplayMemory& display() { return fm.machine.display; }
    Cell cell(int row, int col) { return display_cell(display(), row, col); }
    std::string text(int row, int col, int len) { return screen_text(display(), row, col, len); }
    uint8_t attr(int row, int col) { return screen_attr(display(), row, col); }

    // Fills every cell with a different character and attribute, some blinking.
    void fill_pattern() {
        for (int i = 0; i < kScreenCells; ++i)
            display().cells[i] =
                Cell{static_cast<uint8_t>('A' + i % 26), static_cast<uint8_t>(i * 7)};
    }
    std::vector<Cell> snapshot() {
        return std::vector<Cell>(display().cells, display().cells + kScreenCells);
    }

    FakeMachine fm;
    VideoState video;
    Kit kit;
};
