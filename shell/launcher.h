// Starting the program of a menu entry in its drive and directory.
#pragma once

#include "shell/shell_state.h"

// Starts the entry's program, waits for its end and repaints the menu; a
// program that cannot start brings up the failure box first.
void launch_entry(ShellState& s, int16_t page, int16_t slot);
// Draws the failure box and waits until a key is waiting or 60 seconds pass.
void show_launch_failure(ShellState& s);
