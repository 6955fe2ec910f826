// The merge of the two settings files, key by key by the key table.
#include "common/settings_merge.h"

namespace {

// The file's value of the key when the file is sound and sets it.
std::optional<int> sound_value(const SettingsFileValues& file, SettingKey key) {
    // A faulty file may still carry values that were read before or after its fault, so the state
    // decides, not the values.
    if (file.state != SettingsFileState::Sound)
        return std::nullopt;
    return file.values[static_cast<size_t>(key)];
}

}  // namespace

MergedSettings merge_settings(const SettingsFileValues& system, const SettingsFileValues& user) {
    MergedSettings merged;
    for (const SettingKeyEntry& entry : setting_keys()) {
        SettingOrigin& origin = merged.origins[static_cast<size_t>(entry.key)];
        origin = SettingOrigin::Default;
        const std::optional<int> from_system = sound_value(system, entry.key);
        const std::optional<int> from_user = sound_value(user, entry.key);
        if (entry.rule == SettingRule::UserOverSystem) {
            if (from_user) {
                set_setting_value(merged.settings, entry.key, *from_user);
                origin = SettingOrigin::UserFile;
            } else if (from_system) {
                set_setting_value(merged.settings, entry.key, *from_system);
                origin = SettingOrigin::SystemFile;
            }
            continue;
        }
        // The system file's fault is tested first and so names the origin even if the user's file
        // also turns the right off. Leave skips this test, but the user's file can still turn it
        // off. An empty optional does not equal 0, so an unset key, like one set to true, changes
        // nothing.
        if (system.state == SettingsFileState::Faulty && entry.key != SettingKey::Leave)
            origin = SettingOrigin::SystemFaults;
        else if (from_system == 0)
            origin = SettingOrigin::SystemFile;
        else if (from_user == 0)
            origin = SettingOrigin::UserFile;
        if (origin != SettingOrigin::Default)
            set_setting_value(merged.settings, entry.key, 0);
    }
    // Runs after the loop, when both rights are settled. If maintenance is already off, its
    // earlier origin is kept.
    if (!merged.settings.allow.own_menu && merged.settings.allow.maintenance) {
        merged.settings.allow.maintenance = false;
        merged.origins[static_cast<size_t>(SettingKey::Maintenance)] = SettingOrigin::OwnMenuOff;
    }
    return merged;
}
