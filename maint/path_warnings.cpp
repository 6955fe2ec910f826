// Warnings about the paths of a menu text, looked up through the DOS.
#include "maint/path_warnings.h"

#include <algorithm>
#include <cstring>
#include <string>
#include <utility>

#include "common/entry_paths.h"

namespace {

// The field's text without its trailing blanks (its width at most).
template <size_t N>
std::string field_text(const char (&field)[N]) {
    // The length stops at N - 1, so a field filled without a terminator is not read past its
    // array.
    std::string text(field, strnlen(field, N - 1));
    // For a blank field the search gives npos, and npos + 1 wraps to 0, so the result is empty;
    // "AB  " gives 1 + 1 = 2 characters.
    return text.substr(0, text.find_last_not_of(' ') + 1);
}

}  // namespace

std::vector<std::string> path_warnings(Dos& dos, const MenuTextImport& imported,
                                       std::string_view file_name) {
    // Each message waits with its place, since the lines can be formatted only after sorting; the
    // pointers are to string literals, which outlive the vector.
    std::vector<std::pair<MenuTextPlace, const char*>> found;
    if (imported.list) {
        const MenuList& list = *imported.list;
        for (int p = 0; p < list.page_count; ++p) {
            for (int e = 0; e < list.entry_count[p]; ++e) {
                const MenuEntry& entry = list.entries[p][e];
                const MenuTextPathPlaces& places = imported.path_places[p][e];
                if (!entry_program_found(dos, field_text(entry.program_path)))
                    found.emplace_back(places.program_path,
                                       "warning: program_path names no program on this machine");
                // A blank directory gets no warning, whereas the program path above is looked up
                // even when blank.
                const std::string directory = field_text(entry.data_directory);
                if (!directory.empty() && !entry_directory_found(dos, directory))
                    found.emplace_back(places.data_directory,
                                       "warning: data_directory names no folder on this machine");
            }
        }
    }
    // The loops collect by page and entry, with the program path first, which need not be the
    // order of the text: a place at 12:5 found before one at 9:20 moves behind it.
    std::stable_sort(found.begin(), found.end(), [](const auto& a, const auto& b) {
        return a.first.line != b.first.line ? a.first.line < b.first.line
                                            : a.first.column < b.first.column;
    });
    std::vector<std::string> warnings;
    for (const auto& [place, message] : found)
        warnings.push_back(menu_text_line(file_name, place, message));
    return warnings;
}
