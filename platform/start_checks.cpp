// The start-up checks of the standard streams and the drive settings.
#include "platform/start_checks.h"

#include <unistd.h>

#include "platform/drive_settings.h"

std::optional<std::string> start_checks_streams_problem() {
    bool input = isatty(STDIN_FILENO) != 0;
    bool output = isatty(STDOUT_FILENO) != 0;
    if (input && output)
        return std::nullopt;
    if (!input && !output)
        return "standard input and standard output are not terminals";
    return input ? "standard output is not a terminal" : "standard input is not a terminal";
}

bool start_checks_pass(const std::string& program, const Environment& env, std::ostream& err) {
    if (auto problem = start_checks_streams_problem()) {
        err << program << ": " << *problem << '\n';
        return false;
    }
    auto drives = drive_settings_problems(env);
    for (const auto& problem : drives)
        err << program << ": " << drive_settings_describe(problem) << '\n';
    return drives.empty();
}
