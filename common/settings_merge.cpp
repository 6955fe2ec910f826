// The merge of the settings files of a run, key by key by the key table.
#include "common/settings_merge.h"

#include <optional>

namespace {

// The file's value of the key when the file is sound and sets it, and the
// key may come from that file.
std::optional<int> sound_value(const SettingsFileRead& file, const SettingKeyEntry& entry) {
    if (file.state != SettingsFileState::Sound)
        return std::nullopt;
    if (entry.rule == SettingRule::FixedFileOnly && file.role != SettingsFileRole::Fixed)
        return std::nullopt;
    return file.values[static_cast<size_t>(entry.key)];
}

// True when a value that a later file sets takes the place of the one
// chosen so far (none when no earlier file sets the key), by the key's rule.
bool takes_over(SettingRule rule, int value, std::optional<int> chosen) {
    switch (rule) {
        case SettingRule::LaterFileWins:
        case SettingRule::FixedFileOnly:
            return true;
        case SettingRule::OffInAny:
            // The first file that turns it off, else the first that sets it.
            return !chosen || (value == 0 && *chosen != 0);
        case SettingRule::OnInAny:
            return !chosen || (value != 0 && *chosen == 0);
        case SettingRule::SmallestNonZero:
            return !chosen || (value != 0 && (*chosen == 0 || value < *chosen));
    }
    return false;
}

// The place of the first fixed file that failed; none when none did.
std::optional<size_t> failed_fixed_file(std::span<const SettingsFileRead> files) {
    for (size_t i = 0; i < files.size(); ++i) {
        if (files[i].role == SettingsFileRole::Fixed && settings_file_failed(files[i]))
            return i;
    }
    return std::nullopt;
}

}  // namespace

bool settings_file_failed(const SettingsFileRead& file) {
    return file.state == SettingsFileState::Faulty || file.state == SettingsFileState::Unreadable;
}

MergedSettings merge_settings(std::span<const SettingsFileRead> files) {
    MergedSettings merged;
    const std::optional<size_t> failed_fixed = failed_fixed_file(files);
    for (const SettingKeyEntry& entry : setting_keys()) {
        SettingOrigin& origin = merged.origins[static_cast<size_t>(entry.key)];
        if (failed_fixed && entry.when_fixed_file_faulty) {
            set_setting_value(merged.settings, entry.key, *entry.when_fixed_file_faulty);
            origin = {SettingSource::FixedFileFailed, *failed_fixed};
            continue;
        }
        std::optional<int> chosen;
        for (size_t i = 0; i < files.size(); ++i) {
            const std::optional<int> value = sound_value(files[i], entry);
            if (value && takes_over(entry.rule, *value, chosen)) {
                chosen = value;
                origin = {SettingSource::File, i};
            }
        }
        if (chosen)
            set_setting_value(merged.settings, entry.key, *chosen);
    }
    if (!merged.settings.allow.own_menu && merged.settings.allow.maintenance) {
        merged.settings.allow.maintenance = false;
        merged.origins[static_cast<size_t>(SettingKey::Maintenance)] = {SettingSource::OwnMenuOff};
    }
    return merged;
}
