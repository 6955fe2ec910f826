// Key tables whose rows carry their F1 lines: the row a key finds (its whole
// code before its character, a character whatever the scan code, a range of
// characters, keys without a character found only by code), the box's lines
// read off the rows, and the rows of text the box makes of its lines.
#include "common/key_rows.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

constexpr KeyHelpLine kMove{"Up, Down", "move"};

// A table whose rows overlap where the lookup's order decides.
constexpr KeyRow<char> kRows[] = {
    {by_code(keys::Up), 'u', kMove},
    {by_code(keys::Down), 'd', kMove},
    {by_char(' '), 'd', kMove},
    {by_code(keys::Esc), 'e', {"Esc", "leave"}},
    {by_char(kEscChar), 'c'},  // Esc's character with another scan code
    {by_char(kEnterChar), 'n', {"Enter", "choose"}},
    {by_chars('1', '9'), '#', {"1 to 9", "that one"}},
    {by_code(keys::F1), 'h', {"Esc", "leave"}},
};

TEST(KeyRows, AKeyFindsItsRowByWholeCodeFirstThenByCharacter) {
    const struct {
        KeyCode key;
        char action;  // 0: no row
    } cases[] = {
        {keys::Up, 'u'},
        {keys::Down, 'd'},
        {keys::Space, 'd'},
        {0x0020, 'd'},  // a blank with scan code 0
        {keys::Esc, 'e'},
        {0x1A1B, 'c'},  // Ctrl+[
        {keys::Enter, 'n'},
        {0xE00D, 'n'},  // the keypad's Enter
        {keys::CtrlEnter, 0},
        {'1', '#'},
        {'9', '#'},
        {'0', 0},
        {':', 0},
        {keys::F1, 'h'},
        {keys::F2, 0},  // no character, no code in the table
        {0, 0},
    };
    for (const auto& c : cases) {
        const KeyRow<char>* row = key_row(kRows, c.key);
        EXPECT_EQ(row ? row->action : 0, c.action) << std::hex << c.key;
    }
}

TEST(KeyRows, TheBoxNamesEachLineOnceWhereNeighboursShareIt) {
    std::vector<std::string> lines;
    for (const KeyHelpLine& line : key_help_lines(kRows))
        lines.push_back(std::string(line.keys) + "|" + std::string(line.action));
    // A row without a line adds none; a line shared by rows that are not
    // neighbours is given again.
    EXPECT_EQ(lines, (std::vector<std::string>{"Up, Down|move", "Esc|leave", "Enter|choose",
                                               "1 to 9|that one", "Esc|leave"}));
}

// What passes the frame's right border wraps at blanks under the action's
// first row; keys wider than their column push the action right.
TEST(KeyRows, TheBoxWrapsALongActionUnderItself) {
    const KeyHelpLine lines[] = {
        {"Esc", "undo the form's changes; then E leaves without saving"},
        {"F1", ""},
        {"Long", "a-word-longer-than-the-twenty-eight-columns then more"},
        {"Ctrl-Shift-Alt-Enter-Key", "takes the columns after it"},
    };
    EXPECT_EQ(keys_help_rows(lines),
              (std::vector<std::string>{
                  "Esc               undo the form's changes;",
                  "                  then E leaves without saving",
                  "F1                ",
                  "Long              a-word-longer-than-the-twenty-eight-columns",
                  "                  then more",
                  "Ctrl-Shift-Alt-Enter-Key takes the columns",
                  "                         after it",
              }));
}

}  // namespace
