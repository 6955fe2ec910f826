// Warnings about the paths of a menu text, looked up through the DOS.
#include "maint/path_warnings.h"

#include <algorithm>
#include <cstring>
#include <map>
#include <optional>
#include <string>
#include <utility>

#include "common/entry_paths.h"
#include "common/host_text.h"
#include "common/toml_text.h"
#include "maint/bare_program.h"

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

// Sets the field to the text, blank-padded to its width as an import leaves
// it.
template <size_t N>
void set_field(char (&field)[N], const std::string& text) {
    std::memset(field, ' ', N - 1);
    std::memcpy(field, text.data(), std::min(text.size(), N - 1));
    field[N - 1] = '\0';
}

// Whether the text names something, each text looked up once however many
// entries hold it: the lookup of a DOS name reads its folders.
template <typename Lookup>
bool found_once(std::map<std::string, bool>& found, const std::string& text, Lookup lookup) {
    auto [at, added] = found.try_emplace(text, false);
    if (added)
        at->second = lookup(text);
    return at->second;
}

// The warning about a program path that names no program here. A bare name
// the search path finds becomes that program's host path in the entry.
std::string program_warning(Dos& dos, MenuEntry& entry, const std::string& program) {
    const std::optional<std::string> host =
        bare_program_on_search_path(dos, program, sizeof entry.program_path - 1);
    if (!host)
        return "warning: program_path names no program on this machine";
    set_field(entry.program_path, *host);
    return "warning: program_path " + toml_text_quoted(host_text_from_screen_bytes(program)) +
           " is taken as " + toml_text_quoted(host_text_from_screen_bytes(*host)) +
           ", found on PATH";
}

}  // namespace

std::vector<std::string> path_warnings(Dos& dos, MenuTextImport& imported,
                                       std::string_view file_name) {
    std::vector<std::pair<MenuTextPlace, std::string>> found;
    if (imported.list) {
        MenuList& list = *imported.list;
        std::map<std::string, bool> programs, folders;
        for (int p = 0; p < list.page_count; ++p) {
            for (int e = 0; e < list.entry_count[p]; ++e) {
                MenuEntry& entry = list.entries[p][e];
                const MenuTextPathPlaces& places = imported.path_places[p][e];
                const std::string program = field_text(entry.program_path);
                if (!found_once(programs, program, [&](const std::string& text) {
                        return entry_program_found(dos, text);
                    }))
                    found.emplace_back(places.program_path, program_warning(dos, entry, program));
                const std::string directory = field_text(entry.data_directory);
                if (!directory.empty() &&
                    !found_once(folders, directory, [&](const std::string& text) {
                        return entry_directory_found(dos, text);
                    }))
                    found.emplace_back(places.data_directory,
                                       "warning: data_directory names no folder on this machine");
            }
        }
    }
    std::stable_sort(found.begin(), found.end(), [](const auto& a, const auto& b) {
        return a.first.line != b.first.line ? a.first.line < b.first.line
                                            : a.first.column < b.first.column;
    });
    std::vector<std::string> warnings;
    for (const auto& [place, message] : found)
        warnings.push_back(menu_text_line(file_name, place, message));
    return warnings;
}
