// The one-key questions of the dialogs.
#include "maint/question_box.h"

#include <cstring>

#include "maint/kit/prompt.h"
#include "maint/kit/window.h"
#include "maint/screen_help.h"

// Shows the question in its window, waits for one accepted key and closes the window before
// handing back the answer; ask_yes reduces that answer to a bool.
std::optional<char> ask_question(Kit& kit, const Question& question) {
    ScreenHelp help(kit, HelpScreen::Question);
    open_window(kit, question.area, question.style);
    print_in_window(kit, 1, 1, question.text, question.style.text_attr);
    if (question.mark.text)
        print_in_window(kit, 1, question.mark.col, question.mark.text, question.mark.attr);
    // Columns count from 1, so the length is the column of the last character: "Sure? N" has 7,
    // and the cursor waits on the N.
    move_window_cursor(kit, 1, static_cast<int>(std::strlen(question.text)));
    if (!question.takes_pushed_keys)
        clear_pushed_keys(kit);
    std::optional<char> answer;
    if (question.esc_answers) {
        answer = ask_key(kit, question.answers, question.default_answer);
    } else {
        EscapeOff no_escape(kit);
        answer = ask_key(kit, question.answers, question.default_answer);
    }
    close_window(kit);
    return answer;
}

bool ask_yes(Kit& kit, const Question& question) {
    // An empty answer never equals 'Y', so Esc counts as no.
    return ask_question(kit, question) == 'Y';
}
