// The counts of a menu list as the dialogs use them: kept within the three
// pages and five entries of its tables, whatever a damaged list holds.
#pragma once

#include "common/menu_list.h"

// The pages in use, 0 to 3.
int pages_in_use(const MenuList& list);
// The entries in use on the page (an index counted from 0), 0 to 5; 0 for
// an index that names no page.
int entries_in_use(const MenuList& list, int page);
