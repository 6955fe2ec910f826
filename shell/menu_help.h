// F1 at Parvelin's menu: the box of the menu's keys over the menu, without
// the keys the settings turn off, while the clock runs on.
#pragma once

#include <vector>

#include "common/keys_help.h"
#include "shell/shell_state.h"

// The lines of the menu's keys, without those of the keys not allowed.
std::vector<KeyHelpLine> menu_help_lines(const Settings::Allow& allow);

// Shows the box until a key, which it takes and throws away; the clock keeps
// running meanwhile and the blanker does not start. The menu comes back as
// it was.
void show_menu_help(ShellState& s);
