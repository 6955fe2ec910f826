// The menu's wait for a key: a loop over the clock, the blanker and the key.
#include "shell/idle_wait.h"

#include <cstring>

#include "common/labels.h"
#include "common/number_format.h"
#include "shell/idle_blanker.h"
#include "shell/menu_screen.h"

namespace {

constexpr int32_t kBlankAfterSeconds = 60;

const char* month_name_of(const Date& d) {
    return month_names[d.month >= 1 && d.month <= 12 ? d.month - 1 : 0];
}

// Blanks the cells of the date label last drawn.
void erase_date_label(ShellState& s) {
    char day[8];
    char year[8];
    format_number(s.date.day, day, false, 2);
    format_number(s.date.year, year, false, 4);
    size_t width =
        std::strlen(month_name_of(s.date)) + 1 + std::strlen(day) + 2 + std::strlen(year);
    for (size_t i = 0; i < width; ++i)
        put_text(s.video, 0, 2 + static_cast<int>(i), " ", s.attrs.background);
}

// The time label of the second `now`, and the date label again when the day
// has changed.
void refresh_clock(ShellState& s, int32_t now) {
    Machine& m = *s.machine;
    Date today = m.clock->read_date();
    if (today.day != s.shown_day) {
        erase_date_label(s);
        s.date = today;
        draw_date_label(s.video, 0, 2, s.attrs.time_date, month_name_of(today), today.day,
                        today.year);
        s.shown_day = today.day;
    }
    s.time = m.clock->read_time();
    draw_menu_clock(s);
    s.last_second = now;
}

}  // namespace

void idle_wait(ShellState& s, Blanker blanker) {
    Machine& m = *s.machine;
    for (;;) {
        const int32_t now = m.clock->clock_seconds();
        // Once a second: the clock, then the blanker after a minute without a key.
        if (now != s.last_second) {
            refresh_clock(s, now);
            if (blanker == Blanker::Runs && now - s.last_key_time > kBlankAfterSeconds) {
                run_idle_blanker(s);
                s.last_key_time = m.clock->clock_seconds();
            }
        }
        if (key_waiting(*m.console))
            return;
    }
}
