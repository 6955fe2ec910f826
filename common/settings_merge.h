// The settings in force from the settings files of a run, read in their
// order (the fixed system file, the XDG system file, the user's): each key
// by the rule of its row in the key table, and where each value in force
// came from.
#pragma once

#include <array>
#include <cstddef>
#include <span>
#include <string>
#include <vector>

#include "common/settings.h"
#include "common/settings_file.h"

// Which file of a run a settings file is. The fixed system file is the
// system folder's, which the environment cannot move; the XDG system file
// is the first of $XDG_CONFIG_DIRS, which the user may set.
enum class SettingsFileRole { Fixed, Xdg, User };

// A settings file as read: none, one without fault, one with faults, or
// one that exists but cannot be read (or is no regular file).
enum class SettingsFileState { Absent, Sound, Faulty, Unreadable };

// One settings file as read: which file it is, its path, its state, the
// values and lists of the keys a sound file sets, and the faults of a
// faulty one (of one that cannot be read, the system's reason as a fault of
// the whole file).
struct SettingsFileRead {
    SettingsFileRole role = SettingsFileRole::User;
    std::string path{};
    SettingsFileState state = SettingsFileState::Absent;
    SettingValues values{};
    std::vector<SettingsFault> faults{};
    SettingLists lists{};
};

// True when the file sets the key, whatever its rule makes of that.
bool settings_file_sets(const SettingsFileRead& file, SettingKey key);

// True when the file was there but counts for nothing: it has faults or
// cannot be read.
bool settings_file_failed(const SettingsFileRead& file);

// Where a key's value in force came from: no file sets it; a file sets it
// (for a right that is off, the first file in reading order that turns it
// off; for confinement that is on, the first that turns it on); the fixed
// file failed, which turns the right off (confinement on); or Ins is off
// because own_menu is.
enum class SettingSource { Default, File, FixedFileFailed, OwnMenuOff };

struct SettingOrigin {
    SettingSource source = SettingSource::Default;
    size_t file = 0;  // of File and FixedFileFailed: the file's place in the reading order
    bool operator==(const SettingOrigin&) const = default;
};

struct MergedSettings {
    Settings settings;
    std::array<SettingOrigin, kSettingKeyCount> origins{};
};

// The settings in force from the files, in the order they were read. A
// file that failed counts for nothing, except that a failed fixed file
// gives each key that has one its when_fixed_file_faulty value (every right
// but leave off and confinement on: the menu still works, and a right meant
// to be taken away is never given by a broken file). The other keys follow
// their rule over the sound files. With own_menu off, maintenance is off too
// (Kestravo would edit the user's own file).
MergedSettings merge_settings(std::span<const SettingsFileRead> files);
