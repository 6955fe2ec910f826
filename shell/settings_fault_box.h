// The red box at start that names a settings file with faults: its path,
// its first fault, and where to see them all. The settings in force and the
// boxes to show are taken from the files read at start.
#pragma once

#include <vector>

#include "common/settings_load.h"
#include "shell/shell_state.h"

// The notices of the files with faults or that cannot be read, in the
// order they were read: the fixed system file's first.
std::vector<SettingsFaultNotice> settings_fault_notices(const SettingsLoad& load);

// Puts the settings read at start into the state: the settings in force
// and the notices to show.
void take_settings(ShellState& s, const SettingsLoad& load);

// Shows the notices waiting, each in its box over what the screen holds,
// until a key (thrown away) or 60 seconds, and forgets them; true when one
// was shown, so the caller draws its screen again.
bool show_settings_fault_boxes(ShellState& s);
