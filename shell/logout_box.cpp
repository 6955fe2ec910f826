// The idle logout's box and its countdown over the clock that never jumps.
#include "shell/logout_box.h"

#include <string>

#include "shell/changes_off_box.h"
#include "shell/menu_screen.h"

namespace {

constexpr int kTextRow = 14;
constexpr int kTextColumn = 8;

// "This session ends in 60 seconds.", "... in 1 second." at the last.
std::string countdown_text(int32_t left) {
    return "This session ends in " + std::to_string(left) + (left == 1 ? " second." : " seconds.");
}

// The box with the seconds left, and the cursor where the settings want it.
void draw_logout_box(ShellState& s, int32_t left) {
    const std::string text = countdown_text(left);
    show_box(s, changes_off_frame({{kTextRow, kTextColumn, text}}, "Press any key to stay."));
    if (!s.settings.screen.cursor_on_selection)
        hide_cursor(s);
}

}  // namespace

bool show_logout_box(ShellState& s) {
    Machine& m = *s.machine;
    const int32_t start = m.clock->clock_seconds();
    for (int32_t left = kLogoutWarningSeconds; left > 0;
         left = kLogoutWarningSeconds - (m.clock->clock_seconds() - start)) {
        draw_logout_box(s, left);
        // Nothing changes before the next second: the wait sleeps until
        // then unless a key comes.
        if (key_waiting_until(*m.console, start + kLogoutWarningSeconds - left + 1)) {
            read_key(*m.console);
            return true;
        }
    }
    return false;
}
