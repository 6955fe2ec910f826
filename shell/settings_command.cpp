// Parvelin's settings commands, on the host: the settings files that the
// environment names, read through the host's file store, and the menu list
// file that those settings put in force.
#include "shell/settings_command.h"

#include "common/settings_load.h"
#include "platform/base/environment.h"
#include "platform/files/host_paths.h"
#include "platform/host_machine.h"
#include "platform/process/kernel_confinement.h"
#include "shell/settings_report.h"

int settings_command_run(const ParvelinOptions& options, std::FILE* out, std::FILE* err) {
    if (options.settings_command == SettingsCommand::Check)
        return check_settings_file(host_file_store(), options.settings_file, err);
    const Environment env = environment_of_process();
    const SettingsLoad load = load_settings(host_file_store(), host_paths_settings_places(env));
    const std::string menu_list = host_paths_menu_list_to_read(
        host_paths_menu_list_places(env, options.menu_list, load.merged.settings.allow.own_menu));
    return show_settings(load, menu_list, confinement_support(), out, err);
}
