// The PC text display: an 80 x 25 array of character/attribute cells, the
// hardware cursor and the video mode, with the few BIOS video services the
// programs use. The logic writes here; the terminal back end shows it.
#pragma once

#include <cstdint>
#include <type_traits>

inline constexpr int kScreenRows = 25;
inline constexpr int kScreenCols = 80;
inline constexpr int kScreenCells = kScreenRows * kScreenCols;

// Video modes told apart: 7 is the monochrome text mode, 3 colour text.
inline constexpr uint8_t kMonoVideoMode = 7;
inline constexpr uint8_t kColourVideoMode = 3;

// Cursor start scan line with this bit set hides the cursor.
inline constexpr uint8_t kCursorHiddenBit = 0x20;

// One screen cell: a code page 437 character and its attribute byte
// (background in the high nibble, bit 7 blink; foreground in the low nibble).
struct Cell {
    uint8_t ch;
    uint8_t attr;
    bool operator==(const Cell&) const = default;
};
static_assert(sizeof(Cell) == 2);
static_assert(std::is_trivially_copyable_v<Cell>);

// The display adapter: display memory, cursor and mode.
struct DisplayMemory {
    Cell cells[kScreenCells] = {};
    uint8_t video_mode = kColourVideoMode;
    uint8_t cursor_row = 0;
    uint8_t cursor_col = 0;
    uint8_t cursor_start = 6;  // scan lines of the cursor shape
    uint8_t cursor_end = 7;
    // The attribute under the cursor when the program started.
    uint8_t startup_attr = 0x07;
};

// Cell at (row, col); no bounds check.
inline Cell& display_cell(DisplayMemory& d, int row, int col) {
    return d.cells[row * kScreenCols + col];
}
inline const Cell& display_cell(const DisplayMemory& d, int row, int col) {
    return d.cells[row * kScreenCols + col];
}

// Video service 0Fh: the current video mode.
uint8_t bios_video_mode(const DisplayMemory& d);
// Video service 01h: sets the cursor shape (start 20h hides it).
void bios_set_cursor_shape(DisplayMemory& d, uint8_t start, uint8_t end);
// Video service 02h: moves the cursor; positions off the screen are clamped.
void bios_set_cursor_position(DisplayMemory& d, int row, int col);
// Video service 06h with a line count of 0: blanks the rectangle in attr.
void bios_scroll_clear(DisplayMemory& d, int top, int left, int bottom, int right, uint8_t attr);
