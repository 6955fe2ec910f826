// The "Modify menu data" dialog of the main menu.
#include "maint/dialogs.h"

// The dialog comes later; until then choosing the item changes nothing.
void modify_program(Kestravo& /*k*/) {}
