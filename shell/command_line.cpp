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
    result.end_status = command_line_parse(parser, argc, argv, out, err);
    return result;
}
