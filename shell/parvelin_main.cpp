// Parvelin: the full-screen program menu. Nothing in it uses the C++
// streams (see shell/command_line.cpp): its texts go out through stdio.
#include <cstdio>

#include "platform/base/environment.h"
#include "platform/host_machine.h"
#include "platform/start_checks.h"
#include "shell/command_line.h"
#include "shell/main_loop.h"

int main(int argc, char** argv) {
    // The options first, then the checks, all before the terminal is taken.
    ParvelinCommandLine command_line =
        parvelin_command_line(argc, argv, VANTRELO_VERSION, stdout, stderr);
    if (command_line.end_status)
        return *command_line.end_status;
    if (!start_checks_pass("parvelin", environment_of_process()))
        return 1;
    // The shell's whole state lives in static storage for the program's run.
    static ShellState shell;
    run_shell(shell, host_machine(command_line.options.menu_list));
}
