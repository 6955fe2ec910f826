// Typed numbers: their value, and the position prompt of the Insert answers.
#pragma once

#include <optional>

#include "maint/kit/kit.h"

// The decimal value of a typed number: leading blanks skipped, reading up to
// the first character that is no digit, 0 without digits.
int typed_number(const char* text);

// Asks the prompt in its window (rows 1 to 5, columns 1 to 38) and reads a
// number of two digits at window column 33 until it is 1 to `count`; other
// numbers are asked again silently. Returns the position the number names,
// counted from 0, or none for Esc.
std::optional<int> ask_insert_position(Kit& kit, const char* prompt, int count);
