// Starting the maintenance program from the shell on the menu list the shell
// shows, and finding the menu list file again once it has ended.
#pragma once

#include <string>
#include <vector>

#include "platform/machine.h"

// The maintenance program's arguments for run_child, its own path first:
// --menu-list and the path (quoted as the command line needs) when one was
// named for the run, so both programs work on the same file; none else, so
// it searches as the shell did.
std::vector<std::string> maintenance_program_arguments(const Machine& machine);

// Works out again which file to read: the search of the menu list, when the
// run has one, may now find a file that was not there.
void find_menu_list_again(Machine& machine);

// Runs the maintenance program and waits for its end, then works out again
// which file to read (a first save over a system-wide menu has made the
// user's own copy). Gives run_child's result: -1 when it could not start.
int maintenance_program_run(Machine& machine);
