// The "Modify menu data" dialog: a chosen entry edited in place with the
// entry form.
#include "common/menu_list_load.h"
#include "maint/dialog_frame.h"
#include "maint/dialogs.h"
#include "maint/entry_form.h"
#include "maint/kit/prompt.h"
#include "maint/kit/window.h"
#include "maint/palette.h"
#include "maint/pickers.h"
#include "maint/question_box.h"

namespace {

// Asks "Modify another program? N": true for Y.
bool ask_another(Kit& kit) {
    return ask_yes(kit, {.area = {.rows = {5, 9}, .cols = {1, 29}},
                         .style = {Border::Single, kQuestionAttr},
                         .text = "Modify another program? N"});
}

}  // namespace

void modify_program(Kestravo& k) {
    Kit& kit = k.kit;
    std::optional<WindowHandle> hidden = begin_dialog_frame(k);
    for (;;) {
        clear_screen(kit, kScreenAttr);
        std::optional<int> page = choose_page(k, "Modify from");
        if (!page)
            break;
        std::optional<int> entry = choose_program(k, *page, "Modify");
        if (!entry)
            continue;
        // Exit leaves the entry as it was and ends the dialog at once.
        if (!edit_entry(k, *page, *entry))
            break;
        save_menu_list(k.machine, k.video, k.list);
        if (!ask_another(kit))
            break;
    }
    end_dialog_frame(k, hidden);
}
