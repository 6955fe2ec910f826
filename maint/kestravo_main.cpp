// Kestravo, the maintenance program of the menu list: the program's entry.
#include "maint/start_up.h"
#include "platform/host_machine.h"

int main() {
    // The program's one state, in static storage for the whole run.
    static Kestravo kestravo(host_machine());
    run_kestravo(kestravo);
}
