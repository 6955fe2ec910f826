// The field checks of the program path and the data directory.
#include "maint/field_checks.h"

#include <string>

#include "maint/check_message_box.h"
#include "maint/kit/blank_text.h"

namespace {

// The text up to its first blank.
std::string up_to_first_blank(const char* text) {
    std::string s = text;
    return s.substr(0, s.find(' '));
}

}  // namespace

int check_program_path(Kestravo& k, const char* text) {
    if (is_blank(text))
        return 1;
    std::string path = up_to_first_blank(text);
    // Letters typed here are already upper case, so the test is exact.
    if (path.size() >= 3) {
        std::string extension = path.substr(path.size() - 3);
        if (extension == "EXE" || extension == "COM")
            return 0;
    }
    show_check_message(k, {.area = {.rows = {14, 19}, .cols = {10, 44}},
                           .press_offset = 4,
                           .line1 = "Progam name must include either",
                           .line2 = "an EXE or a COM extension."});
    return path.empty() ? 1 : static_cast<int>(path.size());
}

int check_data_directory(Kestravo& k, const char* text) {
    Dos& dos = *k.machine.dos;
    std::string remembered = dos.get_current_directory();
    std::string directory = up_to_first_blank(text);
    bool exists = dos.change_directory(directory.c_str());
    if (!exists)
        show_check_message(k, {.area = {.rows = {16, 20}, .cols = {10, 44}},
                               .press_offset = 4,
                               .line1 = "This directory does not exist."});
    dos.change_directory(remembered.c_str());
    return exists ? 0 : 1;
}
