// Kestravo's command line: the options it takes and what they ask for.
#pragma once

#include <cstdio>
#include <optional>
#include <string>

// The runs of Kestravo without its screens, one at a time: the menu list
// written out as text, a text made the menu list, a text only checked.
enum class TextCommand { None, Export, Import, Check };

// What Kestravo's options ask for, beyond --help and --version, which end
// the program at once.
struct KestravoOptions {
    // --menu-list PATH: the menu list file for this run.
    std::optional<std::string> menu_list;
    // --export [FILE], --import FILE or --check FILE.
    TextCommand text_command = TextCommand::None;
    // The FILE of the text command; empty for --export to standard output.
    // "-" for --import and --check is standard input.
    std::string text_file;
    // --dry-run, beside --import: nothing written, nothing locked.
    bool dry_run = false;
};

// The command line as read: the options, or the status to end with at once
// (after --help or --version, or a command line that is not understood).
struct KestravoCommandLine {
    KestravoOptions options;
    std::optional<int> end_status;
};

// Reads the arguments over Kestravo's table of options. The texts of --help
// and --version go to out, every report to err.
KestravoCommandLine kestravo_command_line(int argc, const char* const* argv,
                                          const std::string& version, std::FILE* out,
                                          std::FILE* err);

// True when the options ask for the windowed editor, which needs a
// terminal; the text commands need none.
bool kestravo_needs_terminal(const KestravoOptions& options);
