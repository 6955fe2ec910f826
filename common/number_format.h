// The decimal number label.
#pragma once

#include <cstdint>

// Writes the value (0 to 32767) right-aligned in a field of at least
// min_width, filled with blanks or, with zero_fill, zeros. out holds 6 bytes.
void format_number(int16_t value, char* out, bool zero_fill, int min_width);
