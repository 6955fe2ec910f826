// The menu's keys box: its lines, the allowed keys only, and its wait.
#include "shell/menu_help.h"

#include "shell/main_loop.h"

// The optional lines are pushed between the fixed ones, so the box keeps its order whichever are
// left out. Only the text is filtered here: menu_action maps Ins and F10 without looking at these
// settings.
std::vector<KeyHelpLine> menu_help_lines(const Settings::Allow& allow) {
    std::vector<KeyHelpLine> lines = {
        {"Up, Down, Space", "move the highlight"}, {"PgUp, PgDn", "previous, next page"},
        {"Home, End", "first, last page"},         {"Enter", "run the highlighted program"},
        {"1 to 5", "start that program"},
    };
    if (allow.maintenance)
        lines.push_back({"Ins", "change this menu"});
    if (allow.order_form)
        lines.push_back({"F10", "print the order form"});
    lines.push_back(kRepaintKeyHelp);
    if (allow.leave)
        lines.push_back({"Esc", "leave"});
    lines.push_back(kHelpKeyHelp);
    return lines;
}

void show_menu_help(ShellState& s) {
    const std::vector<KeyHelpLine> lines = menu_help_lines(s.settings.allow);
    KeysHelpBox box(s.video, lines);
    // The wait ends with the key still unread, so read_key must take it or it would act on the
    // menu next.
    idle_wait(s, Blanker::Held);
    read_key(*s.machine->console);
}
