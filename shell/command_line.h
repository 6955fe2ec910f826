// Parvelin's command line: the options it takes and what they ask for.
#pragma once

#include <cstdio>
#include <optional>
#include <string>

// What Parvelin's options ask for, beyond --help and --version, which end
// the program at once.
struct ParvelinOptions {
    // --menu-list PATH: the menu list file for this run.
    std::optional<std::string> menu_list;
    // --show-settings: the settings in force printed, instead of the menu.
    bool show_settings = false;
    // --check-settings FILE: the settings file checked, instead of the menu.
    std::optional<std::string> check_settings;
};

// The command line as read: the options, or the status to end with at once
// (after --help or --version, or a command line that is not understood).
struct ParvelinCommandLine {
    ParvelinOptions options;
    std::optional<int> end_status;
};

// Reads the arguments: options and their values, "--" ending the options.
// The texts of --help and --version go to out (status 0, or 1 when they
// cannot be written, said on err); a command line that is not understood is
// said on err with the pointer to --help (status 2).
ParvelinCommandLine parvelin_command_line(int argc, const char* const* argv,
                                          const std::string& version, std::FILE* out,
                                          std::FILE* err);
