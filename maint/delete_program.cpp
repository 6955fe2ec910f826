// The "Delete program" dialog: an entry taken off its page after a
// confirmation; a page left empty goes and the later pages move down.
#include "maint/dialog_frame.h"
#include "maint/dialogs.h"
#include "maint/kit/prompt.h"
#include "maint/kit/window.h"
#include "maint/palette.h"
#include "maint/pickers.h"

namespace {

// Asks "Are you sure you want to DELETE this? N", which Esc does not
// answer: true for Y.
bool confirm_delete(Kit& kit) {
    open_window(kit, {.rows = {5, 9}, .cols = {1, 43}}, {Border::Single, kQuestionAttr});
    print_in_window(kit, 1, 1, "Are you sure you want to        this? N", kQuestionAttr);
    print_in_window(kit, 1, 26, "DELETE", kMessageAttr);
    move_window_cursor(kit, 1, 39);
    clear_pushed_keys(kit);
    kit.escape_enabled = false;
    std::optional<char> answer = ask_key(kit, "YN", 'N');
    kit.escape_enabled = true;
    close_window(kit);
    return answer == 'Y';
}

// Asks "Delete another program? N": true for Y.
bool ask_another(Kit& kit) {
    open_window(kit, {.rows = {5, 9}, .cols = {1, 29}}, {Border::Single, kQuestionAttr});
    print_in_window(kit, 1, 1, "Delete another program? N", kQuestionAttr);
    move_window_cursor(kit, 1, 25);
    clear_pushed_keys(kit);
    std::optional<char> answer = ask_key(kit, "YN", 'N');
    close_window(kit);
    return answer == 'Y';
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
        for (int i = 0; i < list.entry_count[q]; ++i)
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
