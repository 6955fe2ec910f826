// The menu's wait for a key: a loop over the clock, the blanker and the key.
#include "shell/idle_wait.h"

#include <cstring>
#include <optional>

#include "common/labels.h"
#include "common/number_format.h"
#include "shell/idle_blanker.h"
#include "shell/logout_box.h"
#include "shell/menu_screen.h"
#include "shell/session.h"

namespace {

constexpr int32_t kBlankAfterSeconds = 60;
constexpr int32_t kSecondsPerMinute = 60;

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

// The second at which the idle logout's box comes up; none while the
// settings turn the logout off.
std::optional<int32_t> logout_second(const ShellState& s) {
    const int minutes = s.settings.screen.logout_after_minutes;
    if (minutes <= 0)
        return std::nullopt;
    return s.last_key_time + minutes * kSecondsPerMinute;
}

// The idle logout's box: a key keeps the session, with the menu back and
// the minutes counted from now; else the session ends.
IdleEnd warn_of_logout(ShellState& s) {
    if (!show_logout_box(s))
        session_leave(s, SessionEndReason::Idle);
    redraw_menu_screen(s);
    s.last_key_time = s.machine->clock->clock_seconds();
    s.last_second = s.last_key_time;
    return IdleEnd::Stayed;
}

}  // namespace

IdleEnd idle_wait(ShellState& s, Blanker blanker) {
    Machine& m = *s.machine;
    for (;;) {
        const int32_t now = m.clock->clock_seconds();
        // Once a second: the clock, the logout when its time has come, then
        // the blanker after a minute without a key.
        if (now != s.last_second) {
            refresh_clock(s, now);
            const std::optional<int32_t> logout = logout_second(s);
            if (logout && now >= *logout)
                return warn_of_logout(s);
            if (blanker == Blanker::Runs && now - s.last_key_time > kBlankAfterSeconds) {
                if (!run_idle_blanker(s, logout))
                    return warn_of_logout(s);
                s.last_key_time = m.clock->clock_seconds();
            }
        }
        if (key_waiting(*m.console))
            return IdleEnd::Key;
    }
}
