// The program entry form and its save question.
#include "maint/entry_form.h"

#include <string>

#include "maint/field_checks.h"
#include "maint/kit/form.h"
#include "maint/kit/picture.h"
#include "maint/kit/prompt.h"
#include "maint/kit/window.h"
#include "maint/palette.h"
#include "maint/question_box.h"
#include "maint/screen_help.h"

namespace {

// Asks "Save or Exit? S", which only S, E and Enter answer: 'S' or 'E'.
std::optional<char> ask_save_or_exit(Kit& kit) {
    return ask_question(kit, {.area = {.rows = {18, 22}, .cols = {29, 47}},
                              .style = {Border::Single, kQuestionAttr},
                              .text = "Save or Exit? S",
                              .answers = "SE",
                              .default_answer = 'S',
                              .esc_answers = false});
}

}  // namespace

// Edits the list's own entry and writes no file: on true the caller still has to call
// save_menu_list. The entry need not be counted yet, as append_entry passes the slot just past the
// last one.
bool edit_entry(Kestravo& k, int page, int entry) {
    Kit& kit = k.kit;
    MenuEntry& edited = k.list.entries[page][entry];
    // Exit puts back the entry exactly as it was, also after a completed form.
    const MenuEntry before = edited;

    // Without a border, window row 0 is screen row 8. The last text, on row 9, is on screen row
    // 17, just above the save question's box, which starts at row 18.
    open_window(kit, {.rows = {8, 18}, .cols = {0, 79}}, {Border::None, kPromptAttr});
    print_in_window(kit, 1, 0, "Enter name to be displayed on Parvelin:", kPromptAttr);
    print_in_window(kit, 3, 0, "Enter complete program pathname:", kPromptAttr);
    print_in_window(kit, 5, 0, "Enter data directory:", kPromptAttr);
    print_in_window(kit, 7, 0, "Enter command tail:", kPromptAttr);
    print_in_window(kit, 9, 0, "Start program from Data directory or Program directory?",
                    kPromptAttr);

    // The entry holds a single character but the field edits terminated text, so this buffer
    // stands in and is copied back only on 'S'.
    char start_from[2] = {edited.start_from, '\0'};
    // Both picture strings live until the function returns, so their c_str() pointers stay valid
    // while read_form runs.
    const std::string text_picture(80, '*');
    const std::string path_picture(80, 'W');
    form_begin(kit, kPromptAttr, kActiveFieldAttr);
    define_field(kit, 2, 0, edited.name, "********************", Conversion::None, nullptr);
    define_field(kit, 4, 0, edited.program_path, path_picture.c_str(), Conversion::Upper,
                 [&k](std::string& text) { return check_program_path(k, text); });
    define_field(kit, 6, 0, edited.data_directory, path_picture.c_str(), Conversion::Upper,
                 [&k](std::string& text) { return check_data_directory(k, text.c_str()); });
    define_field(kit, 8, 0, edited.command_tail, text_picture.c_str(), Conversion::None, nullptr);
    // The question on this row is 55 characters long, in columns 0 to 54, so column 56 leaves one
    // blank before the answer.
    define_field(kit, 9, 56, start_from, "<DP>", Conversion::Upper, nullptr);
    // Completed or abandoned, the question follows.
    {
        // The block ends the form's help before the save question is asked.
        ScreenHelp help(kit, HelpScreen::EntryForm);
        read_form(kit);
    }

    std::optional<char> answer = ask_save_or_exit(kit);
    close_window(kit);
    // An empty answer compares unequal to 'S' and so restores the entry, as 'E' does.
    if (answer == 'S') {
        edited.start_from = start_from[0];
        return true;
    }
    edited = before;
    return false;
}
