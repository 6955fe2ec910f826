// Parvelin's start-up, its idle loop with the running clock, and its keys.
#pragma once

#include "shell/shell_state.h"

// Starts the shell on the machine and runs it until it ends the program.
[[noreturn]] void run_shell(ShellState& s, Machine& machine);
// Whether the idle blanker may start during a wait.
enum class Blanker {
    Runs,  // after more than a minute without a key
    Held,  // not at all (a box shows that a key closes)
};

// Keeps the clock and date up to date until a key is waiting; starts the
// idle blanker after more than a minute without a key, unless it is held.
void idle_wait(ShellState& s, Blanker blanker = Blanker::Runs);
// Reads one key and acts on it.
void handle_key(ShellState& s);
