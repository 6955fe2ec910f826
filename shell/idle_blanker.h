// The blank screen after a minute without a key.
#pragma once

#include <optional>

#include "shell/shell_state.h"

// Blanks the screen to one line that moves three rows a minute, until a
// key, which it uses up, repainting the menu: then true. With a second
// until, also until clock_seconds reaches it: then false, and the blank
// screen stays.
bool run_idle_blanker(ShellState& s, std::optional<int32_t> until = std::nullopt);
