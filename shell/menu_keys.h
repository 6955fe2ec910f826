// The keys of Parvelin's menu: one table, each row a key's codes, the action
// the main loop takes for it, the right of the settings that gates it, its
// line in the F1 box and its label on the bottom line. The main loop acts
// through the table, and the box and the bottom line are drawn from it, so
// a new key, or a key under a new right, is one row.
#pragma once

#include <span>
#include <vector>

#include "common/key_rows.h"
#include "common/settings.h"

// What a key does at the menu.
enum class MenuAction {
    None,              // a key the menu does not take
    StartSelected,     // the highlighted entry
    StartNumbered,     // that entry of the page shown, by the key's digit
    Leave,             // the shell ends
    Repaint,           // the whole screen sent to the terminal again
    Up,                // the highlight up, wrapping within the page
    Down,              // the highlight down, wrapping
    FirstPage,         // page 1
    LastPage,          // the last page in use
    PreviousPage,      // wrapping over the pages in use
    NextPage,          // wrapping over the pages in use
    Maintenance,       // Kestravo, then the menu list read again
    ChangesTurnedOff,  // the box that says the menu may not be changed
    PrintOrderForm,    // the order form to the printer
    Help,              // the box of the menu's keys
};

// A key's label on the bottom line: its text at its column of row 24, and
// whether it stands there only while `[screen] help_hint` asks for it.
struct MenuKeyLabel {
    const char* text = nullptr;
    int column = 0;
    bool hint = false;
};

// One key of the menu: the keys that give it, what it does, the right that
// gates it (none: always allowed) with what it does when the settings turn
// it off, its line in the F1 box and its label on the bottom line (none:
// no text).
struct MenuKey {
    KeyMatch keys;
    MenuAction action = MenuAction::None;
    bool Settings::Allow::*right = nullptr;
    MenuAction refused = MenuAction::None;
    KeyHelpLine help{};
    MenuKeyLabel label{};
};

// The keys of the menu, in the order of the F1 box's lines.
std::span<const MenuKey> menu_keys();
// Whether the settings allow the key.
bool menu_key_allowed(const MenuKey& key, const Settings::Allow& allow);
// What the key does under the settings: its row's action, or what the row
// does refused; None for a key the menu does not take.
MenuAction menu_action(KeyCode key, const Settings::Allow& allow);
// The lines of the F1 box: those of the keys the settings allow.
std::vector<KeyHelpLine> menu_help_lines(const Settings::Allow& allow);
