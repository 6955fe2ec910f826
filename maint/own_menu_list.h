// The user's own menu list file when the settings turn it off: Kestravo
// neither edits it nor imports into it.
#pragma once

#include <cstdio>

#include "common/settings.h"
#include "maint/command_line.h"
#include "platform/files/host_paths.h"

// True, with one line said on err, when the options ask for a run that
// writes the user's own menu list file (the editor or --import, with no file
// named for the run among the places) while the settings turn that file off. A file named by
// --menu-list or $VANTRELO_MENULIST is whoever started the program's choice,
// and is never refused.
bool own_menu_list_refused(const MenuListPlaces& places, const KestravoOptions& options,
                           const Settings& settings, std::FILE* err);
