// The maintenance program's state.
#include "maint/kestravo.h"

Kestravo::Kestravo(Machine& m) : machine(m) {
    kit_init(kit, machine, video);
}
