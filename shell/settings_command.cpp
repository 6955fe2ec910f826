// Parvelin's settings commands, on the host: the settings files that the
// environment names, read through the host's file store, and the menu list
// file that those settings put in force.
#include "shell/settings_command.h"

#include "common/settings_load.h"
#include "platform/base/environment.h"
#include "platform/files/host_paths.h"
#include "platform/host_machine.h"
#include "shell/settings_report.h"

int settings_command_run(const ParvelinOptions& options, std::FILE* out, std::FILE* err) {
    const Environment env = environment_of_process();
    const SettingsPlaces places = host_paths_settings_places(env);
    if (options.settings_command == SettingsCommand::Check) {
        // The fixed file itself is checked as the fixed file.
        const bool fixed = host_paths_same_file(options.settings_file, places.fixed);
        return check_settings_file(host_file_store(), options.settings_file,
                                   fixed ? SettingsFileRole::Fixed : SettingsFileRole::User, err);
    }
    const SettingsLoad load = load_settings(host_file_store(), places);
    const std::string menu_list = host_paths_menu_list_to_read(
        host_paths_menu_list_places(env, options.menu_list, load.merged.settings.allow.own_menu));
    return show_settings(load, menu_list, out, err);
}
