// Bar menus of the kit: a definition built item by item, run with a
// highlighted bar, hot keys and actions, nested runs from inside actions.
#pragma once

#include "maint/kit/kit.h"

// Starts a menu definition on the window given as for open_window.
int menu_begin(Kit& kit, int srow, int scol, int erow, int ecol, int border_type, int border_attr,
               int text_attr, std::function<void()> open_hook);
// Adds an item to the menu being defined.
int menu_item(Kit& kit, int row, int col, const char* text, char hot, int tag, int flags,
              std::function<void()> action, KeyCode global_key = 0);
// Completes the definition; refused when no item bears the initial tag.
int menu_end(Kit& kit, int initial_tag, int type, int bar_width, int text_offset, int text_attr,
             int hot_attr, int unselectable_attr, int bar_attr);
// Runs the menu last defined; returns the tag of the item that ended it,
// -1 for Esc or when it cannot be shown.
int menu_run(Kit& kit);
// While an action runs, the tag of the item whose action it is; else -1.
int current_menu_tag(Kit& kit);
// Called by an action: its menu ends when the action returns, as Esc would
// end it. Does nothing while no action runs.
void leave_menu(Kit& kit);

// Runs the action of a menu item whose global key this is; true if one ran.
bool menu_run_global_key(Kit& kit, KeyCode key);
