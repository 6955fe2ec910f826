// The pick list of the kit: texts one under the other in a window, a bar to
// move over them, Enter to choose.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "common/keys_help.h"
#include "maint/kit/kit.h"

// A pick list: its window, the attribute of its bar, the texts offered and
// the index of the one the bar starts on (the first when out of range).
struct PickList {
    Rect area{};
    WindowStyle style;
    Attr bar_attr{};
    std::vector<std::string> texts{};
    int initial = 0;
};

// Offers the texts and returns the index chosen with Enter; none for Esc,
// when the window cannot be opened or when its inside is narrower than the
// longest text (then nothing is drawn).
std::optional<int> pick_list(Kit& kit, const PickList& pick);

// The F1 lines of a pick list's keys (not Esc, whose step back the screen
// names, nor the first letters).
std::vector<KeyHelpLine> pick_list_key_help();
