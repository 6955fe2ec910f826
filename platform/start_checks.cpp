// The start-up checks of the standard streams, the terminal type and the
// drive settings.
#include "platform/start_checks.h"

#include <unistd.h>

#include <cstdio>

#include "platform/dos/drive_settings.h"
#include "platform/terminal/terminal.h"

std::optional<std::string> start_checks_streams_problem() {
    bool input = isatty(STDIN_FILENO) != 0;
    bool output = isatty(STDOUT_FILENO) != 0;
    if (input && output)
        return std::nullopt;
    if (!input && !output)
        return "standard input and standard output are not terminals";
    // Exactly one stream is a terminal here, so the one that is tells which to name: with output
    // sent to a file, input is true and standard output is named.
    return input ? "standard output is not a terminal" : "standard input is not a terminal";
}

std::vector<std::string> start_checks_problems(const Environment& env) {
    // A stream problem is returned alone, before TERM or any drive setting is looked at.
    if (auto problem = start_checks_streams_problem())
        return {*problem};
    std::vector<std::string> lines;
    if (auto problem = Terminal::type_problem(env("TERM")))
        lines.push_back(*problem);
    // Added after the terminal type's line rather than instead of it, so one start reports both
    // kinds.
    for (const auto& problem : drive_settings_problems(env))
        lines.push_back(drive_settings_describe(problem));
    return lines;
}

// Only prints and returns the verdict; ending the program is left to the caller.
bool start_checks_pass(const std::string& program, const Environment& env) {
    const std::vector<std::string> problems = start_checks_problems(env);
    for (const std::string& problem : problems)
        std::fprintf(stderr, "%s: %s\n", program.c_str(), problem.c_str());
    return problems.empty();
}
