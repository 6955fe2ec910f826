// Parvelin's command line, read through the shared layer.
#include "shell/command_line.h"

#include "platform/command_line.h"

ParvelinCommandLine parvelin_command_line(int argc, const char* const* argv,
                                          const std::string& version, std::ostream& out,
                                          std::ostream& err) {
    CLI::App parser("Parvelin: a full-screen menu of up to three pages of five programs.",
                    "parvelin");
    command_line_add_standard_flags(parser, version);
    ParvelinCommandLine result;
    parser
        .add_option("--menu-list", result.options.menu_list,
                    "The menu list file for this run, before $VANTRELO_MENULIST and the "
                    "search of the user's own and the system-wide menus")
        ->option_text("PATH")
        ->check(CLI::Validator(
            [](const std::string& path) {
                return path.empty() ? std::string("the path is empty") : std::string();
            },
            "", "not empty"));
    result.end_status = command_line_parse(parser, argc, argv, out, err);
    return result;
}
