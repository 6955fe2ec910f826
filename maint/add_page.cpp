// The "add menu Page" dialog: a new page, inserted or appended, with its
// first entry from the entry form.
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
#include "maint/question_box.h"

namespace {

// The red box shown over the main menu when three pages exist.
void show_page_limit(Kit& kit) {
    open_window(kit, {.rows = {7, 12}, .cols = {1, 37}}, {Border::Single, kMessageAttr});
    print_in_window(kit, 1, 1, "There are three menus already.", kMessageAttr);
    print_in_window(kit, 2, 1, "To get more pages order Vantrelo.", kMessageAttr);
    border_text(kit, kPressAnyKey, Edge::Bottom, 5, kPressKeyAttr);
    wait_key(kit);
    close_window(kit);
}

// Asks "[I]nsert or [A]ppend new page? A": 'I', 'A', or none for Esc.
std::optional<char> ask_insert_or_append(Kit& kit) {
    // The first start without a file has queued the answer A for it.
    return ask_question(kit, {.area = {.rows = {1, 5}, .cols = {1, 36}},
                              .style = {Border::Double, kPromptAttr},
                              .text = "[I]nsert or [A]ppend new page? A",
                              .answers = "IA",
                              .default_answer = 'A',
                              .takes_pushed_keys = true});
}

// Copies page `from` (its count and entries in use) onto page `to`.
void copy_page(MenuList& list, int from, int to) {
    list.entry_count[to] = list.entry_count[from];
    for (int e = 0; e < entries_in_use(list, from); ++e)
        list.entries[to][e] = list.entries[from][e];
}

}  // namespace

void add_page(Kestravo& k) {
    Kit& kit = k.kit;
    MenuList& list = k.list;
    if (list.page_count >= kMaxPages) {
        show_page_limit(kit);
        return;
    }
    std::optional<WindowHandle> hidden = begin_dialog_frame(k);
    // The index of the new page: after the last one, or where asked.
    std::optional<int> page;
    while (!page) {
        std::optional<char> answer = ask_insert_or_append(kit);
        if (!answer) {
            end_dialog_frame(k, hidden);
            return;
        }
        if (answer == 'A')
            page = list.page_count;
        else
            // The prompt ends in the " 0" that the typed number covers.
            page = ask_insert_position(kit, "Insert program at which number?  0", list.page_count);
    }
    const bool inserted = *page < list.page_count;
    if (inserted)
        for (int p = list.page_count - 1; p >= *page; --p)
            copy_page(list, p, p + 1);
    ++list.page_count;
    list.entries[*page][0] = blank_entry;

    if (edit_entry(k, *page, 0)) {
        list.entry_count[*page] = 1;
        save_menu_list(k.machine, k.video, list);
    } else {
        --list.page_count;
        if (inserted)
            for (int p = *page; p < list.page_count; ++p)
                copy_page(list, p + 1, p);
    }
    end_dialog_frame(k, hidden);
}
