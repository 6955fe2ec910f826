// Reading the settings files of a run and merging them.
#include "common/settings_load.h"

#include <cstdint>
#include <cstdio>
#include <string_view>

// Each file passes its tests in a fixed order (missing, read error, length), and only text that
// passes them all is parsed. load_settings appends the results in reading order and merges once
// the list is complete. That order matters twice: a later file can win over an earlier one, and
// each origin in the merged result is an index into this same list.
SettingsFileRead read_settings_file(FileStore& files, const std::string& path,
                                    SettingsFileRole role) {
    SettingsFileRead read;
    read.role = role;
    read.path = path;
    std::vector<uint8_t> bytes;
    // The extra byte tells a file of exactly the limit, 65536 bytes, from a longer one, which
    // gives 65537.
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
    // Values are kept even for a faulty text; merge_settings skips them because it takes values
    // from Sound files only.
    read.values = text.values;
    read.lists = std::move(text.lists);
    read.faults = std::move(text.faults);
    return read;
}

SettingsLoad load_settings(FileStore& files, const SettingsPlaces& places) {
    SettingsLoad load;
    load.files.push_back(read_settings_file(files, places.fixed, SettingsFileRole::Fixed));
    for (const std::string& place : places.xdg) {
        load.files.push_back(read_settings_file(files, place, SettingsFileRole::Xdg));
        // A faulty or unreadable file ends the search just as a sound one does.
        if (load.files.back().state != SettingsFileState::Absent)
            break;
    }
    load.files.push_back(read_settings_file(files, places.user, SettingsFileRole::User));
    load.merged = merge_settings(load.files);
    return load;
}
