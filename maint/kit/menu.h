// Bar menus of the kit: a definition built item by item, run with a
// highlighted bar, hot keys and actions, nested runs from inside actions.
#pragma once

#include <optional>
#include <vector>

#include "common/keys_help.h"
#include "maint/kit/kit.h"

// Starts a menu definition on a window as open_window would open it, with
// a hook called when the window has opened (none: no call); false while
// another menu is being defined.
bool menu_begin(Kit& kit, Rect area, WindowStyle style, std::function<void()> open_hook);
// Adds an item to the menu being defined; false when none is.
bool menu_item(Kit& kit, MenuItem item);
// Completes the definition; false when none is being defined, or when no
// item bears the initial tag (the definition is then dropped).
bool menu_end(Kit& kit, const MenuSetup& setup);
// Runs the menu last defined; the tag of the item that ended it, none for
// Esc, for leave_menu, or when it cannot be shown.
std::optional<int> menu_run(Kit& kit);
// While an action runs, the tag of the item whose action it is.
std::optional<int> current_menu_tag(Kit& kit);
// Called by an action: its menu ends when the action returns, as Esc would
// end it. Does nothing while no action runs.
void leave_menu(Kit& kit);

// The F1 lines of a menu's keys (those every menu has: not Esc, whose step
// back the screen names, nor the hot keys, which are the screen's own).
std::vector<KeyHelpLine> menu_key_help();
