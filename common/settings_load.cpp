// Reading the settings files of a run and merging them.
#include "common/settings_load.h"

#include <cstdint>
#include <cstdio>
#include <string_view>

namespace {

// A warning at the place of each key that only the fixed file may set, set
// in another file; the merge leaves such a value out.
void warn_of_fixed_file_keys(SettingsFileRead& read, const SettingPlaces& places) {
    if (read.role == SettingsFileRole::Fixed)
        return;
    for (const SettingKeyEntry& entry : setting_keys()) {
        const size_t index = static_cast<size_t>(entry.key);
        if (entry.rule == SettingRule::FixedFileOnly && read.values[index])
            read.warnings.push_back(
                {places[index].line, places[index].column,
                 "warning: " + std::string(entry.name) +
                     " counts only in the fixed system file; it is ignored here"});
    }
}

}  // namespace

SettingsFileRead read_settings_file(FileStore& files, const std::string& path,
                                    SettingsFileRole role) {
    SettingsFileRead read;
    read.role = role;
    read.path = path;
    std::vector<uint8_t> bytes;
    const ReadResult result = files.read_file(path, kMaxSettingsBytes + 1, bytes);
    switch (result.status) {
        case ReadStatus::Missing:
            return read;
        case ReadStatus::ReadError:
            read.state = SettingsFileState::Unreadable;
            read.faults.push_back({0, 0, result.reason});
            return read;
        case ReadStatus::Ok:
            break;
    }
    if (bytes.size() > kMaxSettingsBytes) {
        // Only so much is read: the file's length is not known.
        read.state = SettingsFileState::Faulty;
        char message[80];
        std::snprintf(message, sizeof message,
                      "the text is longer than the %zu bytes of a settings file",
                      kMaxSettingsBytes);
        read.faults.push_back({1, 1, message});
        return read;
    }
    SettingsText text = read_settings_text(
        std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()));
    read.state = text.faults.empty() ? SettingsFileState::Sound : SettingsFileState::Faulty;
    read.values = text.values;
    read.faults = std::move(text.faults);
    if (read.state == SettingsFileState::Sound)
        warn_of_fixed_file_keys(read, text.places);
    return read;
}

SettingsLoad load_settings(FileStore& files, const SettingsPlaces& places) {
    SettingsLoad load;
    load.files.push_back(read_settings_file(files, places.fixed, SettingsFileRole::Fixed));
    for (const std::string& place : places.xdg) {
        load.files.push_back(read_settings_file(files, place, SettingsFileRole::Xdg));
        if (load.files.back().state != SettingsFileState::Absent)
            break;
    }
    load.files.push_back(read_settings_file(files, places.user, SettingsFileRole::User));
    load.merged = merge_settings(load.files);
    return load;
}
