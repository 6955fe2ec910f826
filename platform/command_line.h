// The command line of both programs: one small parser over a program's
// table of options, writing its texts (help, version, the reports of a
// command line that is not understood) through stdio. It has none of the
// C++ streams, whose start-up before main would cost each program most of
// its memory goal; nothing here touches the terminal.
#pragma once

#include <cstdio>
#include <optional>
#include <span>
#include <string>
#include <vector>

// The exit status of a command line that is not understood.
constexpr int command_line_usage_status = 2;

// What an option is.
enum class OptionKind {
    Help,     // prints the help and ends the program; nothing else beside it
    Version,  // prints the name and version and ends the program; nothing else beside it
    Flag,     // no value
    Value,    // a value, "--name VALUE" or "--name=VALUE" (short: "-n VALUE" or "-nVALUE")
    // A value when one follows that is no option ("--name [VALUE]"), or after '='.
    OptionalValue,
    // Refused wherever it stands, even beside an error: its line on
    // standard error and status 1, and nothing run. With a value name it
    // takes the next argument as its value, when there is one.
    Refused,
};

// One option of a program's table.
struct OptionEntry {
    int id;  // the program's own name for it, handed back when given
    // Its names, a short one first: "-h,--help", "--menu-list"; the help
    // shows them in the GNU layout ("-h, --help", long names in one column).
    const char* names;
    OptionKind kind;
    const char* value_name;  // the value in the help ("PATH", "[FILE]"), or nullptr
    const char* help;        // its help; a '\n' goes on in the help's column
    // Options of the same group other than 0 cannot be used together.
    int group = 0;
    // For a refused option: the line said on standard error (no newline).
    const char* refusal = nullptr;
    // The name of an option that must be given with this one ("--import"),
    // or nullptr.
    const char* needs = nullptr;
};

// A program's command line: its name, the texts around the options' help,
// and the table.
struct CommandLineTable {
    const char* program;  // "parvelin": the start of every line said
    const char* summary;  // the help's first line
    std::span<const OptionEntry> options;
    const char* footer;  // after the options in the help (lines ending with '\n')
};

// One option as given on the command line, in order.
struct GivenOption {
    int id;
    std::optional<std::string> value;
};

// The command line as read: the options given, or the status to end with
// at once; and the first refused option, as given.
struct ParsedCommandLine {
    std::vector<GivenOption> given;
    std::optional<int> end_status;
    std::optional<GivenOption> refused;
};

// Reads the arguments over the table. The help and "PROGRAM VERSION" go to
// out (status 0, or 1 when they cannot be written, said on err); a refused
// option anywhere is said on err with status 1; otherwise the first thing
// not understood is said on err with the pointer to --help (status 2).
// Options take their values in both forms above, short flags combine
// ("-lc"), and "--" ends the options; the programs take no other arguments.
ParsedCommandLine parse_command_line(const CommandLineTable& table, int argc,
                                     const char* const* argv, const char* version, std::FILE* out,
                                     std::FILE* err);

// The help of a program, built from its table.
std::string command_line_help(const CommandLineTable& table);
