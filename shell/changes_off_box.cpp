// The box that says the menu may not be changed here: the launcher's
// failure box in colours, border and prompt, one line long.
#include "shell/changes_off_box.h"

#include "common/key_wait.h"
#include "common/text_box.h"
#include "shell/launcher.h"
#include "shell/menu_screen.h"

namespace {

constexpr int32_t kBoxSeconds = 60;

}  // namespace

void show_changes_turned_off(ShellState& s) {
    draw_text_box(s.video, TextBox{.top = 12,
                                   .left = 5,
                                   .bottom = 16,
                                   .right = 46,
                                   .border = kDoubleBorder,
                                   .attr = kFailureBoxAttr,
                                   .lines = {{14, 8, "Changes to this menu are turned off."}},
                                   .top_text = std::nullopt,
                                   .bottom_text = BorderText{"Press any key to continue", 10,
                                                             kFailureBoxPromptAttr}});
    wait_for_key_or_seconds(*s.machine->console, *s.machine->clock, kBoxSeconds, WaitKey::Take);
    redraw_menu_screen(s);
}
