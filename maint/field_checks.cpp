// The field checks of the program path and the data directory, over the
// machine's DOS: host paths as written, bare names on the search path, the
// texts in the host's UTF-8.
#include "maint/field_checks.h"

#include <optional>
#include <string>

#include "common/entry_paths.h"
#include "common/host_text.h"
#include "maint/bare_program.h"
#include "maint/check_message_box.h"
#include "maint/kit/blank_text.h"

namespace {

// The text up to its first blank.
std::string up_to_first_blank(const char* text) {
    std::string s = text;
    return s.substr(0, s.find(' '));
}

// The text without its trailing blanks.
std::string without_trailing_blanks(const char* text) {
    std::string s = text;
    return s.substr(0, s.find_last_not_of(' ') + 1);
}

// The box of a refused program path: its window, and where its border text
// starts.
constexpr Rect kProgramBox = {.rows = {14, 19}, .cols = {10, 44}};
constexpr int kProgramBoxPressOffset = 4;

}  // namespace

int check_program_path(Kestravo& k, std::string& text) {
    if (is_blank(text.c_str()))
        return 1;
    std::string path = up_to_first_blank(text.c_str());
    Dos& dos = *k.machine.dos;
    // A host path names its program as written, and that program must be here.
    if (entry_path_is_host(path)) {
        if (dos.program_exists(host_text_from_screen_bytes(path).c_str()))
            return 0;
        show_check_message(k, {.area = kProgramBox,
                               .press_offset = kProgramBoxPressOffset,
                               .line1 = "This program does not exist."});
        return 1;
    }
    // Letters typed here are already upper case, so the test is exact.
    if (path.size() >= 3) {
        std::string extension = path.substr(path.size() - 3);
        if (extension == "EXE" || extension == "COM")
            return 0;
    }
    // Programs of the host carry no extension: one the launcher finds passes.
    if (!path.empty() && dos.program_exists(host_text_from_screen_bytes(path).c_str()))
        return 0;
    // A name as a shell takes it becomes the host path of the program the
    // search path finds, the launcher searching none.
    if (std::optional<std::string> found =
            bare_program_on_search_path(dos, without_trailing_blanks(text.c_str()), text.size())) {
        text = *found;
        return 0;
    }
    show_check_message(k, {.area = kProgramBox,
                           .press_offset = kProgramBoxPressOffset,
                           .line1 = "Progam name must include either",
                           .line2 = "an EXE or a COM extension."});
    return path.empty() ? 1 : static_cast<int>(path.size());
}

int check_data_directory(Kestravo& k, const char* text) {
    Dos& dos = *k.machine.dos;
    std::string remembered = dos.get_current_directory();
    // A host folder's name may hold blanks; a DOS name ends at the first.
    std::string directory =
        entry_path_is_host(text) ? without_trailing_blanks(text) : up_to_first_blank(text);
    bool exists = dos.change_directory(host_text_from_screen_bytes(directory).c_str());
    if (!exists)
        show_check_message(k, {.area = {.rows = {16, 20}, .cols = {10, 44}},
                               .press_offset = 4,
                               .line1 = "This directory does not exist."});
    dos.change_directory(remembered.c_str());
    return exists ? 0 : 1;
}
