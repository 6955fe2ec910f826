// The shared command-line layer over CLI11.
#include "platform/command_line.h"

void command_line_add_standard_flags(CLI::App& parser, const std::string& version) {
    parser.set_help_flag("-h,--help", "Print this help and exit");
    parser.set_version_flag("--version", parser.get_name() + " " + version,
                            "Print the version and exit");
    parser.footer("See the manual page " + parser.get_name() + "(1).");
}

std::optional<int> command_line_parse(CLI::App& parser, int argc, const char* const* argv,
                                      std::ostream& out, std::ostream& err) {
    try {
        parser.parse(argc, argv);
    } catch (const CLI::CallForHelp&) {
        out << parser.help();
        return 0;
    } catch (const CLI::CallForVersion& version) {
        out << version.what() << '\n';
        return 0;
    } catch (const CLI::ParseError& e) {
        const std::string& name = parser.get_name();
        err << name << ": " << e.what() << '\n'
            << "Try '" << name << " --help' for more information.\n";
        return command_line_usage_status;
    }
    return std::nullopt;
}
