// Kestravo's command line: its table of options over the shared parser.
#include "maint/command_line.h"

#include <utility>

#include "platform/command_line.h"

namespace {

// These ids tie the rows of kOptions to the switch in kestravo_command_line, so a new option needs
// an enumerator, a row and a case; without the case it falls to default and changes nothing.
enum Option { Help, Version, MenuList, Export, Import, Check, DryRun };

// The text commands, one at a time.
constexpr int kTextCommandGroup = 1;

// Export, Import and Check share a group number, which keeps them to one at a time; DryRun stays
// in group 0 and names --import as the option it goes with.
constexpr OptionEntry kOptions[] = {
    {Help, "-h,--help", OptionKind::Help, nullptr, "Print this help and exit"},
    {Version, "--version", OptionKind::Version, nullptr, "Print the version and exit"},
    {MenuList, "--menu-list", OptionKind::Value, "PATH",
     "The menu list file of this run, before\n$VANTRELO_MENULIST and the search of the\nuser's "
     "own and the system-wide menus"},
    {Export, "--export", OptionKind::OptionalValue, "[FILE]",
     "Write the menu list as text to FILE, or to\nstandard output without FILE, and exit",
     kTextCommandGroup},
    {Import, "--import", OptionKind::Value, "FILE",
     "Check the text in FILE and, when it has no\nfault, make it the menu list, and exit",
     kTextCommandGroup},
    {Check, "--check", OptionKind::Value, "FILE",
     "Check the text in FILE without writing\nanything, and exit", kTextCommandGroup},
    {DryRun, "--dry-run", OptionKind::Flag, nullptr,
     "With --import: check as it does and say\nwhether it would write, writing nothing", 0, nullptr,
     "--import"},
};

constexpr CommandLineTable kCommandLine = {
    "kestravo",
    "Kestravo: changes the pages, programs and colours of the Parvelin menu.",
    kOptions,
    "Only one of --export, --import and --check is taken at a time, with or\n"
    "without --menu-list; they need no terminal and end with status 0 on\n"
    "success, 1 otherwise. A FILE of '-' is standard input.\n"
    "See the manual pages kestravo(1) and vantrelo-menu(5).\n",
};

}  // namespace

KestravoCommandLine kestravo_command_line(int argc, const char* const* argv,
                                          const std::string& version, std::FILE* out,
                                          std::FILE* err) {
    ParsedCommandLine parsed =
        parse_command_line(kCommandLine, argc, argv, version.c_str(), out, err);
    KestravoCommandLine result;
    result.end_status = parsed.end_status;
    KestravoOptions& o = result.options;
    for (GivenOption& given : parsed.given) {
        switch (given.id) {
            case MenuList:
                // The value can be moved out because parsed is local and this field is not read
                // again.
                o.menu_list = std::move(given.value);
                break;
            case Export:
            case Import:
            case Check:
                // The three commands fill the same two fields: --check menu.txt gives
                // TextCommand::Check with text_file "menu.txt".
                o.text_command = given.id == Export   ? TextCommand::Export
                                 : given.id == Import ? TextCommand::Import
                                                      : TextCommand::Check;
                // A bare --export has no value, so text_file becomes empty instead of the access
                // failing.
                o.text_file = given.value.value_or("");
                break;
            case DryRun:
                o.dry_run = true;
                break;
            // Help and Version land here: they set no option, and end_status carries their effect.
            default:
                break;
        }
    }
    return result;
}

// Only the text command decides, so a run with just --menu-list still gets the windowed editor.
bool kestravo_needs_terminal(const KestravoOptions& options) {
    return options.text_command == TextCommand::None;
}
