// Parvelin's settings commands. The settings files themselves are not
// built yet: until they are, each command says so and fails, so that no
// script takes a file for checked.
#include "shell/settings_command.h"

int settings_command_run(const ParvelinOptions& options, std::FILE* /*out*/, std::FILE* err) {
    const char* option =
        options.settings_command == SettingsCommand::Show ? "--show-settings" : "--check-settings";
    std::fprintf(err, "parvelin: %s is not built yet\n", option);
    return 1;
}
