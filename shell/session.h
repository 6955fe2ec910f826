// Parvelin's session in the audit log, from its start to its end however it
// ends, and the two ways the menu itself ends it: Esc and the idle logout.
#pragma once

#include "shell/shell_state.h"

// Logs session-start, and has session-end logged as the program ends: with
// the reason the shell gave, or the signal or hang-up that ended it.
void session_start(ShellState& s);

// Ends the session as Esc does, for the reason (Leave or Idle): the screen
// cleared, C:\ current on drive C, the cursor shown, status 1.
void session_leave(ShellState& s, SessionEndReason reason);
