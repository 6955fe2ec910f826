// The dialogs of the main menu, one file each, and the frame that a dialog
// runs in: the main menu hidden and the screen cleared around it.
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

// Starts a dialog's frame: hides the main menu's window and, unless told
// not to, clears the screen. Returns the hide's result for the end.
int begin_dialog_frame(Kestravo& k, bool clear = true);
// Ends a dialog's frame: clears the screen and brings the main menu back.
void end_dialog_frame(Kestravo& k, int hidden);
