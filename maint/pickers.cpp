// The page and program pickers, the list of a page's programs beside them,
// the marker on the chosen program, and the checks of their number fields.
#include "maint/pickers.h"

#include <cctype>
#include <cstring>
#include <functional>

#include "common/labels.h"
#include "maint/check_message_box.h"
#include "maint/kit/form.h"
#include "maint/kit/picture.h"
#include "maint/kit/prompt.h"
#include "maint/kit/window.h"
#include "maint/number_prompt.h"
#include "maint/palette.h"

namespace {

// The list area: the rows of entries 1 to 5 and the marker's columns.
constexpr int kListTop = 2;
constexpr int kListBottom = 10;
constexpr int kMarkerColumn = 50;
constexpr int kNumberColumn = 53;
constexpr int kListRight = 79;

// The entries in use on the page, kept within the page's five slots, and 0
// for an index that names no page.
int entries_on(const MenuList& list, int page) {
    if (page < 0 || page >= kMaxPages)
        return 0;
    int count = list.entry_count[page];
    return count < 0 ? 0 : (count > kMaxEntries ? kMaxEntries : count);
}

// Pages in use, kept within the three pages of the table.
int pages_in_use(const MenuList& list) {
    int count = list.page_count;
    return count < 0 ? 0 : (count > kMaxPages ? kMaxPages : count);
}

// What tells the two pickers apart.
struct Picker {
    const char* question;          // appended to the caller's verb
    int16_t& chosen;               // receives the typed number while the picker runs
    FieldCheck check;              // of the number field
    std::function<void()> show;    // what the number designates
    std::function<void()> unshow;  // taken away again after N
    const char* confirmation;      // ends with its default Y
    int confirm_right;             // right column of its window, from the prompt's length
};

// Runs a picker: the number form in the picker window, what the number
// designates, and the confirmation, until a number is confirmed (its value)
// or the form is left with Esc (-1).
int run_picker(Kit& kit, char* prompt, const Picker& picker) {
    std::strcat(prompt, picker.question);
    const int length = static_cast<int>(std::strlen(prompt));
    open_window(kit, {.rows = {1, 5}, .cols = {1, length + 7}}, {Border::Double, kPromptAttr});
    for (;;) {
        print_in_window(kit, 1, 1, prompt, kPromptAttr);
        char number[3] = " 1";
        form_begin(kit, kPromptAttr, kActiveFieldAttr);
        define_field(kit, 1, length + 2, number, "%%", Conversion::Numeric, picker.check);
        if (!read_form(kit)) {
            close_window(kit);
            return -1;
        }
        picker.chosen = static_cast<int16_t>(typed_number(number));
        picker.show();

        open_window(kit, {.rows = {5, 9}, .cols = {length - 9, length + picker.confirm_right}},
                    {Border::Single, kQuestionAttr});
        print_in_window(kit, 1, 1, picker.confirmation, kQuestionAttr);
        // The cursor waits on the default Y at the end of the question.
        move_window_cursor(kit, 1, static_cast<int>(std::strlen(picker.confirmation)));
        clear_pushed_keys(kit);
        std::optional<char> answer = ask_key(kit, "YN", 'Y');
        close_window(kit);
        if (answer == 'Y')
            break;
        picker.unshow();
    }
    close_window(kit);
    return picker.chosen;
}

}  // namespace

int choose_page(Kestravo& k, char* prompt) {
    return run_picker(
        k.kit, prompt,
        {" which page?", k.current_page,
         [&k](const char* text) { return check_page_number(k, text); },
         [&k] { list_page_entries(k, k.current_page - 1); }, [] {}, "This Page? Y", 6});
}

int choose_program(Kestravo& k, char* prompt) {
    return run_picker(
        k.kit, prompt,
        {" which program?", k.current_entry,
         [&k](const char* text) { return check_program_number(k, text); },
         [&k] { mark_entry(k, true); }, [&k] { mark_entry(k, false); }, "This Program? Y", 9});
}

void list_page_entries(Kestravo& k, int page) {
    // No line of a page listed before stays below a shorter list.
    fill_cells(k.video, kListTop, kMarkerColumn, kListBottom, kListRight, ' ', kScreenAttr.byte);
    const int count = entries_on(k.list, page);
    for (int i = 0; i < count; ++i)
        draw_numbered_line(k.video, 2 * i + kListTop, kNumberColumn, kScreenAttr.byte,
                           static_cast<int16_t>(i + 1), k.list.entries[page][i].name);
}

void mark_entry(Kestravo& k, bool on) {
    const int n = k.current_entry;
    if (n < 1 || n > entries_on(k.list, k.current_page))
        return;
    const int row = 2 * n;
    const uint8_t attr = (on ? kMarkedAttr : kScreenAttr).byte;
    put_text(k.video, row, kMarkerColumn, on ? "=> " : "   ", attr);
    draw_numbered_line(k.video, row, kNumberColumn, attr, static_cast<int16_t>(n),
                       k.list.entries[k.current_page][n - 1].name);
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

int check_program_number(Kestravo& k, const char* text) {
    const int n = typed_number(text);
    if (n > entries_on(k.list, k.current_page)) {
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
