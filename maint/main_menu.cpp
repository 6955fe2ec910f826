// The main menu: its window, items, hot keys and the dialogs they run.
#include "maint/main_menu.h"

#include "maint/dialogs.h"
#include "maint/kit/menu.h"
#include "maint/kit/window.h"
#include "maint/palette.h"

namespace {

// The tags of the main menu's items.
constexpr int kAddProgramTag = 0;
constexpr int kDeleteProgramTag = 1;
constexpr int kAddPageTag = 2;
constexpr int kModifyProgramTag = 3;
constexpr int kChangeColoursTag = 4;
constexpr int kQuitTag = 5;

// One item of the main menu, on the row of its place in the table: the
// dialog it runs, none for the item that ends the program.
struct MainItem {
    const char* text;
    char hot;
    int tag;
    void (*dialog)(Kestravo&);
};
constexpr MainItem kMainItems[] = {
    {"Add program", 'A', kAddProgramTag, add_program},
    {"Delete program", 'D', kDeleteProgramTag, delete_program},
    {"add menu Page", 'P', kAddPageTag, add_page},
    {"Modify menu data", 'M', kModifyProgramTag, modify_program},
    {"Change colors", 'C', kChangeColoursTag, edit_colours},
    {"Quit KESTRAVO", 'Q', kQuitTag, nullptr},
};

}  // namespace

void title_select_one(Kit& kit) {
    window_title(kit, " Select one ", TitlePlace::Centre, kMenuTitleAttr);
}

MenuSetup menu_setup(int initial_tag, int bar_width) {
    return MenuSetup{.initial_tag = initial_tag,
                     .vertical = true,
                     .bar_width = bar_width,
                     .text_offset = 1,
                     .text_attr = kMenuAttr,
                     .hot_attr = kMenuHotAttr,
                     .unselectable_attr = kMenuUnselectableAttr,
                     .bar_attr = kMenuBarAttr};
}

void define_main_menu(Kestravo& k) {
    Kit& kit = k.kit;
    menu_begin(kit, {.rows = {7, 14}, .cols = {2, 21}}, {Border::Single, kMenuAttr},
               [&kit] { title_select_one(kit); });
    int row = 0;
    for (const MainItem& m : kMainItems) {
        MenuItem item{.row = row++, .text = m.text, .hot = m.hot, .tag = m.tag};
        if (m.dialog)
            item.action = [&k, dialog = m.dialog] { dialog(k); };
        menu_item(kit, std::move(item));
    }
    menu_end(kit, menu_setup(kAddProgramTag, 19));
}
