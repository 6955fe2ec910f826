// The "Delete program" dialog of the main menu.
#include "maint/dialogs.h"

// The dialog comes later; until then choosing the item changes nothing.
void delete_program(Kestravo& /*k*/) {}
