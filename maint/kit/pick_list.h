// The pick list of the kit: texts one under the other in a window, a bar to
// move over them, Enter to choose.
#pragma once

#include <optional>

#include "maint/kit/kit.h"

// Offers the texts (ended by a null entry) and returns the index chosen
// with Enter; none for Esc, when the window cannot be opened or when its
// inside is narrower than the longest text.
std::optional<int> pick_list(Kit& kit, int srow, int scol, int erow, int ecol, int border_type,
                             int border_attr, int text_attr, int bar_attr, const char* const* texts,
                             int initial);
