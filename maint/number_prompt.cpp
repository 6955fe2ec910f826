// Typed numbers and the position prompt shared by Add program and add menu Page.
#include "maint/number_prompt.h"

#include <cctype>

#include "maint/kit/form.h"
#include "maint/kit/window.h"
#include "maint/palette.h"
#include "maint/screen_help.h"

int typed_number(const char* text) {
    while (*text == ' ')
        ++text;
    int n = 0;
    // Stops growing long before an int overflows; the fields hold two digits.
    for (; std::isdigit(static_cast<unsigned char>(*text)); ++text)
        if (n < 10000)
            n = n * 10 + (*text - '0');
    return n;
}

std::optional<int> ask_insert_position(Kit& kit, const char* prompt, int count) {
    ScreenHelp help(kit, HelpScreen::NumberForm);
    open_window(kit, {.rows = {1, 5}, .cols = {1, 38}}, {Border::Double, kPromptAttr});
    print_in_window(kit, 1, 1, prompt, kPromptAttr);
    for (;;) {
        move_window_cursor(kit, 1, 33);
        std::optional<std::string> position = read_line(kit, "%%");
        if (!position) {
            close_window(kit);
            return std::nullopt;
        }
        const int n = typed_number(position->c_str());
        if (n >= 1 && n <= count) {
            close_window(kit);
            return n - 1;
        }
    }
}
