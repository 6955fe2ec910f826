// Kestravo, the maintenance program of the menu list: the program's entry.
#include <iostream>

#include "maint/command_line.h"
#include "maint/start_up.h"
#include "platform/environment.h"
#include "platform/host_machine.h"
#include "platform/start_checks.h"

int main(int argc, char** argv) {
    // The options first, then the checks, all before the terminal is taken.
    KestravoCommandLine command_line =
        kestravo_command_line(argc, argv, VANTRELO_VERSION, std::cout, std::cerr);
    if (command_line.end_status)
        return *command_line.end_status;
    if (kestravo_needs_terminal(command_line.options) &&
        !start_checks_pass("kestravo", environment_of_process()))
        return 1;
    // The program's one state, in static storage for the whole run.
    static Kestravo kestravo(host_machine());
    run_kestravo(kestravo);
}
