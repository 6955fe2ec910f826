// The text screen layer both programs share: the video set-up and the
// writers of texts and cell blocks into display memory, the cursor shown at
// a place, and the two whole-screen clears. None of the writers moves the
// cursor.
#pragma once

#include <cstdint>

#include "platform/terminal/display_memory.h"

struct VideoState {
    // Start of the text display memory.
    Cell* screen_memory = nullptr;
    // 1 in the monochrome text mode (video mode 7), else 0.
    uint8_t monochrome = 0;
    // Bottom scan line of the cursor as found at program start.
    uint8_t cursor_end_line = 7;
    // The adapter behind screen_memory, for the clears and the cursor.
    DisplayMemory* display = nullptr;
};

// Fills the video state from the display adapter.
void init_video(VideoState& video, DisplayMemory& display);
// Writes the text's characters with the attribute into consecutive cells
// from (row, column); a text running past column 79 goes on at the next
// row, and nothing is written past the last cell.
void put_text(VideoState& video, int row, int column, const char* text, uint8_t attr);
// Writes the character and attribute into every cell of the rectangle.
void fill_cells(VideoState& video, int top, int left, int bottom, int right, uint8_t ch,
                uint8_t attr);
// Moves the cursor to (row, column) and shows it in the shape found at start.
void show_cursor_at(VideoState& video, int row, int column);
// The whole screen becomes blanks in the attribute; the cursor goes to (0, 0).
void clear_screen(VideoState& video, uint8_t attr);
// The whole screen becomes blanks in the start-up attribute (blink cleared);
// the cursor goes to (0, 0).
void clear_console(VideoState& video);
