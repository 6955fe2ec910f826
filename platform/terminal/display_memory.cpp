// BIOS video services over the emulated display memory.
#include "platform/terminal/display_memory.h"

#include <algorithm>

uint8_t bios_video_mode(const DisplayMemory& d) {
    return d.video_mode;
}

void bios_set_cursor_shape(DisplayMemory& d, uint8_t start, uint8_t end) {
    // Stored unmasked, so kCursorHiddenBit stays in the start line.
    d.cursor_start = start;
    d.cursor_end = end;
}

void bios_set_cursor_position(DisplayMemory& d, int row, int col) {
    // Clamping comes before the narrowing to a byte: row 256 becomes 24, where a bare cast would
    // wrap to 0.
    d.cursor_row = static_cast<uint8_t>(std::clamp(row, 0, kScreenRows - 1));
    d.cursor_col = static_cast<uint8_t>(std::clamp(col, 0, kScreenCols - 1));
}

void bios_scroll_clear(DisplayMemory& d, int top, int left, int bottom, int right, uint8_t attr) {
    // display_cell checks no bounds, so the inclusive corners are clipped first; rows 30 to 40
    // become 30 to 24 and nothing is written.
    top = std::max(top, 0);
    left = std::max(left, 0);
    bottom = std::min(bottom, kScreenRows - 1);
    right = std::min(right, kScreenCols - 1);
    for (int r = top; r <= bottom; ++r)
        for (int c = left; c <= right; ++c)
            display_cell(d, r, c) = Cell{' ', attr};
}
