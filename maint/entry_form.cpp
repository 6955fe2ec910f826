// The program entry form and its save question.
#include "maint/entry_form.h"

#include <string>

#include "maint/field_checks.h"
#include "maint/kit/form.h"
#include "maint/kit/picture.h"
#include "maint/kit/prompt.h"
#include "maint/kit/window.h"

namespace {

constexpr int kFormAttr = 30;      // yellow on blue
constexpr int kActiveAttr = 112;   // black on light grey
constexpr int kQuestionAttr = 33;  // blue on green

// Asks "Save or Exit? S", which only S, E and Enter answer: 'S' or 'E'.
std::optional<char> ask_save_or_exit(Kit& kit) {
    open_window(kit, 18, 29, 22, 47, kBorderSingle, kQuestionAttr, kQuestionAttr);
    print_in_window(kit, 1, 1, kQuestionAttr, "Save or Exit? S");
    clear_pushed_keys(kit);
    kit.escape_enabled = false;
    move_window_cursor(kit, 1, 15);
    std::optional<char> answer = ask_key(kit, "SE", 'S');
    kit.escape_enabled = true;
    close_window(kit);
    return answer;
}

}  // namespace

int edit_entry(Kestravo& k) {
    Kit& kit = k.kit;
    MenuEntry& entry = current_menu_entry(k);
    // Exit puts back the entry exactly as it was, also after a completed form.
    const MenuEntry before = entry;

    open_window(kit, 8, 0, 18, 79, kBorderNone, kFormAttr, kFormAttr);
    print_in_window(kit, 1, 0, kFormAttr, "Enter name to be displayed on Parvelin:");
    print_in_window(kit, 3, 0, kFormAttr, "Enter complete program pathname:");
    print_in_window(kit, 5, 0, kFormAttr, "Enter data directory:");
    print_in_window(kit, 7, 0, kFormAttr, "Enter command tail:");
    print_in_window(kit, 9, 0, kFormAttr,
                    "Start program from Data directory or Program directory?");

    char start_from[2] = {entry.start_from, '\0'};
    const std::string text_picture(80, '*');
    const std::string path_picture(80, 'W');
    form_begin(kit, kFormAttr, kActiveAttr);
    define_field(kit, 2, 0, entry.name, "********************", kConvertNone, nullptr);
    define_field(kit, 4, 0, entry.program_path, path_picture.c_str(), kConvertUpper,
                 [&k](const char* text) { return check_program_path(k, text); });
    define_field(kit, 6, 0, entry.data_directory, path_picture.c_str(), kConvertUpper,
                 [&k](const char* text) { return check_data_directory(k, text); });
    define_field(kit, 8, 0, entry.command_tail, text_picture.c_str(), kConvertNone, nullptr);
    define_field(kit, 9, 56, start_from, "<DP>", kConvertUpper, nullptr);
    // Completed or abandoned, the question follows.
    read_form(kit);

    std::optional<char> answer = ask_save_or_exit(kit);
    close_window(kit);
    if (answer == 'S') {
        entry.start_from = start_from[0];
        return 1;
    }
    entry = before;
    return 0;
}
