// The menu's wait for a key: the clock and the date kept up to date, the
// idle blanker after a minute without a key, and the idle logout.
#pragma once

#include "shell/shell_state.h"

// Whether the idle blanker may start during a wait.
enum class Blanker {
    Runs,  // after more than a minute without a key
    Held,  // not at all (a box shows that a key closes)
};

// How a wait ended.
enum class IdleEnd {
    Key,     // a key is waiting
    Stayed,  // a key closed the idle logout's box; it is thrown away, the menu is back
};

// Keeps the clock and date up to date until a key is waiting; starts the
// idle blanker after more than a minute without a key, unless it is held.
// When the settings' logout_after_minutes pass without a key (blanked or
// not, and whether the blanker is held or not), the idle logout's box
// counts down: a key there brings the menu back, and the minutes and the
// blanker's minute start again; at its end the session ends as on Esc.
IdleEnd idle_wait(ShellState& s, Blanker blanker = Blanker::Runs);
