// The menu's wait for a key: the clock and the date kept up to date, and the
// idle blanker after a minute without a key.
#pragma once

#include "shell/shell_state.h"

// Whether the idle blanker may start during a wait.
enum class Blanker {
    Runs,  // after more than a minute without a key
    Held,  // not at all (a box shows that a key closes)
};

// Keeps the clock and date up to date until a key is waiting; starts the
// idle blanker after more than a minute without a key, unless it is held.
void idle_wait(ShellState& s, Blanker blanker = Blanker::Runs);
