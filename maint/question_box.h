// The one-key questions of the dialogs, each in a window of its own.
#pragma once

#include <optional>

#include "maint/kestravo.h"

// A question: its window, and its text at window row 1, column 1, which
// ends with the default answer, where the cursor waits.
struct Question {
    Rect area{};
    WindowStyle style;
    const char* text = "";
    const char* answers = "YN";  // the letters that answer it, in either case
    char default_answer = 'N';   // what Enter answers
    // A part of the text shown in another attribute, from its window column.
    struct Mark {
        int col = 0;
        const char* text = nullptr;  // none: nothing is marked
        Attr attr{};
    } mark{};
    bool esc_answers = true;         // false: Esc is ignored while it waits
    bool takes_pushed_keys = false;  // true: keys pushed before may answer it
};

// Asks the question and closes its window: the answer in upper case, none
// for Esc.
std::optional<char> ask_question(Kit& kit, const Question& question);
// Asks a question of Y and N: true for Y.
bool ask_yes(Kit& kit, const Question& question);
