// The maintenance program's state.
#include "maint/kestravo.h"

Kestravo::Kestravo(Machine& m) : machine(m) {
    kit_init(kit, machine, video);
}

MenuEntry& current_menu_entry(Kestravo& k) {
    return k.list.entries[k.current_page][k.current_entry];
}
