// The maintenance program's state: the settings in force, the menu list it
// edits, the screen and the kit, and the machine. Each dialog hands the page
// and entry it works on to what it calls.
#pragma once

#include "common/menu_list.h"
#include "common/screen_cells.h"
#include "common/settings.h"
#include "maint/kit/kit.h"
#include "platform/machine.h"

// The row that Kestravo's screens leave blank, which a terminal one row
// short leaves out; the colour editor, whose palette stands on it, leaves
// out one of its own.
inline constexpr int kKestravoSpareRow = 24;

struct Kestravo {
    explicit Kestravo(Machine& m);
    Kestravo(const Kestravo&) = delete;
    Kestravo& operator=(const Kestravo&) = delete;

    Machine& machine;
    Settings settings;
    VideoState video;
    Kit kit;
    MenuList list{};
};
