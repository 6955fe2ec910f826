// Kestravo's run from start to end: the editing lock, loading the list, the
// screen set-up, the main menu, and the ending with status 1.
#pragma once

#include "maint/kestravo.h"

// Runs the program; it ends through Machine::process with status 1.
void run_kestravo(Kestravo& k);
