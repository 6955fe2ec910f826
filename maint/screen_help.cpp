// The keys of Kestravo's screens, each from the key tables of the kit's parts
// it reads keys with and its own lines, and F1's box over them.
#include "maint/screen_help.h"

#include "maint/kit/form.h"
#include "maint/kit/menu.h"
#include "maint/kit/pick_list.h"

namespace {

constexpr KeyHelpLine kEscBack{"Esc", "step back"};

}  // namespace

std::vector<KeyHelpLine> screen_help_lines(HelpScreen screen, bool escape_enabled) {
    std::vector<KeyHelpLine> lines;
    // Held apart from lines so that a case can reword it; the screens that set nothing keep "step
    // back".
    KeyHelpLine esc = kEscBack;
    switch (screen) {
        case HelpScreen::MainMenu:
            lines = menu_key_help();
            lines.push_back({"A D P M C Q", "choose that item"});
            esc = {"Esc", "leave Kestravo"};
            break;
        case HelpScreen::EntryForm:
            lines = form_key_help();
            esc = {"Esc", "undo the form's changes; then E leaves without saving"};
            break;
        case HelpScreen::NumberForm:
            lines = read_line_key_help();
            break;
        case HelpScreen::Question:
            lines = ask_key_help();
            break;
        case HelpScreen::ColourMenu:
            lines = menu_key_help();
            lines.push_back({"S M F B T D P E", "choose that item"});
            break;
        case HelpScreen::PickList:
            lines = pick_list_key_help();
            break;
    }
    lines.push_back(kRepaintKeyHelp);
    // Esc's line goes between the two shared ones: a Question with Esc off gets the lines of
    // ask_key_help, then repaint, then help.
    if (escape_enabled)
        lines.push_back(esc);
    lines.push_back(kHelpKeyHelp);
    return lines;
}

void screen_help_install(Kestravo& k) {
    // The handler keeps a reference to k, so k must outlive it; the Esc state and the cursor
    // setting are read afresh at each F1.
    k.kit.show_help = [&k](int topic) {
        // The topic is the number ScreenHelp made from a HelpScreen, cast back here.
        const std::vector<KeyHelpLine> lines =
            screen_help_lines(static_cast<HelpScreen>(topic), k.kit.escape_enabled);
        // Must be a named local: it lives until the key below has been read.
        KeysHelpBox box(k.video, lines, k.settings.screen.cursor_on_selection);
        read_key(*k.machine.console);
    };
}
