// The blank-text test.
#include "maint/kit/blank_text.h"

#include <cctype>

int is_blank(const char* text) {
    // The cast matters because isspace is undefined for negative values other than EOF.
    for (const char* p = text; *p != '\0'; ++p)
        if (!std::isspace(static_cast<unsigned char>(*p)))
            return 0;
    return 1;
}
