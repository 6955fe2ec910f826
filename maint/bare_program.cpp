// A bare program name looked up on the search path through the DOS.
#include "maint/bare_program.h"

#include "common/entry_paths.h"
#include "common/host_text.h"

namespace {

// The name in lower case: ASCII's letters only, as the field makes capitals
// of ASCII's only.
std::string lower_case(std::string name) {
    for (char& ch : name)
        if (ch >= 'A' && ch <= 'Z')
            ch = static_cast<char>(ch - 'A' + 'a');
    return name;
}

}  // namespace

std::optional<std::string> bare_program_on_search_path(Dos& dos, std::string_view program_path,
                                                       size_t width) {
    const std::string name = entry_program_name(program_path);
    if (name.empty() || name.find_first_of(":\\/") != std::string::npos)
        return std::nullopt;
    const std::string host_name = host_text_from_screen_bytes(name);
    std::optional<std::string> found = dos.find_on_search_path(host_name.c_str());
    if (!found && lower_case(host_name) != host_name)
        found = dos.find_on_search_path(lower_case(host_name).c_str());
    if (!found)
        return std::nullopt;
    // Stored as screen bytes, which must give the same host path back.
    std::string text = host_text_screen_bytes(*found);
    if (host_text_from_screen_bytes(text) != *found)
        return std::nullopt;
    text.append(program_path.substr(name.size()));
    text.erase(text.find_last_not_of(' ') + 1);
    if (text.size() > width)
        return std::nullopt;
    return text;
}
