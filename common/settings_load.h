// The settings files of a run, read through the machine's file store: the
// fixed system file, the XDG system file (the first of its places where a
// file is not missing) and the user's, each with its state and its faults,
// and the settings in force.
#pragma once

#include <string>
#include <vector>

#include "common/settings_file.h"
#include "common/settings_merge.h"
#include "platform/files/file_store.h"
#include "platform/files/host_paths.h"

// The files of a run and the settings they put in force.
struct SettingsLoad {
    // Every file looked for, in reading order: the fixed file, each XDG
    // place up to the first that is not missing, the user's file.
    std::vector<SettingsFileRead> files;
    MergedSettings merged;
};

// Reads one settings file, no more of it than the longest one and a byte:
// Absent when there is no such file; Unreadable with the system's reason
// when it cannot be read or is no regular file; Faulty with a fault when
// it is too long; otherwise as its text says.
SettingsFileRead read_settings_file(FileStore& files, const std::string& path,
                                    SettingsFileRole role = SettingsFileRole::User);

// Reads the files of the places and merges them. The fixed file is always
// read. An XDG place where the file cannot even be looked for (a folder
// that may not be searched) holds a file that cannot be read, and ends the
// search: a file behind it is not passed over for a later one.
SettingsLoad load_settings(FileStore& files, const SettingsPlaces& places);
