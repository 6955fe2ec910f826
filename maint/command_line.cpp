// Kestravo's command line, read through the shared layer.
#include "maint/command_line.h"

#include "platform/command_line.h"

KestravoCommandLine kestravo_command_line(int argc, const char* const* argv,
                                          const std::string& version, std::ostream& out,
                                          std::ostream& err) {
    CLI::App parser("Kestravo: changes the pages, programs and colours of the Parvelin menu.",
                    "kestravo");
    command_line_add_standard_flags(parser, version);
    KestravoCommandLine result;
    result.end_status = command_line_parse(parser, argc, argv, out, err);
    return result;
}

bool kestravo_needs_terminal(const KestravoOptions&) {
    return true;
}
