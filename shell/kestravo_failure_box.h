// The red box over the menu that says why Kestravo could not be started
// when Ins asked for it.
#pragma once

#include "platform/dos/dos.h"
#include "shell/shell_state.h"

// Draws the box with the path tried and the system's reason over the menu
// and waits, as the launcher's failure box does, until a key is waiting or
// 60 seconds pass; the key is left for the menu.
void show_kestravo_failure(ShellState& s, const StartFailure& failure);
