// Parvelin's command line: its table of options over the shared parser. As
// a login shell it is started with -l or --login by some programs, which
// change nothing, and with -c COMMAND by ssh, su -c, scp and rsync, which a
// menu refuses plainly.
#include "shell/command_line.h"

#include <utility>

#include "platform/command_line.h"

namespace {

enum Option { Help, Version, MenuList, ShowSettings, CheckSettings, Login, Command };

// The texts about the settings files, which cannot be used together.
constexpr int kSettingsGroup = 1;

constexpr OptionEntry kOptions[] = {
    {Help, "-h,--help", OptionKind::Help, nullptr, "Print this help and exit"},
    {Version, "--version", OptionKind::Version, nullptr, "Print the version and exit"},
    {MenuList, "--menu-list", OptionKind::Value, "PATH", "The menu list file of this run"},
    {ShowSettings, "--show-settings", OptionKind::Flag, nullptr,
     "Print the settings in force, and where each\ncomes from, and exit", kSettingsGroup},
    {CheckSettings, "--check-settings", OptionKind::Value, "FILE",
     "Check a settings file, and exit", kSettingsGroup},
    {Login, "-l,--login", OptionKind::Flag, nullptr, "Accepted from a login, changes nothing"},
    {Command, "-c", OptionKind::Refused, "COMMAND", "Refused (status 1): a menu runs no commands",
     0, "parvelin: a menu runs no commands (-c)"},
};

constexpr CommandLineTable kCommandLine = {
    "parvelin",
    "Parvelin: a full-screen menu of up to three pages of five programs.",
    kOptions,
    "See the manual page parvelin(1).\n",
};

}  // namespace

ParvelinCommandLine parvelin_command_line(int argc, const char* const* argv,
                                          const std::string& version, std::FILE* out,
                                          std::FILE* err) {
    ParsedCommandLine parsed =
        parse_command_line(kCommandLine, argc, argv, version.c_str(), out, err);
    ParvelinCommandLine result;
    result.end_status = parsed.end_status;
    if (parsed.refused && parsed.refused->id == Command)
        result.refused_command = parsed.refused->value.value_or("");
    ParvelinOptions& o = result.options;
    for (GivenOption& given : parsed.given) {
        switch (given.id) {
            case MenuList:
                o.menu_list = std::move(given.value);
                break;
            case ShowSettings:
                o.settings_command = SettingsCommand::Show;
                break;
            case CheckSettings:
                o.settings_command = SettingsCommand::Check;
                o.settings_file = std::move(*given.value);
                break;
            default:
                break;
        }
    }
    return result;
}
