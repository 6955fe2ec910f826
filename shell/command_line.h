// Parvelin's command line: the options it takes and what they ask for.
#pragma once

#include <optional>
#include <ostream>
#include <string>

// What Parvelin's options ask for, beyond --help and --version, which end
// the program at once.
struct ParvelinOptions {
    // --menu-list PATH: the menu list file for this run.
    std::optional<std::string> menu_list;
};

// The command line as read: the options, or the status to end with at once
// (after --help or --version, or a command line that is not understood).
struct ParvelinCommandLine {
    ParvelinOptions options;
    std::optional<int> end_status;
};

// Reads the arguments; the texts of --help and --version go to out, the
// report of a command line that is not understood to err.
ParvelinCommandLine parvelin_command_line(int argc, const char* const* argv,
                                          const std::string& version, std::ostream& out,
                                          std::ostream& err);
