// The merge of the settings files of a run, key by key by the key table.
#include "common/settings_merge.h"

#include <optional>

namespace {

// True when the file's values count for the key: it is sound, and a key
// of the fixed file alone is the fixed file's.
bool counts_for(const SettingsFileRead& file, const SettingKeyEntry& entry) {
    return file.state == SettingsFileState::Sound &&
           (entry.rule != SettingRule::FixedFileOnly || file.role == SettingsFileRole::Fixed);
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

// Gives a list key the value of the last file that counts for it.
void merge_list(const SettingKeyEntry& entry, std::span<const SettingsFileRead> files,
                MergedSettings& merged) {
    const size_t key = static_cast<size_t>(entry.key);
    for (size_t i = 0; i < files.size(); ++i) {
        if (counts_for(files[i], entry) && files[i].lists[key]) {
            set_setting_list(merged.settings, entry.key, *files[i].lists[key]);
            merged.origins[key] = {SettingSource::File, i};
        }
    }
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

bool settings_file_sets(const SettingsFileRead& file, SettingKey key) {
    const size_t i = static_cast<size_t>(key);
    return file.values[i].has_value() || file.lists[i].has_value();
}

bool settings_file_failed(const SettingsFileRead& file) {
    return file.state == SettingsFileState::Faulty || file.state == SettingsFileState::Unreadable;
}

MergedSettings merge_settings(std::span<const SettingsFileRead> files) {
    MergedSettings merged;
    const std::optional<size_t> failed_fixed = failed_fixed_file(files);
    for (const SettingKeyEntry& entry : setting_keys()) {
        SettingOrigin& origin = merged.origins[static_cast<size_t>(entry.key)];
        if (setting_type_is_list(entry.type)) {
            merge_list(entry, files, merged);
            continue;
        }
        if (failed_fixed && entry.when_fixed_file_faulty) {
            set_setting_value(merged.settings, entry.key, *entry.when_fixed_file_faulty);
            origin = {SettingSource::FixedFileFailed, *failed_fixed};
            continue;
        }
        std::optional<int> chosen;
        for (size_t i = 0; i < files.size(); ++i) {
            if (!counts_for(files[i], entry))
                continue;
            const std::optional<int> value = files[i].values[static_cast<size_t>(entry.key)];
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
