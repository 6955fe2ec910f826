// The blank screen after a minute without a key.
#pragma once

#include "shell/shell_state.h"

// Blanks the screen to one line that moves three rows a minute, until a
// key; uses the key up and repaints the menu.
void run_idle_blanker(ShellState& s);
