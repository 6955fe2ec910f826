// Parvelin's settings commands, on the host: the settings files that the
// environment names, read through the host's file store.
#include "shell/settings_command.h"

#include "platform/base/environment.h"
#include "platform/host_machine.h"
#include "shell/settings_report.h"

int settings_command_run(const ParvelinOptions& options, std::FILE* out, std::FILE* err) {
    if (options.settings_command == SettingsCommand::Show)
        return show_settings(host_file_store(), environment_of_process(), out, err);
    return check_settings_file(host_file_store(), options.settings_file, err);
}
