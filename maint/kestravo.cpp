// The maintenance program's state.
#include "maint/kestravo.h"

#include "maint/screen_help.h"

Kestravo::Kestravo(Machine& m) : machine(m) {
    kit_init(kit, machine, video);
    screen_help_install(*this);
}
