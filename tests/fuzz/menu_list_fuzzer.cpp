// libFuzzer target for the menu list loader: any bytes as a menu list file
// must decode to a list within the model's limits, every text bounded by its
// field, and that list must survive its own encoding unchanged.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "common/menu_list.h"

namespace {

// Stops the run with a message, so libFuzzer keeps the input as a crash.
void fail(const char* what) {
    std::fprintf(stderr, "menu list invariant broken: %s\n", what);
    std::abort();
}

void check(bool ok, const char* what) {
    if (!ok)
        fail(what);
}

// True when the field holds a NUL in its last byte.
template <size_t N>
bool bounded(const char (&field)[N]) {
    return field[N - 1] == '\0';
}

// True when every byte of the entry is zero.
bool all_zero(const MenuEntry& e) {
    const auto* raw = reinterpret_cast<const uint8_t*>(&e);
    for (size_t i = 0; i < sizeof e; ++i)
        if (raw[i] != 0)
            return false;
    return true;
}

// Checks the limits every loaded list keeps, whatever the file held.
void check_limits(const MenuList& list) {
    check(list.page_count >= 0 && list.page_count <= kMaxPages, "page_count outside 0..3");
    for (int p = 0; p < kMaxPages; ++p) {
        const int count = list.entry_count[p];
        check(count >= 0 && count <= kMaxEntries, "entry count outside 0..5");
        check(p < list.page_count || count == 0, "a page past page_count has entries");
        for (int e = 0; e < kMaxEntries; ++e) {
            const MenuEntry& entry = list.entries[p][e];
            check(bounded(entry.name) && bounded(entry.program_path) &&
                      bounded(entry.data_directory) && bounded(entry.command_tail),
                  "a text field without its closing NUL");
            check(e < count || all_zero(entry), "a slot the file did not fill is not cleared");
        }
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    // The input is copied to a buffer of its exact size, so any read past its
    // end is caught by the address sanitizer.
    std::vector<uint8_t> file(data, data + size);
    MenuList list;
    std::memset(&list, 0xA5, sizeof list);  // a load must not depend on what was there
    decode_menu_list(file.data(), file.size(), list);
    check_limits(list);

    MenuList fresh{};
    decode_menu_list(file.data(), file.size(), fresh);
    check(std::memcmp(&list, &fresh, sizeof list) == 0, "the load kept old contents");

    const std::vector<uint8_t> encoded = encode_menu_list(list);
    check(encoded.size() == menu_list_file_size(list), "file size and encoding disagree");
    // Nothing is invented: only the colour and page count words a short file lacks.
    check(encoded.size() <= std::max<size_t>(size, 16), "the encoding outgrew its file");
    MenuList again;
    decode_menu_list(encoded.data(), encoded.size(), again);
    check(std::memcmp(&list, &again, sizeof list) == 0, "encode then decode changed the list");
    return 0;
}
