// Key tables of both programs' screens, whose rows carry their F1 lines: the
// keys a row takes (a whole key code, or a character whatever its scan
// code), the row a key finds, and the box's lines read off the rows in their
// order, so that what a key does and what F1 says of it stand in one row.
//
// Example: the rows {by_code(keys::Down), Down, {"Up, Down", "move"}} and
// {by_char(' '), Down, {"Up, Down", "move"}} both give Down; the key 0x5000
// finds the first by its code, 0x3920 (Space) the second by its character
// 20h; the box names them once, as "Up, Down".
#pragma once

#include <cstdint>
#include <iterator>
#include <vector>

#include "common/keys_help.h"
#include "platform/terminal/key_codes.h"

// The keys one row takes: one whole key code, or every key whose character
// lies from first_char to last_char whatever its scan code (so the keypad's
// Enter is Enter too).
struct KeyMatch {
    KeyCode code = 0;
    uint8_t first_char = 0;
    uint8_t last_char = 0;
};

// The key of this whole code.
constexpr KeyMatch by_code(KeyCode code) {
    return {code, 0, 0};
}
// Every key with this character.
constexpr KeyMatch by_char(uint8_t ch) {
    return {0, ch, ch};
}
// Every key whose character lies from first to last.
constexpr KeyMatch by_chars(uint8_t first, uint8_t last) {
    return {0, first, last};
}

// One row of a screen's key table: the keys, what they do there, and their
// line in the F1 box (none when its keys are empty).
template <typename Action>
struct KeyRow {
    KeyMatch keys;
    Action action;
    KeyHelpLine help{};
};

// The row of the table (any rows with a `keys` member) that takes the key:
// the one of its whole code first, else the first that takes its character;
// null when none does.
template <typename Rows>
constexpr auto key_row(const Rows& rows, KeyCode key) -> decltype(&*std::begin(rows)) {
    for (const auto& row : rows)
        if (row.keys.code != 0 && row.keys.code == key)
            return &row;
    const uint8_t ch = key_char(key);
    if (ch == 0)
        return nullptr;
    for (const auto& row : rows)
        if (row.keys.code == 0 && ch >= row.keys.first_char && ch <= row.keys.last_char)
            return &row;
    return nullptr;
}

// The action of the row that takes the key, or `none`.
template <typename Rows, typename Action>
constexpr Action key_row_action(const Rows& rows, KeyCode key, Action none) {
    const auto* row = key_row(rows, key);
    return row != nullptr ? row->action : none;
}

// Adds a row's line to the box's lines: nothing for a row without one, or
// when the last line is the same (rows that share it, as Up and Down do).
inline void add_help_line(std::vector<KeyHelpLine>& lines, const KeyHelpLine& line) {
    if (!line.keys.empty() && (lines.empty() || lines.back() != line))
        lines.push_back(line);
}

// The box's lines of every row of the table, in its order.
template <typename Rows>
std::vector<KeyHelpLine> key_help_lines(const Rows& rows) {
    std::vector<KeyHelpLine> lines;
    for (const auto& row : rows)
        add_help_line(lines, row.help);
    return lines;
}
