// The settings both programs read at start from the optional settings files:
// where the screen stands, the cursor, the help hint, the clock, the idle
// logout, the clear screen and the pause around a program and its
// confinement, what the user may do, the Esc wait and the audit log. The
// defaults are what the programs do without a settings file.
#pragma once

#include <optional>

#include "platform/process/confinement.h"
#include "platform/system_log.h"

enum class ScreenPosition { TopLeft, Centre };

enum class PauseAfterProgram { Never, OnFailure, Always };

// The hours of the time label: 12 (0 and 12 shown as 12, no AM or PM) or 24.
enum class ClockHours { Twelve, TwentyFour };

struct Settings {
    struct Screen {
        ScreenPosition position = ScreenPosition::TopLeft;
        bool cursor_on_selection = false;
        bool help_hint = false;
        ClockHours clock = ClockHours::Twelve;
        // Minutes without a key at the menu after which the session ends; 0: never.
        int logout_after_minutes = 0;
    } screen;
    struct Programs {
        PauseAfterProgram pause = PauseAfterProgram::Never;
        // The terminal cleared before each program starts.
        bool clear_screen = false;
        // Whether the programs started from the menu are confined, and the
        // lists that widen what a confined one may do.
        ConfinementRules confinement;
    } programs;
    // What the user may do; every key true unless a settings file turns it off.
    struct Allow {
        bool maintenance = true;  // Ins starts Kestravo
        bool leave = true;        // Esc leaves Parvelin
        bool order_form = true;   // F10 prints the order form
        bool own_menu = true;     // the user's own menu list file is read and written
    } allow;
    struct Keys {
        // The wait that tells a lone Esc from a sequence, when a file sets it.
        std::optional<int> escape_wait_ms;
    } keys;
    // The audit log: each session and program start in the system log.
    struct Log {
        bool audit = false;
        LogFacility facility = LogFacility::AuthPriv;
    } log;
};
