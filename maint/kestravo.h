// The maintenance program's state: the menu list it edits, the page and
// entry its dialogs work on, the screen and the kit, and the machine.
#pragma once

#include <cstdint>

#include "common/menu_list.h"
#include "common/screen_cells.h"
#include "maint/kit/kit.h"
#include "platform/machine.h"

struct Kestravo {
    explicit Kestravo(Machine& m);
    Kestravo(const Kestravo&) = delete;
    Kestravo& operator=(const Kestravo&) = delete;

    Machine& machine;
    VideoState video;
    Kit kit;
    MenuList list{};
    int16_t current_page = 0;   // 0-based page of the dialogs and the entry form
    int16_t current_entry = 0;  // 0-based entry of current_page for the entry form
};

// The entry that the entry form edits.
MenuEntry& current_menu_entry(Kestravo& k);
