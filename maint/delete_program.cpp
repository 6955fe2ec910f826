// The "Delete program" dialog: an entry taken off its page after a
// confirmation; a page left empty goes and the later pages move down.
#include "common/menu_list_load.h"
#include "maint/dialog_frame.h"
#include "maint/dialogs.h"
#include "maint/kit/prompt.h"
#include "maint/kit/window.h"
#include "maint/palette.h"
#include "maint/pickers.h"
#include "maint/question_box.h"

namespace {

// Asks "Are you sure you want to DELETE this? N", which Esc does not
// answer: true for Y.
bool confirm_delete(Kit& kit) {
    return ask_yes(kit, {.area = {.rows = {5, 9}, .cols = {1, 43}},
                         .style = {Border::Single, kQuestionAttr},
                         .text = "Are you sure you want to        this? N",
                         .mark = {.col = 26, .text = "DELETE", .attr = kMessageAttr},
                         .esc_answers = false});
}

// Asks "Delete another program? N": true for Y.
bool ask_another(Kit& kit) {
    return ask_yes(kit, {.area = {.rows = {5, 9}, .cols = {1, 29}},
                         .style = {Border::Single, kQuestionAttr},
                         .text = "Delete another program? N"});
}

// Takes the entry off the page (both counted from 0); the later entries
// move down, and a page left without entries is removed with the later
// pages moving down. Slots and counts that fall out of use keep their
// contents.
void remove_entry(Kestravo& k, int page, int entry) {
    MenuList& list = k.list;
    int16_t& count = list.entry_count[page];
    --count;
    for (int i = entry; i < count; ++i)
        list.entries[page][i] = list.entries[page][i + 1];
    if (count > 0)
        return;
    --list.page_count;
    for (int q = page; q < list.page_count; ++q) {
        list.entry_count[q] = list.entry_count[q + 1];
        for (int i = 0; i < entries_in_use(list, q); ++i)
            list.entries[q][i] = list.entries[q + 1][i];
    }
}

}  // namespace

void delete_program(Kestravo& k) {
    Kit& kit = k.kit;
    std::optional<WindowHandle> hidden = begin_dialog_frame(k);
    for (;;) {
        clear_screen(kit, kScreenAttr);
        std::optional<int> page = choose_page(k, "Delete from");
        if (!page)
            break;
        std::optional<int> entry = choose_program(k, *page, "Delete");
        if (!entry || !confirm_delete(kit))
            continue;
        remove_entry(k, *page, *entry);
        save_menu_list(k.machine, k.video, k.list);
        if (!ask_another(kit))
            break;
    }
    end_dialog_frame(k, hidden);
}
