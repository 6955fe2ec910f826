// Kestravo's command line, read through the shared layer.
#include "maint/command_line.h"

#include "platform/command_line.h"

namespace {

// Refuses an empty path, which names no file.
const CLI::Validator kNotEmpty(
    [](const std::string& path) {
        return path.empty() ? std::string("the path is empty") : std::string();
    },
    "", "not empty");

}  // namespace

KestravoCommandLine kestravo_command_line(int argc, const char* const* argv,
                                          const std::string& version, std::ostream& out,
                                          std::ostream& err) {
    CLI::App parser("Kestravo: changes the pages, programs and colours of the Parvelin menu.",
                    "kestravo");
    command_line_add_standard_flags(parser, version);
    parser.footer(
        "Only one of --export, --import and --check is taken at a time, with or without "
        "--menu-list; they need no terminal and end with status 0 on success, 1 otherwise.\n"
        "See the manual pages kestravo(1) and vantrelo-menu(5).");
    KestravoCommandLine result;
    KestravoOptions& o = result.options;
    parser
        .add_option("--menu-list", o.menu_list,
                    "The menu list file for this run, before $VANTRELO_MENULIST and the "
                    "search of the user's own and the system-wide menus")
        ->option_text("PATH")
        ->check(kNotEmpty);
    std::string export_file, import_file, check_file;
    CLI::Option* export_option =
        parser
            .add_option("--export", export_file,
                        "Write the menu list as text to FILE, or to standard output without "
                        "FILE, and exit")
            ->expected(0, 1)
            ->option_text("[FILE]");
    CLI::Option* import_option =
        parser
            .add_option("--import", import_file,
                        "Check the text in FILE and, when it has no fault, make it the menu "
                        "list, and exit")
            ->option_text("FILE")
            ->check(kNotEmpty);
    CLI::Option* check_option =
        parser
            .add_option("--check", check_file,
                        "Check the text in FILE without writing anything, and exit")
            ->option_text("FILE")
            ->check(kNotEmpty);
    export_option->excludes(import_option, check_option);
    import_option->excludes(check_option);
    result.end_status = command_line_parse(parser, argc, argv, out, err);
    if (export_option->count() > 0) {
        o.text_command = TextCommand::Export;
        o.text_file = export_file;
    } else if (import_option->count() > 0) {
        o.text_command = TextCommand::Import;
        o.text_file = import_file;
    } else if (check_option->count() > 0) {
        o.text_command = TextCommand::Check;
        o.text_file = check_file;
    }
    return result;
}

bool kestravo_needs_terminal(const KestravoOptions& options) {
    return options.text_command == TextCommand::None;
}
