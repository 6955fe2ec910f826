// The date, clock and numbered-line labels, built on put_text.
#pragma once

#include <cstdint>

#include "common/screen_cells.h"
#include "common/settings.h"

// The twelve month names, January first.
extern const char* const month_names[12];

// Month name at (row, column), then "dd, yyyy" one cell after it.
void draw_date_label(VideoState& video, int row, int column, uint8_t attr, const char* month_name,
                     int16_t day, int16_t year);
// The clock "hh:mm:ss" of the hour 0 to 23, on the 12-hour clock (0 and
// 12 as 12, no AM/PM) or the 24-hour one; the hour blank-filled to two cells.
void draw_time_label(VideoState& video, int row, int column, uint8_t attr, ClockHours hours,
                     int16_t hour, int16_t minute, int16_t second);
// The number label "nn. " at (row, column) and the text at column + 4.
void draw_numbered_line(VideoState& video, int row, int column, uint8_t attr, int16_t number,
                        const char* text);
