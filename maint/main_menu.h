// The main menu of Kestravo and the title hook its menus share.
#pragma once

#include "maint/kestravo.h"

// Defines the main menu with its six items; menu_run then shows it.
void define_main_menu(Kestravo& k);
// Open hook of the menus: the centred " Select one " title.
void title_select_one(Kit& kit);
