// The shared command-line layer over CLI11.
#include "platform/command_line.h"

namespace {

// Prints the text that ends the program at once and gives its status: 0
// when the text got out, 1 when it could not be written (a full disk or a
// closed output must not pass for success), said on err.
int print_and_end(const std::string& program, const std::string& text, std::ostream& out,
                  std::ostream& err) {
    out << text << std::flush;
    if (out)
        return 0;
    err << program << ": cannot write to standard output\n";
    return 1;
}

}  // namespace

void command_line_add_standard_flags(CLI::App& parser, const std::string& version) {
    parser.set_help_flag("-h,--help", "Print this help and exit");
    parser.set_version_flag("--version", parser.get_name() + " " + version,
                            "Print the version and exit");
}

std::optional<int> command_line_parse(CLI::App& parser, int argc, const char* const* argv,
                                      std::ostream& out, std::ostream& err) {
    try {
        parser.parse(argc, argv);
    } catch (const CLI::CallForHelp&) {
        return print_and_end(parser.get_name(), parser.help(), out, err);
    } catch (const CLI::CallForVersion& version) {
        return print_and_end(parser.get_name(), std::string(version.what()) + "\n", out, err);
    } catch (const CLI::ParseError& e) {
        const std::string& name = parser.get_name();
        err << name << ": " << e.what() << '\n'
            << "Try '" << name << " --help' for more information.\n";
        return command_line_usage_status;
    }
    return std::nullopt;
}
