// A program run to its end with everything it writes kept: its standard
// input and output each a pseudo-terminal, a pipe, /dev/null or /dev/full,
// standard error a pipe, in a session of its own with the terminal as its
// controlling terminal or with none, and a given environment. For the tests
// of what the programs do before or instead of a full screen; PtyScreen
// is the harness for the screen itself.
#pragma once

#include <termios.h>

#include <map>
#include <optional>
#include <string>
#include <vector>

#include "tests/e2e/pty_screen.h"

namespace e2e {

// How one standard stream of the program is connected (Full: /dev/full,
// where every write fails).
enum class Stream { Terminal, Pipe, Null, Full };

// What a program is run with.
struct RunOptions {
    std::vector<std::string> argv{};  // argv[0] is the program file, never searched on PATH
    // The program file when argv[0] is not it (a login shell's "-parvelin").
    std::string program{};
    // The whole environment, NAME=value; XDG_CONFIG_DIRS and XDG_CONFIG_HOME
    // are empty temporary folders unless it sets them.
    std::vector<std::string> env{};
    Stream in = Stream::Null;
    Stream out = Stream::Pipe;  // standard error is always a pipe
    // A pseudo-terminal of 80 x 25 as the controlling terminal of the
    // program's session; without one no stream may be Stream::Terminal.
    bool terminal = true;
    std::string cwd{};  // empty: the test's own directory
    Millis wait = kWait;
};

// What a run left behind.
struct ProgramRun {
    std::optional<ExitStatus> status;  // empty when it had not ended in time (then killed)
    std::string out;                   // standard output, when a pipe
    std::string err;                   // standard error, always a pipe
    std::string terminal;              // what reached the pseudo-terminal
    termios modes_before{};            // the terminal's modes before and after the run
    termios modes_after{};
};

// Runs the program as the options say and takes in what it writes until it
// has ended and closed its streams, or until the wait is up, when its
// process group is killed; throws std::runtime_error when it cannot be set up.
ProgramRun run_program(const RunOptions& options);

// Runs the command line as a script or cron runs it: in a session of its own
// with no controlling terminal, standard input /dev/null, standard output and
// errors pipes, in the folder cwd, with exactly PATH (/usr/bin:/bin unless
// the variables set it) and the variables as its environment: no TERM.
ProgramRun run_command(const std::vector<std::string>& argv,
                       const std::map<std::string, std::string>& vars, const std::string& cwd);

}  // namespace e2e
