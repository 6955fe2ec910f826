// The program entry form: the five fields of one menu entry and the
// "Save or Exit? S" question after them.
#pragma once

#include "maint/kestravo.h"

// Edits the entry of the page (both indexes counted from 0): true when the
// user answered S (Save), false for E (Exit), after which the entry is as it
// was before.
bool edit_entry(Kestravo& k, int page, int entry);
