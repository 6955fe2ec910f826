// The settings in force, from the system's settings file and the user's: the
// rules by which the two give each key its value, and where each value in
// force came from.
#pragma once

#include <array>

#include "common/settings.h"
#include "common/settings_file.h"

// A settings file as the merge sees it: none, one without fault, or one with
// faults (a file that cannot be read among them).
enum class SettingsFileState { Absent, Sound, Faulty };

// What one file gives the merge: its state and, of a sound file, the values
// of the keys it sets.
struct SettingsFileValues {
    SettingsFileState state = SettingsFileState::Absent;
    SettingValues values{};
};

// Where a key's value in force came from: no file sets it, the system file
// or the user's sets it (for a right: turns it off), the system file has
// faults and so the right is off, or Ins is off because own_menu is.
enum class SettingOrigin { Default, SystemFile, UserFile, SystemFaults, OwnMenuOff };

struct MergedSettings {
    Settings settings;
    std::array<SettingOrigin, kSettingKeyCount> origins{};
};

// The settings in force. [screen], [programs] and [keys] take the user's
// value over the system's, key by key; a right of [allow] holds only when
// neither file turns it off, so a user may give up a right but never take
// one back. A faulty file counts for nothing, except that a faulty system
// file turns every right but leave off: the menu still works, and no right
// meant to be taken away is given by a broken file. With own_menu off,
// maintenance is off too (Kestravo would edit the user's own file).
MergedSettings merge_settings(const SettingsFileValues& system, const SettingsFileValues& user);
