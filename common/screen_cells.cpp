// Direct writes into the text display memory, the cursor at a place, and the
// two whole-screen clears.
#include "common/screen_cells.h"

// Text and blocks go straight into the adapter's cells through the shared VideoState, while the
// cursor and the clears go through the bios calls on the same adapter. init_video must come first,
// as both pointers start out null, and the adapter must outlive the state that points to it.
void init_video(VideoState& video, DisplayMemory& display) {
    video.display = &display;
    video.screen_memory = display.cells;
    video.monochrome = bios_video_mode(display) == kMonoVideoMode ? 1 : 0;
    video.cursor_end_line = display.cursor_end;
}

void put_text(VideoState& video, int row, int column, const char* text, uint8_t attr) {
    // The cells are consecutive, so a long text runs on into the next row.
    int offset = static_cast<uint8_t>(row) * kScreenCols + static_cast<uint8_t>(column);
    for (const char* p = text; *p != '\0'; ++p, ++offset) {
        // The casts above keep the offset from going negative, so this upper bound is the only one
        // needed.
        if (offset >= kScreenCells)
            break;
        video.screen_memory[offset] = Cell{static_cast<uint8_t>(*p), attr};
    }
}

void fill_cells(VideoState& video, int top, int left, int bottom, int right, uint8_t ch,
                uint8_t attr) {
    // Both corners are inclusive; a rectangle with bottom < top or right < left writes nothing.
    for (int r = top; r <= bottom; ++r) {
        for (int c = left; c <= right; ++c) {
            // Clipped cell by cell, so a rectangle partly off the screen still fills its visible
            // part.
            if (r < 0 || r >= kScreenRows || c < 0 || c >= kScreenCols)
                continue;
            video.screen_memory[r * kScreenCols + c] = Cell{ch, attr};
        }
    }
}

void show_cursor_at(VideoState& video, int row, int column) {
    bios_set_cursor_position(*video.display, row, column);
    // The shape spans two scan lines: an end line of 7 gives 6 to 7.
    bios_set_cursor_shape(*video.display, static_cast<uint8_t>(video.cursor_end_line - 1),
                          video.cursor_end_line);
}

void clear_screen(VideoState& video, uint8_t attr) {
    bios_scroll_clear(*video.display, 0, 0, kScreenRows - 1, kScreenCols - 1, attr);
    bios_set_cursor_position(*video.display, 0, 0);
}

void clear_console(VideoState& video) {
    // The mask drops bit 7: 0x87 becomes 0x07.
    clear_screen(video, static_cast<uint8_t>(video.display->startup_attr & 0x7F));
}
