// The idle logout's warning: a box over the screen, "This session ends in
// 60 seconds." and "Press any key to stay.", in the frame and colours of
// the box of an Ins not allowed, counting down once a second.
#pragma once

#include "shell/shell_state.h"

// The seconds the box counts down from.
inline constexpr int32_t kLogoutWarningSeconds = 60;

// Shows the box over what the screen holds and counts down, waking once a
// second and no more; with the cursor on the selection set, the cursor
// stands at the start of the box's text, else it is hidden. True when a key
// came (it is thrown away), false when the count reached 0. The box stays
// on the screen either way.
bool show_logout_box(ShellState& s);
