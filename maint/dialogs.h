// The dialogs of the main menu, one file each.
#pragma once

#include "maint/kestravo.h"

// Add program: a new entry on a chosen page.
void add_program(Kestravo& k);
// Delete program: an entry taken off its page.
void delete_program(Kestravo& k);
// add menu Page: a new page with its first entry.
void add_page(Kestravo& k);
// Modify menu data: an entry edited in place.
void modify_program(Kestravo& k);
// Change colors: the shell's seven colours.
void edit_colours(Kestravo& k);
