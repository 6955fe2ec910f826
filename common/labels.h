// The date, clock and numbered-line labels, built on put_text.
#pragma once

#include <cstdint>

#include "common/screen_cells.h"

// The twelve month names, January first.
extern const char* const month_names[12];

// Month name at (row, column), then "dd, yyyy" one cell after it.
void draw_date_label(VideoState& video, int row, int column, uint8_t attr, const char* month_name,
                     int16_t day, int16_t year);
// The 12-hour clock "hh:mm:ss" (hour blank-filled, no AM/PM).
void draw_time_label(VideoState& video, int row, int column, uint8_t attr, int16_t hour,
                     int16_t minute, int16_t second);
// The number label "nn. " at (row, column) and the text at column + 4.
void draw_numbered_line(VideoState& video, int row, int column, uint8_t attr, int16_t number,
                        const char* text);
