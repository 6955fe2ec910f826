// The "Add program" dialog of the main menu.
#include "maint/dialogs.h"

// The dialog comes later; until then choosing the item changes nothing.
void add_program(Kestravo& /*k*/) {}
