// The keys of Parvelin's menu: a table from key codes to named actions, so
// that the main loop acts on what a key means rather than on its code.
#pragma once

#include "platform/terminal/key_codes.h"

// What a key does at the menu.
enum class MenuAction {
    None,            // a key the menu does not take
    StartSelected,   // Enter: the highlighted entry
    StartNumbered,   // '1' to '9': that entry of the page shown
    Leave,           // Esc
    Repaint,         // Ctrl-L: the whole screen sent to the terminal again
    Up,              // the highlight up, wrapping within the page
    Down,            // Down and Space: the highlight down, wrapping
    FirstPage,       // Home
    LastPage,        // End: the last page in use
    PreviousPage,    // PgUp, wrapping over the pages in use
    NextPage,        // PgDn, wrapping over the pages in use
    Maintenance,     // Ins: Kestravo, then the menu list read again
    PrintOrderForm,  // F10
    Help,            // F1: the box of the menu's keys
};

// The action of a key: the table first, then its character.
MenuAction menu_action(KeyCode key);
