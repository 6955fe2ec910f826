// The box that says the menu may not be changed here: the launcher's
// failure box in colours, border and prompt, one line long, the prompt
// centred in its bottom border.
#include "shell/changes_off_box.h"

#include "common/key_wait.h"
#include "shell/launcher.h"
#include "shell/menu_screen.h"

namespace {

constexpr int32_t kBoxSeconds = 60;
constexpr std::string_view kPrompt = "Press any key to continue";

}  // namespace

TextBox changes_off_frame(std::vector<BoxLine> lines, std::string_view prompt) {
    TextBox box{.top = 12,
                .left = 5,
                .bottom = 16,
                .right = 46,
                .border = kDoubleBorder,
                .attr = kFailureBoxAttr,
                .lines = std::move(lines),
                .top_text = std::nullopt,
                .bottom_text = std::nullopt};
    // The prompt centred under the line, as the line stands in the box.
    box.bottom_text = BorderText{prompt, box_centred_column(box, prompt), kFailureBoxPromptAttr};
    return box;
}

void show_changes_turned_off(ShellState& s) {
    show_box(s, changes_off_frame({{14, 8, "Changes to this menu are turned off."}}, kPrompt));
    wait_for_key_or_seconds(*s.machine->console, *s.machine->clock, kBoxSeconds, WaitKey::Take);
    redraw_menu_screen(s);
}
