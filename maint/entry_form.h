// The program entry form: the five fields of one menu entry and the
// "Save or Exit? S" question after them.
#pragma once

#include "maint/kestravo.h"

// Edits entry [current_page][current_entry]; 1 when the user answered S
// (Save), 0 for E (Exit), after which the entry is as it was before.
int edit_entry(Kestravo& k);
