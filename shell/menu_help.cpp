// The menu's keys box: the lines of the keys allowed, and its wait.
#include "shell/menu_help.h"

#include "common/keys_help.h"
#include "shell/idle_wait.h"
#include "shell/menu_keys.h"

void show_menu_help(ShellState& s) {
    const std::vector<KeyHelpLine> lines = menu_help_lines(s.settings.allow);
    KeysHelpBox box(s.video, lines, s.settings.screen.cursor_on_selection);
    // A key closes the box; after the idle logout's box the menu is back.
    if (idle_wait(s, Blanker::Held) == IdleEnd::Key)
        read_key(*s.machine->console);
}
