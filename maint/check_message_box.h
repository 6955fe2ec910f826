// The red message box with which a field check reports a refusal.
#pragma once

#include "maint/kestravo.h"

// Shows the box at the corners with its border text and message lines (a
// null second line is left out), waits for a key and closes it again.
void show_check_message(Kestravo& k, int srow, int scol, int erow, int ecol, const char* press_text,
                        int offset, const char* line1, const char* line2);
