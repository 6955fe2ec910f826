// The counts of a menu list kept within its tables.
#include "maint/list_counts.h"

#include <algorithm>

int pages_in_use(const MenuList& list) {
    return std::clamp<int>(list.page_count, 0, kMaxPages);
}

int entries_in_use(const MenuList& list, int page) {
    if (page < 0 || page >= kMaxPages)
        return 0;
    return std::clamp<int>(list.entry_count[page], 0, kMaxEntries);
}
