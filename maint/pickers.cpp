// The page and program pickers, the list of a page's programs beside them,
// the marker on the chosen program, and the checks of their number fields.
#include "maint/pickers.h"

#include <functional>
#include <string>

#include "common/labels.h"
#include "maint/check_message_box.h"
#include "maint/kit/form.h"
#include "maint/kit/picture.h"
#include "maint/kit/prompt.h"
#include "maint/kit/window.h"
#include "maint/number_prompt.h"
#include "maint/palette.h"
#include "maint/question_box.h"
#include "maint/screen_help.h"

namespace {

// The list area: the rows of entries 1 to 5 and the marker's columns.
constexpr int kListTop = 2;
constexpr int kListBottom = 10;
constexpr int kMarkerColumn = 50;
constexpr int kNumberColumn = 53;
constexpr int kListRight = 79;

// What tells the two pickers apart.
struct Picker {
    const char* question;             // follows the caller's verb
    FieldCheck check;                 // of the number field
    std::function<void(int)> show;    // what the chosen index designates
    std::function<void(int)> unshow;  // taken away again after N
    const char* confirmation;         // ends with its default Y
    int confirm_right;                // right column of its window, from the prompt's length
};

// Runs a picker: the number form in the picker window, what the number
// designates, and the confirmation, until a number is confirmed (the index
// it names, counted from 0) or the form is left with Esc (none).
std::optional<int> run_picker(Kit& kit, std::string_view verb, const Picker& picker) {
    const std::string prompt = std::string(verb) + picker.question;
    const int length = static_cast<int>(prompt.size());
    open_window(kit, {.rows = {1, 5}, .cols = {1, length + 7}}, {Border::Double, kPromptAttr});
    for (;;) {
        print_in_window(kit, 1, 1, prompt.c_str(), kPromptAttr);
        char number[3] = " 1";
        form_begin(kit, kPromptAttr, kActiveFieldAttr);
        define_field(kit, 1, length + 2, number, "%%", Conversion::Numeric, picker.check);
        bool taken;
        {
            ScreenHelp help(kit, HelpScreen::NumberForm);
            taken = read_form(kit);
        }
        if (!taken) {
            close_window(kit);
            return std::nullopt;
        }
        // The number is shown counted from 1; the field check has kept it
        // within the list.
        const int chosen = typed_number(number) - 1;
        picker.show(chosen);

        const bool confirmed = ask_yes(
            kit, {.area = {.rows = {5, 9}, .cols = {length - 9, length + picker.confirm_right}},
                  .style = {Border::Single, kQuestionAttr},
                  .text = picker.confirmation,
                  .default_answer = 'Y'});
        if (confirmed) {
            close_window(kit);
            return chosen;
        }
        picker.unshow(chosen);
    }
}

}  // namespace

std::optional<int> choose_page(Kestravo& k, std::string_view verb) {
    return run_picker(
        k.kit, verb,
        {.question = " which page?",
         .check = [&k](std::string& text) { return check_page_number(k, text.c_str()); },
         .show = [&k](int page) { list_page_entries(k, page); },
         .unshow = [](int) {},
         .confirmation = "This Page? Y",
         .confirm_right = 6});
}

std::optional<int> choose_program(Kestravo& k, int page, std::string_view verb) {
    return run_picker(
        k.kit, verb,
        {.question = " which program?",
         .check = [&k,
                   page](std::string& text) { return check_program_number(k, page, text.c_str()); },
         .show = [&k, page](int entry) { mark_entry(k, page, entry, true); },
         .unshow = [&k, page](int entry) { mark_entry(k, page, entry, false); },
         .confirmation = "This Program? Y",
         .confirm_right = 9});
}

void list_page_entries(Kestravo& k, int page) {
    // No line of a page listed before stays below a shorter list.
    fill_cells(k.video, kListTop, kMarkerColumn, kListBottom, kListRight, ' ', kScreenAttr.byte);
    const int count = entries_in_use(k.list, page);
    for (int i = 0; i < count; ++i)
        draw_numbered_line(k.video, 2 * i + kListTop, kNumberColumn, kScreenAttr.byte,
                           static_cast<int16_t>(i + 1), k.list.entries[page][i].name);
}

void mark_entry(Kestravo& k, int page, int entry, bool on) {
    if (entry < 0 || entry >= entries_in_use(k.list, page))
        return;
    const int row = 2 * entry + kListTop;
    const uint8_t attr = (on ? kMarkedAttr : kScreenAttr).byte;
    put_text(k.video, row, kMarkerColumn, on ? "=> " : "   ", attr);
    draw_numbered_line(k.video, row, kNumberColumn, attr, static_cast<int16_t>(entry + 1),
                       k.list.entries[page][entry].name);
}

int check_page_number(Kestravo& k, const char* text) {
    const int n = typed_number(text);
    // The upper bound first, so with no pages every number is "not that many".
    if (n > pages_in_use(k.list)) {
        show_check_message(k, {.area = {.rows = {5, 9}, .cols = {10, 43}},
                               .press_offset = 4,
                               .line1 = "There are not that many pages."});
        return 1;
    }
    if (n < 1) {
        show_check_message(k, {.area = {.rows = {5, 9}, .cols = {10, 46}},
                               .press_offset = 5,
                               .line1 = "Page number must be from 1 to 3."});
        return 1;
    }
    return 0;
}

int check_program_number(Kestravo& k, int page, const char* text) {
    const int n = typed_number(text);
    if (n > entries_in_use(k.list, page)) {
        show_check_message(k, {.area = {.rows = {5, 10}, .cols = {10, 36}},
                               .press_text = "Press any key to continue",
                               .press_offset = 1,
                               .line1 = "There are not that many",
                               .line2 = "programs on this page."});
        return 1;
    }
    if (n < 1) {
        show_check_message(k, {.area = {.rows = {5, 9}, .cols = {10, 49}},
                               .press_offset = 7,
                               .line1 = "Program number must be from 1 to 5."});
        return 1;
    }
    return 0;
}
