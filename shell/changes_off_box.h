// The red box of an Ins that the settings do not allow: "Changes to this
// menu are turned off."
#pragma once

#include "shell/shell_state.h"

// Draws the box over the menu in the launcher's style and waits until a key
// (thrown away) or 60 seconds; then the menu is drawn again as it was.
void show_changes_turned_off(ShellState& s);
