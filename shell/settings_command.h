// Parvelin's runs without a screen that answer about its settings files:
// --show-settings and --check-settings FILE.
#pragma once

#include <cstdio>

#include "shell/command_line.h"

// Runs the options' settings command and gives the exit status: what it
// prints goes to out, every fault and failure to err. --show-settings names
// the menu list file that the settings and --menu-list put in force.
int settings_command_run(const ParvelinOptions& options, std::FILE* out, std::FILE* err);
