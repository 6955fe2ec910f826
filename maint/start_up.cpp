// Start-up and ending of Kestravo.
#include "maint/start_up.h"

#include "maint/kit/menu.h"
#include "maint/kit/prompt.h"
#include "maint/main_menu.h"

namespace {

constexpr KeyCode kKeyP = 0x1950;
constexpr KeyCode kKeyA = 0x1E41;

}  // namespace

void run_kestravo(Kestravo& k) {
    // The video state is filled first so the loader could write to the
    // screen; filling it shows nothing.
    init_video(k.video, k.machine.display);
    if (load_menu_list(k.machine, k.video, k.list, LoadMode::Maintenance) == LoadResult::Missing) {
        // Without a file the main menu runs "add menu Page" and answers
        // Append by itself, so the user lands in the first entry form.
        k.current_page = 0;
        k.current_entry = 0;
        discard_typed_ahead(*k.machine.console);
        push_key(k.kit, kKeyP);
        push_key(k.kit, kKeyA);
    }
    init_video(k.video, k.machine.display);
    detect_video(k.kit);
    clear_screen(k.kit, 0x07);
    define_main_menu(k);
    menu_run(k.kit);
    clear_screen(k.kit, 0x07);
    k.machine.process->exit_program(1);
}
