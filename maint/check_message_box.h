// The red message box with which a field check reports a refusal.
#pragma once

#include "maint/kestravo.h"

// The border text of most message boxes.
inline constexpr const char* kPressAnyKey = " Press any key to continue ";

// A message box: its window, the text on its bottom border and how many
// columns right of the left corner it starts, and its one or two lines.
struct CheckMessage {
    Rect area{};
    const char* press_text = kPressAnyKey;
    int press_offset = 0;
    const char* line1 = "";
    const char* line2 = nullptr;  // none: one line only
};

// Shows the box with a shadow, waits for a key and closes it again.
void show_check_message(Kestravo& k, const CheckMessage& message);
