// Starting the program of a menu entry in its drive and directory.
#pragma once

#include "shell/shell_state.h"

// Starts the entry's program, confined as the settings say, waits for its
// end and repaints the menu; a program that cannot start, or that
// confinement refuses, brings up the failure box first.
void launch_entry(ShellState& s, int16_t page, int16_t slot);
// Draws the failure box and waits until a key is waiting or 60 seconds pass.
void show_launch_failure(ShellState& s);

// The colours of the failure box, which the shell's other red box shares.
inline constexpr uint8_t kFailureBoxAttr = 0x4F;        // bright white on red
inline constexpr uint8_t kFailureBoxPromptAttr = 0xC0;  // black on red, blinking
// The wait under a red box: until a key is waiting (left unread) or 60
// seconds have passed.
void wait_under_failure_box(ShellState& s);
