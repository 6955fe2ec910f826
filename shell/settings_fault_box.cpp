// The box of a settings file with faults, in the frame of the Kestravo
// failure box.
#include "shell/settings_fault_box.h"

#include <string>

#include "common/host_text.h"
#include "common/key_wait.h"
#include "shell/kestravo_failure_box.h"

namespace {

constexpr int32_t kBoxSeconds = 60;

// The last part of the path: the file's own name.
std::string file_name_of(const std::string& path) {
    return path.substr(path.rfind('/') + 1);
}

// Adds the file's notice when it has faults.
void add_notice(std::vector<SettingsFaultNotice>& notices, const SettingsFileRead& file) {
    if (!settings_file_failed(file) || file.faults.empty())
        return;
    notices.push_back(
        {file.path, settings_fault_line(file_name_of(file.path), file.faults.front())});
}

}  // namespace

std::vector<SettingsFaultNotice> settings_fault_notices(const SettingsLoad& load) {
    std::vector<SettingsFaultNotice> notices;
    for (const SettingsFileRead& file : load.files)
        add_notice(notices, file);
    return notices;
}

std::optional<SettingsFaultNotice> confinement_notice(const SettingsLoad& load,
                                                      const ConfinementSupport& kernel) {
    const std::optional<std::string> missing = confinement_missing(kernel);
    if (!load.merged.settings.programs.confinement.on || !missing)
        return std::nullopt;
    const SettingOrigin origin = load.merged.origins[static_cast<size_t>(SettingKey::Confine)];
    return SettingsFaultNotice{load.files[origin.file].path, *missing,
                               "No program of the menu can be started."};
}

void take_settings(ShellState& s, const SettingsLoad& load, const ConfinementSupport& kernel) {
    s.settings = load.merged.settings;
    s.settings_notices = settings_fault_notices(load);
    if (std::optional<SettingsFaultNotice> notice = confinement_notice(load, kernel))
        s.settings_notices.push_back(*notice);
}

bool show_settings_fault_boxes(ShellState& s) {
    if (s.settings_notices.empty())
        return false;
    for (const SettingsFaultNotice& notice : s.settings_notices) {
        const std::string path = host_text_keeping_end(notice.path, kWideBoxTextWidth);
        // The fault keeps its beginning, where its place is; the box cuts the rest.
        const std::string fault =
            host_text_screen_bytes(notice.first_fault).substr(0, kWideBoxTextWidth);
        draw_text_box(s.video, wide_failure_box({{15, kWideBoxTextColumn, path},
                                                 {16, kWideBoxTextColumn, fault},
                                                 {17, kWideBoxTextColumn, notice.last_line}}));
        wait_for_key_or_seconds(*s.machine->console, *s.machine->clock, kBoxSeconds, WaitKey::Take);
    }
    s.settings_notices.clear();
    return true;
}
