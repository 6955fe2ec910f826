// The decimal number label: five places, leading zeros blanked unless zero
// filled, then cut from the left down to the minimum width.
#include "common/number_format.h"

#include <cstring>

void format_number(int16_t value, char* out, bool zero_fill, int min_width) {
    int v = value < 0 ? 0 : value;
    bool significant = false;
    int divisor = 10000;
    for (int i = 0; i < 5; ++i, divisor /= 10) {
        int digit = v / divisor % 10;
        if (digit != 0)
            significant = true;
        out[i] = (significant || zero_fill) ? static_cast<char>('0' + digit) : ' ';
    }
    out[5] = '\0';
    char fill = zero_fill ? '0' : ' ';
    int len = 5;
    int start = 0;
    while (len > min_width && out[start] == fill) {
        ++start;
        --len;
    }
    std::memmove(out, out + start, static_cast<size_t>(len) + 1);
}
