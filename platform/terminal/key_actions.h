// Key tables of the screens: a table from whole PC key codes to the named
// actions of one screen, and its lookup, so that each screen's logic
// switches on what a key means rather than on its code.
#pragma once

#include <cstddef>
#include <optional>

#include "platform/terminal/key_codes.h"

// One row of a screen's key table: the key code and what it does there.
template <typename Action>
struct KeyAction {
    KeyCode key;
    Action action;
};

// The action the table gives the key code, or none when no row has it.
template <typename Action, size_t N>
constexpr std::optional<Action> key_action(const KeyAction<Action> (&table)[N], KeyCode key) {
    for (const KeyAction<Action>& row : table)
        if (row.key == key)
            return row.action;
    return std::nullopt;
}
