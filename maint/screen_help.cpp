// The keys of Kestravo's screens, and F1's box over them.
#include "maint/screen_help.h"

namespace {

// Builds the list of keys for the screen being shown and hangs the box that displays it on the
// kit's help callback. ScreenHelp passes the screen as an int topic, which the callback turns back
// into a HelpScreen when F1 is pressed. Each list is its screen's own lines followed by the shared
// ones.
constexpr KeyHelpLine kEscBack{"Esc", "step back"};

}  // namespace

std::vector<KeyHelpLine> screen_help_lines(HelpScreen screen, bool escape_enabled) {
    std::vector<KeyHelpLine> lines;
    // Starts as the common wording; only the main menu and the entry form replace it, since Esc
    // does more there than step back.
    KeyHelpLine esc = kEscBack;
    switch (screen) {
        case HelpScreen::MainMenu:
            lines = {{"Up, Down", "move the bar"},
                     {"Home, End", "first, last item"},
                     {"Enter", "choose the item"},
                     {"A D P M C Q", "choose that item"}};
            esc = {"Esc", "leave Kestravo"};
            break;
        case HelpScreen::EntryForm:
            lines = {{"Tab, Shift-Tab", "next, previous field"},
                     {"Enter", "next field, or finish"},
                     {"Ctrl-Enter/Ctrl-J", "finish the form"},
                     {"Ins", "insert or overwrite"},
                     {"Del, Backspace", "delete at, left of cursor"},
                     {"Ctrl-Left/Right", "previous, next word"},
                     {"Ctrl-U", "clear to end of field"},
                     {"Ctrl-Y", "clear to end of form"},
                     {"Ctrl-R", "undo the field's changes"}};
            esc = {"Esc", "leave, every change undone"};
            break;
        case HelpScreen::NumberForm:
            lines = {{"0 to 9", "type the number"},
                     {"Backspace", "erase a digit"},
                     {"Enter", "take the number"}};
            break;
        case HelpScreen::Question:
            lines = {{"Letter asked", "give that answer"}, {"Enter", "the answer shown"}};
            break;
        case HelpScreen::Colours:
            lines = {{"Up, Down", "move the bar"},
                     {"Enter", "choose the item"},
                     {"S M F B T D P E", "choose that item"},
                     {"Number, Enter", "take that colour"}};
            break;
    }
    // Added after the switch because each case assigns the whole vector, which would discard lines
    // put in earlier.
    lines.push_back(kRepaintKeyHelp);
    if (escape_enabled)
        lines.push_back(esc);
    lines.push_back(kHelpKeyHelp);
    return lines;
}

void screen_help_install(Kestravo& k) {
    // Holds k by reference, so k must outlive every call of the callback.
    k.kit.show_help = [&k](int topic) {
        // The Esc setting is read at each call, not at installation, so the box matches what Esc
        // does at that moment.
        const std::vector<KeyHelpLine> lines =
            screen_help_lines(static_cast<HelpScreen>(topic), k.kit.escape_enabled);
        // Has to live across the key read: it is destroyed only when the callback returns.
        KeysHelpBox box(k.video, lines);
        read_key(*k.machine.console);
    };
}
