// The rules of a menu entry's paths on the host.
#include "common/entry_paths.h"

#include "common/host_text.h"

// Cuts a menu entry's program path into file name and folder by text search alone, and asks Dos
// whether the program or data directory exists once the screen bytes are UTF-8. The leading '/'
// decides whether a blank ends the file name.
bool entry_path_is_host(std::string_view text) {
    return !text.empty() && text[0] == '/';
}

std::string entry_program_name(std::string_view program_path) {
    // Without a blank, find gives npos and substr takes the whole text.
    return std::string(program_path.substr(0, program_path.find(' ')));
}

std::string entry_program_file(std::string_view program_path) {
    return entry_path_is_host(program_path) ? entry_program_name(program_path)
                                            : std::string(program_path);
}

std::string entry_host_folder(std::string_view file_name) {
    const size_t slash = file_name.rfind('/');
    // For "/menu" the slash is at 0, and cutting there would leave an empty folder.
    if (slash == std::string_view::npos || slash == 0)
        return "/";
    return std::string(file_name.substr(0, slash));
}

bool entry_program_found(Dos& dos, std::string_view program_path) {
    return dos.program_exists(
        host_text_from_screen_bytes(entry_program_file(program_path)).c_str());
}

bool entry_directory_found(Dos& dos, std::string_view data_directory) {
    return dos.directory_exists(host_text_from_screen_bytes(data_directory).c_str());
}
