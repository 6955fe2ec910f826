// The settings files of a run, read through the machine's file store: the
// system file (the first of its places where a file is not missing) and the
// user's, each with its state and its faults, and the settings in force.
#pragma once

#include <string>
#include <vector>

#include "common/settings_file.h"
#include "common/settings_merge.h"
#include "platform/files/file_store.h"
#include "platform/files/host_paths.h"

// One settings file as read: its path (empty for a system file that no
// place holds), its state, the values of a sound file and the faults of a
// faulty one.
struct SettingsFileRead {
    std::string path;
    SettingsFileState state = SettingsFileState::Absent;
    SettingValues values{};
    std::vector<SettingsFault> faults;
};

// Both files of a run and the settings they put in force.
struct SettingsLoad {
    SettingsFileRead system;
    SettingsFileRead user;
    MergedSettings merged;
};

// Reads one settings file, no more of it than the longest one and a byte:
// Absent when there is no such file; Faulty with the system's reason when
// it cannot be read or is no regular file, or with a fault when it is too
// long; otherwise as its text says.
SettingsFileRead read_settings_file(FileStore& files, const std::string& path);

// Reads the system file and the user's and merges them. A system place
// where the file cannot even be looked for (a folder that may not be
// searched) holds a file that cannot be read: rights are never given just
// because the file that takes them away is out of sight.
SettingsLoad load_settings(FileStore& files, const SettingsPlaces& places);
