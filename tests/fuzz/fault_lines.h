// What the fuzz targets of the two TOML readers (the menu text and the
// settings files) check alike: a broken invariant stops the run with a
// message, and a fault is one line "FILE:LINE:COLUMN: message" without a
// control character a terminal might act on.
#pragma once

#include <cstddef>
#include <cstdio>
#include <cstdlib>
#include <string_view>

// The FILE of the fault lines of the fuzzed texts.
inline constexpr std::string_view kFuzzFile = "fuzz.toml";

// Stops the run with a message, so libFuzzer keeps the input as a crash.
[[noreturn]] inline void fail(const char* what, std::string_view detail = {}) {
    std::fprintf(stderr, "invariant broken: %s\n%.*s\n", what, static_cast<int>(detail.size()),
                 detail.data());
    std::abort();
}

// Stops the run unless the invariant holds.
inline void check(bool ok, const char* what, std::string_view detail = {}) {
    if (!ok)
        fail(what, detail);
}

// Takes a decimal number from 1 up off the front of the text.
inline bool take_number(std::string_view& text) {
    size_t digits = 0;
    while (digits < text.size() && text[digits] >= '0' && text[digits] <= '9')
        ++digits;
    if (digits == 0 || text[0] == '0')
        return false;
    text.remove_prefix(digits);
    return true;
}

// True for "FILE:LINE:COLUMN: message" of kFuzzFile on one line, with no
// control character (C0, DEL, or C1 in UTF-8) that a terminal might act on.
inline bool well_formed(std::string_view line) {
    for (size_t i = 0; i < line.size(); ++i) {
        const auto c = static_cast<unsigned char>(line[i]);
        if (c < 0x20 || c == 0x7F)
            return false;
        if (c == 0xC2 && i + 1 < line.size() && static_cast<unsigned char>(line[i + 1]) < 0xA0)
            return false;
    }
    if (!line.starts_with(kFuzzFile) || line.substr(kFuzzFile.size(), 1) != ":")
        return false;
    line.remove_prefix(kFuzzFile.size() + 1);
    if (!take_number(line) || !line.starts_with(":"))
        return false;
    line.remove_prefix(1);
    if (!take_number(line) || !line.starts_with(": "))
        return false;
    return line.size() > 2;
}
