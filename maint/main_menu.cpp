// The main menu: its window, items, hot keys and the dialogs they run.
#include "maint/main_menu.h"

#include "maint/dialogs.h"
#include "maint/kit/menu.h"
#include "maint/kit/window.h"

void title_select_one(Kit& kit) {
    window_title(kit, " Select one ", 2, 0x3F);
}

void define_main_menu(Kestravo& k) {
    Kit& kit = k.kit;
    menu_begin(kit, 7, 2, 14, 21, kBorderSingle, 0x30, 0x30, [&kit] { title_select_one(kit); });
    menu_item(kit, 0, 0, "Add program", 'A', 0, 0, [&k] { add_program(k); });
    menu_item(kit, 1, 0, "Delete program", 'D', 1, 0, [&k] { delete_program(k); });
    menu_item(kit, 2, 0, "add menu Page", 'P', 2, 0, [&k] { add_page(k); });
    menu_item(kit, 3, 0, "Modify menu data", 'M', 3, 0, [&k] { modify_program(k); });
    menu_item(kit, 4, 0, "Change colors", 'C', 4, 0, [&k] { edit_colours(k); });
    menu_item(kit, 5, 0, "Quit KESTRAVO", 'Q', 5, 0, nullptr);
    menu_end(kit, 0, kMenuVertical, 19, 1, 0x30, 0x34, 0x37, 0x4F);
}
