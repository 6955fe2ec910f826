// Parvelin: the full-screen program menu. Nothing in it uses the C++
// streams (see platform/command_line.cpp): its texts go out through stdio.
#include <cstdio>

#include "common/audit_log.h"
#include "common/settings_load.h"
#include "platform/base/environment.h"
#include "platform/files/host_paths.h"
#include "platform/host_machine.h"
#include "platform/host_system_log.h"
#include "platform/process/kernel_confinement.h"
#include "platform/start_checks.h"
#include "shell/command_line.h"
#include "shell/main_loop.h"
#include "shell/settings_command.h"
#include "shell/settings_fault_box.h"

int main(int argc, char** argv) {
    // The options first, then the checks, all before the terminal is taken.
    ParvelinCommandLine command_line =
        parvelin_command_line(argc, argv, VANTRELO_VERSION, stdout, stderr);
    const Environment env = environment_of_process();
    if (command_line.refused_command) {
        const Settings settings =
            load_settings(host_file_store(), host_paths_settings_places(env)).merged.settings;
        if (settings.log.audit)
            audit_refused_command(host_audit_log("parvelin", settings.log.facility),
                                  *command_line.refused_command);
    }
    if (command_line.end_status)
        return *command_line.end_status;
    // The settings commands need no terminal.
    if (command_line.options.settings_command != SettingsCommand::None)
        return settings_command_run(command_line.options, stdout, stderr);
    if (!start_checks_pass("parvelin", env))
        return 1;
    // The shell's whole state lives in static storage for the program's run.
    static ShellState shell;
    take_settings(shell, load_settings(host_file_store(), host_paths_settings_places(env)),
                  confinement_support());
    // A login shell is started with a name that begins with '-'.
    shell.login_shell = argc > 0 && argv[0][0] == '-';
    Machine& machine = host_machine(command_line.options.menu_list, shell.settings.allow.own_menu,
                                    shell.settings.keys.escape_wait_ms);
    if (shell.settings.log.audit)
        machine.audit = host_audit_log("parvelin", shell.settings.log.facility);
    run_shell(shell, machine);
}
