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
#include "tests/fuzz/list_limits.h"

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

// Checks the limits every loaded list keeps, whatever the file held.
void check_limits(const MenuList& list) {
    if (const char* broken = broken_limit(list))
        fail(broken);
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
