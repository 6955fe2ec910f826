// The "Change colors" dialog of the main menu: the colour menu, the live
// preview, the palette, the choice of a colour and the save question.
#include "maint/colour_editor.h"

#include <cctype>
#include <cstdio>

#include "common/labels.h"
#include "common/menu_list_load.h"
#include "common/number_format.h"
#include "maint/dialog_frame.h"
#include "maint/dialogs.h"
#include "maint/kit/form.h"
#include "maint/kit/menu.h"
#include "maint/kit/pick_list.h"
#include "maint/kit/prompt.h"
#include "maint/kit/window.h"
#include "maint/main_menu.h"
#include "maint/number_prompt.h"
#include "maint/palette.h"
#include "maint/question_box.h"
#include "maint/screen_help.h"

namespace {

constexpr uint8_t kFullBlock = 0xDB;

// The row the editor leaves blank, between its windows and its palette.
constexpr int kEditorSpareRow = 20;

// The colour items of the colour menu, in row order.
struct ColourItem {
    const char* text;
    char hot;
};
constexpr ColourItem kColourItems[kColourWordCount] = {
    {"Screen background", 'S'},        {"Menu item foreground", 'M'},
    {"selected item Foreground", 'F'}, {"selected item Background", 'B'},
    {"Title foreground", 'T'},         {"time/Date foreground", 'D'},
    {"Page foreground", 'P'},
};

// The save question's texts, the first saving.
constexpr const char* kSaveText = " Save changes ";
constexpr const char* kDontSaveText = " Don't save changes ";
constexpr int kSaveIndex = 0;

// The attribute of background a and foreground b, in byte arithmetic on
// the words' low bytes as the shell builds its attributes.
uint8_t pair_attr(int16_t a, int16_t b) {
    return static_cast<uint8_t>(static_cast<uint8_t>(a) * 16 + static_cast<uint8_t>(b));
}

// Labels 1 to count on row 24, the number n + 1 under bar n.
void draw_palette_labels(VideoState& video, int count) {
    for (int n = 1; n <= count; ++n) {
        char label[6];
        format_number(static_cast<int16_t>(n), label, false, 2);
        put_text(video, 24, 5 * (n - 1) + 1, label, kScreenAttr.byte);
    }
}

// Asks "Do you want this color? Y": true for Y.
bool confirm_colour(Kit& kit) {
    return ask_yes(kit, {.area = {.rows = {15, 19}, .cols = {33, 61}},
                         .style = {Border::Single, kQuestionAttr},
                         .text = "Do you want this color? Y",
                         .default_answer = 'Y'});
}

// Defines the colour menu, whose items act on the editor.
void define_colour_menu(ColourEditor& e) {
    Kit& kit = e.k.kit;
    menu_begin(kit, {.rows = {2, 11}, .cols = {2, 29}}, {Border::Double, kMenuAttr},
               [&kit] { title_select_one(kit); });
    for (int i = 0; i < kColourWordCount; ++i)
        menu_item(kit, {.row = i,
                        .text = kColourItems[i].text,
                        .hot = kColourItems[i].hot,
                        .tag = kFirstColourTag + i,
                        .action = [&e] { choose_colour(e); }});
    menu_item(kit, {.row = kColourWordCount,
                    .text = "Exit color menu",
                    .hot = 'E',
                    .tag = kExitColourTag,
                    .action = [&e] { leave_colour_menu(e); }});
    menu_end(kit, menu_setup(kFirstColourTag, 27));
}

}  // namespace

int16_t& colour_word(ColourWords& colours, int index) {
    return colours.*kColourWordFields[index].member;
}

int colour_choice_count(bool monochrome, int index) {
    bool background = index == 0 || index == 3;
    if (monochrome)
        return background ? 2 : 3;
    return background ? 8 : 16;
}

int current_colour_choice(bool monochrome, int count, int16_t value) {
    if (monochrome)
        return value == 0 ? 1 : value == 7 ? 2 : 3;
    // The low bits are the colour the shell shows for the word: a background
    // keeps three bits under the blink bit, a foreground four. So a word
    // outside the choices still names one of them.
    return (value & (count - 1)) + 1;
}

void draw_colour_preview(ColourEditor& e) {
    VideoState& video = e.k.video;
    const ColourWords& w = e.working_colours;
    const MenuList& list = e.k.list;
    fill_cells(video, 0, 45, 14, 79, kFullBlock, static_cast<uint8_t>(w.screen_background));
    Date date = e.k.machine.clock->read_date();
    TimeOfDay time = e.k.machine.clock->read_time();
    int month = date.month < 1 ? 1 : date.month > 12 ? 12 : date.month;
    draw_date_label(video, 0, 45, pair_attr(w.screen_background, w.time_date_foreground),
                    month_names[month - 1], date.day, date.year);
    put_text(video, 0, 62, "Parvelin", pair_attr(w.screen_background, w.title_foreground));
    draw_time_label(video, 0, 72, pair_attr(w.screen_background, w.time_date_foreground),
                    e.k.settings.screen.clock, time.hour, time.minute, time.second);
    put_text(video, 2, 71, "PAGE:  1", pair_attr(w.screen_background, w.page_foreground));
    put_text(video, 14, 53, "Orbanet", pair_attr(w.screen_background, w.title_foreground));
    for (int i = 1; i < entries_in_use(list, 0); ++i)
        draw_numbered_line(video, 2 * i + 3, 53, pair_attr(w.screen_background, w.item_foreground),
                           static_cast<int16_t>(i + 1), list.entries[0][i].name);
    // The first entry as the shell shows its selected line, also on an
    // empty list.
    uint8_t selected = pair_attr(w.selected_background, w.selected_foreground);
    put_text(video, 3, 50, "=> ", selected);
    draw_numbered_line(video, 3, 53, selected, 1, list.entries[0][0].name);
}

void draw_mono_palette(VideoState& video, int count) {
    // Each bar in the colour its number chooses.
    fill_cells(video, 21, 5, 23, 8, kFullBlock, static_cast<uint8_t>(mono_palette[1]));
    if (count == 3)
        fill_cells(video, 21, 10, 23, 13, kFullBlock, static_cast<uint8_t>(mono_palette[2]));
    // Choice 1, black, has no bar: its place stays blank.
    draw_palette_labels(video, count);
}

void draw_colour_palette(VideoState& video, int count) {
    for (int k = 0; k < count; ++k)
        fill_cells(video, 21, 5 * k, 23, 5 * k + 3, kFullBlock, static_cast<uint8_t>(k));
    draw_palette_labels(video, count);
}

void erase_palette(VideoState& video) {
    fill_cells(video, 21, 0, 24, 78, kFullBlock, kErasedAttr.byte);
}

void choose_colour(ColourEditor& e) {
    Kit& kit = e.k.kit;
    std::optional<int> tag = current_menu_tag(kit);
    int index = tag ? *tag - kFirstColourTag : -1;
    if (index < 0 || index >= kColourWordCount)
        return;
    bool mono = e.k.video.monochrome != 0;
    int count = colour_choice_count(mono, index);
    bool two_digits = count > 9;
    if (mono)
        draw_mono_palette(e.k.video, count);
    else
        draw_colour_palette(e.k.video, count);

    int16_t& colour = colour_word(e.working_colours, index);
    open_window(kit, {.rows = {11, 15}, .cols = {25, two_digits ? 43 : 42}},
                {Border::Double, kPromptAttr});
    print_in_window(kit, 1, 1, "Which color?", kPromptAttr);
    // The current choice stands where the answer is typed, left-aligned so
    // that a one-digit answer covers a one-digit choice.
    char shown[8];
    std::snprintf(shown, sizeof shown, "%-2d", current_colour_choice(mono, count, colour));
    shown[two_digits ? 2 : 1] = '\0';
    print_in_window(kit, 1, 14, shown, kPromptAttr);

    // The number's keys are not the menu's.
    ScreenHelp help(kit, HelpScreen::NumberForm);
    for (;;) {
        move_window_cursor(kit, 1, 14);
        std::optional<std::string> typed = read_line(kit, two_digits ? "%%" : "%");
        if (!typed) {
            close_window(kit);
            erase_palette(e.k.video);
            return;
        }
        int n = typed_number(typed->c_str());
        if (n < 1 || n > count)
            continue;
        int16_t old = colour;
        colour = mono ? mono_palette[n - 1] : static_cast<int16_t>(n - 1);
        draw_colour_preview(e);
        if (confirm_colour(kit)) {
            close_window(kit);
            erase_palette(e.k.video);
            return;
        }
        colour = old;
        draw_colour_preview(e);
    }
}

void leave_colour_menu(ColourEditor& e) {
    Kit& kit = e.k.kit;
    ScreenHelp help(kit, HelpScreen::PickList);
    std::optional<int> answer = pick_list(kit, {.area = {.rows = {5, 8}, .cols = {15, 36}},
                                                .style = {Border::Single, kPromptAttr},
                                                .bar_attr = kActiveFieldAttr,
                                                .texts = {kSaveText, kDontSaveText}});
    if (!answer)
        return;
    // The colour menu ends as soon as this action returns.
    leave_menu(kit);
    if (answer == kSaveIndex) {
        e.k.list.colours = e.working_colours;
        save_menu_list(e.k.machine, e.k.video, e.k.list);
    }
}

void edit_colours(Kestravo& k) {
    // The colour menu stands on the blank screen the hidden main menu
    // leaves, so the screen is not cleared first.
    std::optional<WindowHandle> hidden = begin_dialog_frame(k, false);
    k.machine.console->fit.spare_row = kEditorSpareRow;
    ScreenHelp help(k.kit, HelpScreen::ColourMenu);
    ColourEditor e{k, k.list.colours};
    draw_colour_preview(e);
    define_colour_menu(e);
    menu_run(k.kit);
    k.machine.console->fit.spare_row = kKestravoSpareRow;
    end_dialog_frame(k, hidden);
}
