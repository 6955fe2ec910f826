// The box that says the menu may not be changed here: the launcher's
// failure box in colours, border and prompt, one line long.
#include "shell/changes_off_box.h"

#include "common/key_wait.h"
#include "shell/launcher.h"
#include "shell/menu_screen.h"

namespace {

constexpr int32_t kBoxSeconds = 60;

}  // namespace

TextBox changes_off_frame(std::vector<BoxLine> lines, std::string_view prompt) {
    return TextBox{.top = 12,
                   .left = 5,
                   .bottom = 16,
                   .right = 46,
                   .border = kDoubleBorder,
                   .attr = kFailureBoxAttr,
                   .lines = std::move(lines),
                   .top_text = std::nullopt,
                   .bottom_text = BorderText{prompt, 10, kFailureBoxPromptAttr}};
}

void show_changes_turned_off(ShellState& s) {
    draw_text_box(s.video, changes_off_frame({{14, 8, "Changes to this menu are turned off."}},
                                             "Press any key to continue"));
    wait_for_key_or_seconds(*s.machine->console, *s.machine->clock, kBoxSeconds, WaitKey::Take);
    redraw_menu_screen(s);
}
