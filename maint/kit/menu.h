// Bar menus of the kit: a definition built item by item, run with a
// highlighted bar, hot keys and actions, nested runs from inside actions.
#pragma once

#include <optional>

#include "maint/kit/kit.h"

// Starts a menu definition on the window given as for open_window; false
// while another menu is being defined.
bool menu_begin(Kit& kit, int srow, int scol, int erow, int ecol, int border_type, int border_attr,
                int text_attr, std::function<void()> open_hook);
// Adds an item to the menu being defined; false when none is.
bool menu_item(Kit& kit, int row, int col, const char* text, char hot, int tag, int flags,
               std::function<void()> action, KeyCode global_key = 0);
// Completes the definition; false when none is being defined, or when no
// item bears the initial tag (the definition is then dropped).
bool menu_end(Kit& kit, int initial_tag, int type, int bar_width, int text_offset, int text_attr,
              int hot_attr, int unselectable_attr, int bar_attr);
// Runs the menu last defined; the tag of the item that ended it, none for
// Esc, for leave_menu, or when it cannot be shown.
std::optional<int> menu_run(Kit& kit);
// While an action runs, the tag of the item whose action it is.
std::optional<int> current_menu_tag(Kit& kit);
// Called by an action: its menu ends when the action returns, as Esc would
// end it. Does nothing while no action runs.
void leave_menu(Kit& kit);

// Runs the action of a menu item whose global key this is; true if one ran.
bool menu_run_global_key(Kit& kit, KeyCode key);
