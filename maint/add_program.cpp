// The "Add program" dialog: a new entry appended to a chosen page or
// inserted in front of one of its entries, filled in with the entry form.
#include "common/menu_list_load.h"
#include "maint/check_message_box.h"
#include "maint/dialog_frame.h"
#include "maint/dialogs.h"
#include "maint/entry_form.h"
#include "maint/kit/form.h"
#include "maint/kit/prompt.h"
#include "maint/kit/window.h"
#include "maint/number_prompt.h"
#include "maint/palette.h"
#include "maint/pickers.h"
#include "maint/question_box.h"

namespace {

// Refuses a sixth program on a page, in the style of the field checks.
void show_page_full(Kestravo& k) {
    show_check_message(k, {.area = {.rows = {5, 10}, .cols = {10, 39}},
                           .press_text = "Press any key to continue",
                           .press_offset = 2,
                           .line1 = "This page already has five",
                           .line2 = "programs on it."});
}

// Asks "[I]nsert or [A]ppend program? A": 'I', 'A', or none for Esc.
std::optional<char> ask_insert_or_append(Kit& kit) {
    return ask_question(kit, {.area = {.rows = {1, 5}, .cols = {1, 35}},
                              .style = {Border::Double, kPromptAttr},
                              .text = "[I]nsert or [A]ppend program? A",
                              .answers = "IA",
                              .default_answer = 'A'});
}

// Asks "Add another program? N": true for Y.
bool ask_another(Kit& kit) {
    return ask_yes(kit, {.area = {.rows = {1, 5}, .cols = {1, 26}},
                         .style = {Border::Double, kQuestionAttr},
                         .text = "Add another program? N"});
}

// A new entry in front of entry `at` of the page (both counted from 0),
// kept when the form is saved; otherwise the page closes up again as it was.
void insert_entry(Kestravo& k, int page, int at) {
    MenuList& list = k.list;
    MenuEntry* entries = list.entries[page];
    int16_t& count = list.entry_count[page];
    // The slot the page grows into, put back if the entry is not kept.
    const MenuEntry spare = entries[count];
    for (int i = count; i > at; --i)
        entries[i] = entries[i - 1];
    ++count;
    entries[at] = blank_entry;
    if (edit_entry(k, page, at)) {
        save_menu_list(k.machine, k.video, list);
        return;
    }
    --count;
    for (int i = at; i < count; ++i)
        entries[i] = entries[i + 1];
    entries[count] = spare;
}

// A new last entry of the page, counted only when the form is saved.
void append_entry(Kestravo& k, int page) {
    MenuList& list = k.list;
    int16_t& count = list.entry_count[page];
    MenuEntry& slot = list.entries[page][count];
    const MenuEntry spare = slot;
    slot = blank_entry;
    if (edit_entry(k, page, count)) {
        ++count;
        save_menu_list(k.machine, k.video, list);
        return;
    }
    slot = spare;
}

}  // namespace

void add_program(Kestravo& k) {
    Kit& kit = k.kit;
    std::optional<WindowHandle> hidden = begin_dialog_frame(k);
    for (;;) {
        clear_screen(kit, kScreenAttr);
        std::optional<int> page = choose_page(k, "Add to");
        if (!page)
            break;
        const int count = entries_in_use(k.list, *page);
        // Neither Append nor Insert has a slot for a sixth entry.
        if (count >= kMaxEntries) {
            show_page_full(k);
            continue;
        }
        std::optional<char> answer = ask_insert_or_append(kit);
        if (!answer)
            continue;
        if (answer == 'I') {
            std::optional<int> at =
                ask_insert_position(kit, "Insert program at which number?", count);
            if (!at)
                continue;
            insert_entry(k, *page, *at);
        } else {
            append_entry(k, *page);
        }
        if (!ask_another(kit))
            break;
    }
    end_dialog_frame(k, hidden);
}
