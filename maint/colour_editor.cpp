// The "Change colors" dialog of the main menu.
#include "maint/dialogs.h"

// The dialog comes later; until then choosing the item changes nothing.
void edit_colours(Kestravo& /*k*/) {}
