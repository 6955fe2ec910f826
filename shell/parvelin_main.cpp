// Parvelin: the full-screen program menu.
#include "platform/host_machine.h"
#include "shell/main_loop.h"

int main() {
    // The shell's whole state lives in static storage for the program's run.
    static ShellState shell;
    run_shell(shell, host_machine());
}
