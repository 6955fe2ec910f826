// The frame that a main-menu dialog runs in: the main menu hidden and the
// screen cleared around it.
#pragma once

#include <optional>

#include "maint/kestravo.h"

// Starts a dialog's frame: hides the main menu's window and, unless told
// not to, clears the screen. Returns the hidden window for the end.
std::optional<WindowHandle> begin_dialog_frame(Kestravo& k, bool clear = true);
// Ends a dialog's frame: clears the screen and brings the main menu back.
void end_dialog_frame(Kestravo& k, std::optional<WindowHandle> hidden);
