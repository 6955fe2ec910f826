// The red box of an Ins that the settings do not allow: "Changes to this
// menu are turned off."
#pragma once

#include <string_view>
#include <vector>

#include "common/text_box.h"
#include "shell/shell_state.h"

// The box's frame: rows 12 to 16, columns 5 to 46, in the launcher's
// colours, with the prompt in the gap of its bottom border from column 10;
// the idle logout's box is drawn in it too.
TextBox changes_off_frame(std::vector<BoxLine> lines, std::string_view prompt);

// Draws the box over the menu in the launcher's style and waits until a key
// (thrown away) or 60 seconds; then the menu is drawn again as it was.
void show_changes_turned_off(ShellState& s);
