// The keyboard as the programs see it: PC key codes, a non-blocking status
// check and the DOS two-part character read; and what a program asks of its
// terminal for the screen: a repaint of everything, how the screen may be
// fitted to a terminal of another size, and a clean screen for the programs
// it starts.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>

#include "platform/terminal/key_codes.h"

// How the screen in use may be fitted to the terminal: set by the program,
// read by the terminal at each update.
struct ScreenFit {
    // Centred in a larger terminal; else at its top-left corner.
    bool centred = false;
    // A row the screen in use leaves blank: a terminal one row short shows
    // the screen without it, the rows below it one row up. Without one the
    // terminal needs every row of the screen.
    std::optional<int> spare_row{};
    bool operator==(const ScreenFit&) const = default;
};

class Console {
  public:
    virtual ~Console() = default;

    // True when a key is pending. When none is, it may wait for input, but
    // never past the next change of clock_seconds, so polling loops that
    // also watch the clock cost no processor time.
    virtual bool key_pending() = 0;
    // True when a key is pending. When none is, it waits for one, but not
    // past the moment clock_seconds reaches `second`, for a loop that has
    // nothing to do before then; it may end sooner (the wall clock set, a
    // signal). By default one key_pending.
    virtual bool key_pending_until(int32_t second) {
        (void)second;
        return key_pending();
    }
    // True when a key is pending right now; never waits.
    virtual bool key_ready() = 0;
    // Waits for a key and takes it.
    virtual KeyCode take_key() = 0;
    // Throws away every key typed ahead, without waiting for more: by
    // default the keys pending right now.
    virtual void drop_typed_ahead() {
        while (key_ready())
            take_key();
    }
    // Forgets what the screen shows, so its next update sends all of it.
    virtual void repaint_screen() = 0;
    // Whether the terminal is cleared, in its own colours with the cursor at
    // its top left, each time it is lent to a program; by default it is
    // lent with the screen as it is.
    virtual void clear_for_programs(bool) {}

    // How the screen in use may be fitted to the terminal.
    ScreenFit fit;
    // The program's way out, which ends it, that Esc takes at the notice of
    // a terminal too small for the screen; without one the notice offers
    // none.
    std::function<void()> leave_at_notice;
    // Scan code still owed by read_char after it gave 0, or -1.
    int owed_scan = -1;
};

// Console status: a key is waiting (the key stays waiting).
bool key_waiting(Console& c);
// Console status as key_waiting, but with no more than a wait until
// clock_seconds reaches `second` when no key comes.
bool key_waiting_until(Console& c, int32_t second);
// BIOS keyboard service 00h: waits for a key and returns its key code.
KeyCode read_key(Console& c);
// DOS character read: the key's character; for a key without one, 0 and
// then, on the next call, its scan code.
uint8_t read_char(Console& c);
// Throws away every key typed ahead, without waiting for more.
void discard_typed_ahead(Console& c);
