// Parvelin's command line, read by a small parser of its own. Kestravo uses
// the CLI11 layer (platform/command_line), but CLI11 includes <iostream>,
// and a program with <iostream> in it sets up the standard streams and
// their locale before main: measured, that start-up alone lifted Parvelin's
// peak resident memory by about 750 KiB, above its goal of no more than
// `dialog --menu` takes. Parvelin's few options need no more than a table,
// and nothing in Parvelin uses the C++ streams: its texts go out through
// stdio.
#include "shell/command_line.h"

#include <algorithm>
#include <string_view>
#include <utility>

namespace {

constexpr const char* kProgram = "parvelin";
constexpr int kUsageStatus = 2;
// The column at which the help lines of the options start.
constexpr size_t kHelpColumn = 30;

enum class OptionKind { Help, Version, Flag, Value };

// One option: its names as the help shows them ("-h,--help"), the name of
// its value in the help (nullptr for a flag), its help line, what it does,
// and for a flag or an option with a value where it goes: take_value keeps
// the value (empty for a flag) and gives nullptr, or gives why the value
// cannot be taken.
struct OptionSpec {
    const char* names;
    const char* value_name;
    const char* help;
    OptionKind kind;
    const char* (*take_value)(ParvelinOptions& options, std::string value) = nullptr;
};

// Keeps the menu list path of the run; an empty one names no file.
const char* take_menu_list(ParvelinOptions& options, std::string value) {
    if (value.empty())
        return "the path is empty";
    options.menu_list = std::move(value);
    return nullptr;
}

// Asks for the settings in force.
const char* take_show_settings(ParvelinOptions& options, std::string) {
    options.show_settings = true;
    return nullptr;
}

// Keeps the settings file to check.
const char* take_check_settings(ParvelinOptions& options, std::string value) {
    if (value.empty())
        return "the path is empty";
    options.check_settings = std::move(value);
    return nullptr;
}

// Parvelin's options. An option with a value takes both "--name VALUE" and
// "--name=VALUE".
constexpr OptionSpec kOptions[] = {
    {"-h,--help", nullptr, "Print this help and exit", OptionKind::Help},
    {"--version", nullptr, "Print the version and exit", OptionKind::Version},
    {"--menu-list", "PATH", "The menu list file of this run", OptionKind::Value, take_menu_list},
    {"--show-settings", nullptr, "Print the settings in force and exit", OptionKind::Flag,
     take_show_settings},
    {"--check-settings", "FILE", "Check a settings file and exit", OptionKind::Value,
     take_check_settings},
};

// The option one of whose names is name, or nullptr.
const OptionSpec* find_option(std::string_view name) {
    for (const OptionSpec& option : kOptions) {
        std::string_view names = option.names;
        for (;;) {
            const size_t comma = names.find(',');
            if (names.substr(0, comma) == name)
                return &option;
            if (comma == std::string_view::npos)
                break;
            names.remove_prefix(comma + 1);
        }
    }
    return nullptr;
}

// The text of --help, built from the table.
std::string help_text() {
    std::string text =
        "Parvelin: a full-screen menu of up to three pages of five programs.\n"
        "Usage: parvelin [OPTIONS]\n\nOptions:\n";
    for (const OptionSpec& option : kOptions) {
        std::string names = std::string("  ") + option.names;
        if (option.value_name != nullptr)
            names += std::string(" ") + option.value_name;
        names.resize(std::max(names.size() + 1, kHelpColumn), ' ');
        text += names + option.help + "\n";
    }
    return text + "\nSee the manual page parvelin(1).\n";
}

// Writes the text and gives the status to end with: 0 when the text got
// out, 1 when it could not be written (a full disk or a closed output must
// not pass for success), said on err.
int print_and_end(const std::string& text, std::FILE* out, std::FILE* err) {
    const bool written = std::fputs(text.c_str(), out) >= 0 && std::fflush(out) == 0;
    if (written && std::ferror(out) == 0)
        return 0;
    std::fprintf(err, "%s: cannot write to standard output\n", kProgram);
    return 1;
}

// Says what in the command line is not understood, with the pointer to
// --help, and gives the status for that.
int not_understood(std::FILE* err, const std::string& problem) {
    std::fprintf(err, "%s: %s\nTry '%s --help' for more information.\n", kProgram, problem.c_str(),
                 kProgram);
    return kUsageStatus;
}

// The text quoted, for the reports of a command line not understood. Built
// by appending: GCC 12 warns falsely (-Wrestrict) about "'" + std::string.
std::string quoted(std::string_view text) {
    std::string out;
    out.reserve(text.size() + 2);
    out += '\'';
    out += text;
    out += '\'';
    return out;
}

}  // namespace

ParvelinCommandLine parvelin_command_line(int argc, const char* const* argv,
                                          const std::string& version, std::FILE* out,
                                          std::FILE* err) {
    ParvelinCommandLine result;
    bool options_ended = false;
    for (int i = 1; i < argc; ++i) {
        const std::string_view arg = argv[i];
        if (!options_ended && arg == "--") {
            options_ended = true;
            continue;
        }
        if (options_ended || arg.size() < 2 || arg[0] != '-') {
            result.end_status = not_understood(err, "unexpected argument " + quoted(arg));
            return result;
        }
        // A long option may carry its value after '='.
        std::string_view name = arg;
        std::optional<std::string_view> attached;
        const size_t equals = arg.find('=');
        if (arg.starts_with("--") && equals != std::string_view::npos) {
            name = arg.substr(0, equals);
            attached = arg.substr(equals + 1);
        }
        const OptionSpec* option = find_option(name);
        if (option == nullptr) {
            result.end_status = not_understood(err, "unknown option " + quoted(arg));
            return result;
        }
        if (option->kind != OptionKind::Value && attached) {
            result.end_status = not_understood(err, "option " + quoted(name) + " takes no value");
            return result;
        }
        switch (option->kind) {
            case OptionKind::Help:
                result.end_status = print_and_end(help_text(), out, err);
                return result;
            case OptionKind::Version:
                result.end_status =
                    print_and_end(std::string(kProgram) + " " + version + "\n", out, err);
                return result;
            case OptionKind::Flag:
                option->take_value(result.options, std::string());
                break;
            case OptionKind::Value:
                if (!attached && i + 1 >= argc) {
                    result.end_status =
                        not_understood(err, "option " + quoted(name) + " needs a value");
                    return result;
                }
                if (const char* refused =
                        option->take_value(result.options, attached ? std::string(*attached)
                                                                    : std::string(argv[++i]))) {
                    result.end_status = not_understood(err, std::string(name) + ": " + refused);
                    return result;
                }
                break;
        }
    }
    return result;
}
