// Parvelin's start-up, its loop over the keys, and what they do.
#pragma once

#include "shell/shell_state.h"

// Starts the shell on the machine and runs it until it ends the program.
[[noreturn]] void run_shell(ShellState& s, Machine& machine);
// Reads one key and acts on it.
void handle_key(ShellState& s);
