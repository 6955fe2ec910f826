// Kestravo, the maintenance program of the menu list: the program's entry.
// Nothing in it uses the C++ streams (see platform/command_line.cpp): its
// texts go out through stdio.
#include <cstdio>

#include "common/settings_load.h"
#include "maint/command_line.h"
#include "maint/own_menu_list.h"
#include "maint/start_up.h"
#include "maint/text_commands.h"
#include "platform/base/environment.h"
#include "platform/files/host_paths.h"
#include "platform/host_machine.h"
#include "platform/host_system_log.h"
#include "platform/start_checks.h"

int main(int argc, char** argv) {
    // The options first, then the checks, all before the terminal is taken.
    KestravoCommandLine command_line =
        kestravo_command_line(argc, argv, VANTRELO_VERSION, stdout, stderr);
    if (command_line.end_status)
        return *command_line.end_status;
    const KestravoOptions& options = command_line.options;
    // The settings as Parvelin takes them, their faults unsaid.
    const Environment env = environment_of_process();
    const Settings settings =
        load_settings(host_file_store(), host_paths_settings_places(env)).merged.settings;
    const bool own_menu_list = settings.allow.own_menu;
    if (own_menu_list_refused(host_paths_menu_list_places(env, options.menu_list, own_menu_list),
                              options, settings, stderr))
        return 1;
    // The text commands never touch the terminal, so they run from scripts.
    const AuditLog audit =
        settings.log.audit ? host_audit_log("kestravo", settings.log.facility) : AuditLog{};
    if (!kestravo_needs_terminal(options)) {
        Machine& machine = host_files_machine(options.menu_list, own_menu_list);
        machine.audit = audit;
        return text_commands_run(machine, options, stdin, stdout, stderr);
    }
    if (!start_checks_pass("kestravo", env))
        return 1;
    Machine& machine = host_machine(options.menu_list, own_menu_list, settings.keys.escape_wait_ms);
    machine.audit = audit;
    // The program's one state, in static storage for the whole run.
    static Kestravo kestravo(machine);
    kestravo.settings = settings;
    run_kestravo(kestravo);
}
