// The limits every menu list in memory keeps, whatever it was made from (a
// file of any bytes, or a text that imports), for the fuzz targets to check.
#pragma once

#include <cstddef>
#include <cstdint>

#include "common/menu_list.h"

// True when every byte of the entry is zero.
inline bool all_zero(const MenuEntry& e) {
    const auto* raw = reinterpret_cast<const uint8_t*>(&e);
    for (size_t i = 0; i < sizeof e; ++i)
        if (raw[i] != 0)
            return false;
    return true;
}

// True when the field holds a NUL in its last byte.
template <size_t N>
bool bounded(const char (&field)[N]) {
    return field[N - 1] == '\0';
}

// The first limit the list breaks, or nullptr when it keeps them all: at most
// three pages and five entries a page, no entries past page_count, every text
// field closed by its NUL, and every slot past its page's count all zero.
inline const char* broken_limit(const MenuList& list) {
    if (list.page_count < 0 || list.page_count > kMaxPages)
        return "page_count outside 0..3";
    for (int p = 0; p < kMaxPages; ++p) {
        const int count = list.entry_count[p];
        if (count < 0 || count > kMaxEntries)
            return "entry count outside 0..5";
        if (p >= list.page_count && count != 0)
            return "a page past page_count has entries";
        for (int e = 0; e < kMaxEntries; ++e) {
            const MenuEntry& entry = list.entries[p][e];
            if (!bounded(entry.name) || !bounded(entry.program_path) ||
                !bounded(entry.data_directory) || !bounded(entry.command_tail))
                return "a text field without its closing NUL";
            if (e >= count && !all_zero(entry))
                return "a slot not in use is not zero";
        }
    }
    return nullptr;
}
