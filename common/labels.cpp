// The date, clock and numbered-line labels.
#include "common/labels.h"

#include <cstring>

#include "common/number_format.h"

// Each label is built in a small local buffer, where format_number writes a number and strcat adds
// the punctuation, and put_text then draws it in the caller's attribute; nothing is kept between
// calls.
const char* const month_names[12] = {"January",   "February", "March",    "April",
                                     "May",       "June",     "July",     "August",
                                     "September", "October",  "November", "December"};

void draw_date_label(VideoState& video, int row, int column, uint8_t attr, const char* month_name,
                     int16_t day, int16_t year) {
    put_text(video, row, column, month_name, attr);
    char rest[16];
    format_number(day, rest, false, 2);
    std::strcat(rest, ", ");
    // Written over the terminator of the text so far, so day 5 of 2024 gives " 5, 2024".
    format_number(year, rest + std::strlen(rest), false, 4);
    // The cell between the name and the rest is left as it is.
    put_text(video, row, column + static_cast<int>(std::strlen(month_name)) + 1, rest, attr);
}

void draw_time_label(VideoState& video, int row, int column, uint8_t attr, ClockHours hours,
                     int16_t hour, int16_t minute, int16_t second) {
    // Hour 0 becomes 12 and 15 becomes 3, while 12 stays; no hour is 0 after this, so the zero
    // patch below acts only on the 24-hour clock.
    if (hours == ClockHours::Twelve) {
        if (hour == 0)
            hour = 12;
        else if (hour > 12)
            hour = static_cast<int16_t>(hour - 12);
    }
    char label[16];
    format_number(hour, label, false, 2);
    // The number label leaves a 0 blank; the 24-hour clock's midnight is " 0".
    if (hour == 0)
        label[1] = '0';
    std::strcat(label, ":");
    format_number(minute, label + std::strlen(label), true, 2);
    std::strcat(label, ":");
    format_number(second, label + std::strlen(label), true, 2);
    put_text(video, row, column, label, attr);
}

void draw_numbered_line(VideoState& video, int row, int column, uint8_t attr, int16_t number,
                        const char* text) {
    char label[10];
    format_number(number, label, false, 2);
    std::strcat(label, ". ");
    put_text(video, row, column, label, attr);
    // The offset is fixed at the label's four cells, two for the number and two for ". ", so texts
    // line up under 9 and 10 alike.
    put_text(video, row, column + 4, text, attr);
}
