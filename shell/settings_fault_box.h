// The red box at start that names a settings file with faults: its path,
// its first fault, and where to see them all; and the one that says that the
// confinement a file asks for is more than the kernel can give. The
// settings in force and the boxes to show are taken from the files read at
// start.
#pragma once

#include <vector>

#include "common/settings_load.h"
#include "platform/process/kernel_confinement.h"
#include "shell/shell_state.h"

// The notices of the files with faults or that cannot be read, in the
// order they were read: the fixed system file's first.
std::vector<SettingsFaultNotice> settings_fault_notices(const SettingsLoad& load);

// The notice for confinement that the settings turn on and the kernel lacks
// (no program then starts): the file that turned it on, and why.
std::optional<SettingsFaultNotice> confinement_notice(const SettingsLoad& load,
                                                      const ConfinementSupport& kernel);

// Puts the settings read at start into the state: the settings in force
// and the notices to show, on a kernel with that support.
void take_settings(ShellState& s, const SettingsLoad& load, const ConfinementSupport& kernel);

// Shows the notices waiting, each in its box over what the screen holds,
// until a key (thrown away) or 60 seconds, and forgets them; true when one
// was shown, so the caller draws its screen again.
bool show_settings_fault_boxes(ShellState& s);
