// The idle blanker: a blank screen with one line of text that moves three
// rows down every minute, until a key brings the menu back.
#include "shell/idle_blanker.h"

#include <algorithm>

#include "shell/menu_screen.h"

namespace {

constexpr int32_t kSecondsPerRow = 60;
constexpr uint8_t kMessageAttr = 0x07;  // light grey on black
constexpr int kMessageColumn = 22;
constexpr const char* kMessage = "Press any key to return to Parvelin.";
constexpr const char* kErase = "                                    ";

}  // namespace

bool run_idle_blanker(ShellState& s, std::optional<int32_t> until) {
    Machine& m = *s.machine;
    clear_console(s.video);
    // A cursor shown on the menu's selection has nothing to stand on here.
    hide_cursor(s);
    int16_t row = 2;
    int32_t start = m.clock->clock_seconds();
    for (;;) {
        if (row > 24)
            row = static_cast<int16_t>(row - 25);
        put_text(s.video, row, kMessageColumn, kMessage, kMessageAttr);
        // A terminal one row short would not show the line on the spare
        // row: the row under it, blank meanwhile, is left out instead (until
        // the menu is drawn again).
        m.console->fit.spare_row = row == kShellSpareRow ? kShellSpareRow + 1 : kShellSpareRow;
        int32_t now;
        bool key = false;
        for (;;) {
            now = m.clock->clock_seconds();
            if (until && now >= *until)
                return false;
            // Nothing is to be done before the line moves (or the time is
            // up): the wait sleeps until then unless a key comes.
            const int32_t moves = start + kSecondsPerRow;
            if (key_waiting_until(*m.console, until ? std::min(moves, *until) : moves)) {
                key = true;
                break;
            }
            if (now - kSecondsPerRow >= start)
                break;
        }
        put_text(s.video, row, kMessageColumn, kErase, kMessageAttr);
        row = static_cast<int16_t>(row + 3);
        start = now;
        if (key)
            break;
    }
    // A key without a character comes in two reads; both are used up.
    if (read_char(*m.console) == 0)
        read_char(*m.console);
    redraw_menu_screen(s);
    return true;
}
