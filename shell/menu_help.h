// F1 at Parvelin's menu: the box of the menu's keys over the menu, without
// the keys the settings turn off, while the clock runs on.
#pragma once

#include "shell/shell_state.h"

// Shows the box until a key, which it takes and throws away; the clock keeps
// running meanwhile and the blanker does not start. The menu comes back as
// it was.
void show_menu_help(ShellState& s);
