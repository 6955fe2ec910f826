// Parvelin's command line: the options it takes and what they ask for.
#pragma once

#include <cstdio>
#include <optional>
#include <string>

// Parvelin's runs without a screen that answer about its settings files.
enum class SettingsCommand { None, Show, Check };

// What Parvelin's options ask for, beyond --help and --version, which end
// the program at once.
struct ParvelinOptions {
    // --menu-list PATH: the menu list file for this run.
    std::optional<std::string> menu_list;
    // --show-settings, or --check-settings FILE.
    SettingsCommand settings_command = SettingsCommand::None;
    // The FILE of --check-settings.
    std::string settings_file;
};

// The command line as read: the options, or the status to end with at once
// (after --help or --version, a refused option, or a command line that is
// not understood).
struct ParvelinCommandLine {
    ParvelinOptions options;
    std::optional<int> end_status;
    // The command of a refused -c, for the audit log ("" when none followed).
    std::optional<std::string> refused_command;
};

// Reads the arguments over Parvelin's table of options. The texts of --help
// and --version go to out, every report to err.
ParvelinCommandLine parvelin_command_line(int argc, const char* const* argv,
                                          const std::string& version, std::FILE* out,
                                          std::FILE* err);
