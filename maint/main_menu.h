// The main menu of Kestravo, and the title hook and set-up its menus share.
#pragma once

#include "maint/kestravo.h"

// Defines the main menu with its six items; menu_run then shows it.
void define_main_menu(Kestravo& k);
// Open hook of the menus: the centred " Select one " title.
void title_select_one(Kit& kit);
// The set-up of the program's menus: vertical, the bar `bar_width` cells
// wide with its text from the second cell, in the menu attributes.
MenuSetup menu_setup(int initial_tag, int bar_width);
