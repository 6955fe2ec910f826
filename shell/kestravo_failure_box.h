// The red box over the menu that says why Kestravo could not be started
// when Ins asked for it, and its frame, which the box of a settings file
// with faults shares.
#pragma once

#include <vector>

#include "common/text_box.h"
#include "platform/dos/dos.h"
#include "shell/shell_state.h"

// The wide red box below the menu's entry lines: rows 14 to 19, columns 2 to
// 77, in the launcher's colours with its prompt in the bottom border, room
// for a host path; the lines start at kWideBoxTextColumn and hold
// kWideBoxTextWidth cells.
inline constexpr int kWideBoxTextColumn = 5;
inline constexpr int kWideBoxTextWidth = 70;
TextBox wide_failure_box(std::vector<BoxLine> lines);

// Draws the box with the path tried and the system's reason over the menu
// and waits, as the launcher's failure box does, until a key is waiting or
// 60 seconds pass; the key is left for the menu.
void show_kestravo_failure(ShellState& s, const StartFailure& failure);
