// Start-up and ending of Kestravo: the editing lock, the load, the screen
// set-up, the main menu and the end.
#include "maint/start_up.h"

#include "common/host_text.h"
#include "common/menu_list_load.h"
#include "maint/kit/menu.h"
#include "maint/kit/prompt.h"
#include "maint/main_menu.h"
#include "maint/palette.h"
#include "maint/screen_help.h"

namespace {

constexpr KeyCode kKeyP = 0x1950;
constexpr KeyCode kKeyA = 0x1E41;

// Another Kestravo (or an import) is changing the same file: says so, waits
// for a key and ends the program without writing, so neither loses the
// other's changes.
void end_as_file_in_use(Kestravo& k) {
    clear_console(k.video);
    put_text(k.video, 12, 20, "MENULIST.DAT is being changed elsewhere.", kScreenAttr.byte);
    put_text(k.video, 13, 32, "Press any key to continue.", kScreenAttr.byte);
    wait_key(k.kit);
    k.machine.process->exit_program(1);
}

// The lock cannot be taken by a user who could save the file: says why,
// waits for a key and ends the program without writing.
void end_as_lock_refused(Kestravo& k, const LockResult& lock) {
    clear_console(k.video);
    put_text(k.video, 12, 32, "Cannot lock MENULIST.DAT.", kScreenAttr.byte);
    const std::string line = host_text_path_and_reason(lock.path, lock.reason, kScreenCols);
    put_text(k.video, 13, (kScreenCols - static_cast<int>(line.size())) / 2, line.c_str(),
             kScreenAttr.byte);
    put_text(k.video, 14, 32, "Press any key to continue.", kScreenAttr.byte);
    wait_key(k.kit);
    k.machine.process->exit_program(1);
}

// The end of the program: the screen cleared, status 1.
void leave_kestravo(Kestravo& k) {
    clear_screen(k.kit, kScreenAttr);
    k.machine.process->exit_program(1);
}

}  // namespace

void run_kestravo(Kestravo& k) {
    // The video state is filled first so the loader could write to the
    // screen; filling it shows nothing.
    init_video(k.video, k.machine.display);
    k.machine.console->fit = {.centred = k.settings.screen.position == ScreenPosition::Centre,
                              .spare_row = kKestravoSpareRow};
    // Esc leaves at the notice of a small terminal as Quit does, whatever
    // the settings let Parvelin's Esc do.
    k.machine.console->leave_at_notice = [&k] { leave_kestravo(k); };
    // The lock comes before the load, so the list read is the one this
    // program changes. It is the lock of the file saves go to, the user's
    // own, also while a system-wide menu is read. A lock that cannot be made
    // at all (a folder the user may not write) blocks no one: such a user
    // cannot save there either.
    const LockResult lock = lock_menu_list_file(k.machine);
    if (lock.status == LockStatus::Busy)
        end_as_file_in_use(k);
    if (lock.status == LockStatus::Refused)
        end_as_lock_refused(k, lock);
    // Under the lock the file to read is found again: a Kestravo that ended
    // just now may have made the user's own copy of a system-wide menu.
    if (k.machine.menu_list_search != nullptr)
        k.machine.menu_list_path = k.machine.menu_list_search->file_to_read();
    if (load_menu_list(k.machine, k.video, k.list, LoadMode::Maintenance) == LoadResult::Missing) {
        // Without a file the main menu runs "add menu Page" and answers
        // Append by itself, so the user lands in the first entry form.
        discard_typed_ahead(*k.machine.console);
        push_key(k.kit, kKeyP);
        push_key(k.kit, kKeyA);
    }
    init_video(k.video, k.machine.display);
    detect_video(k.kit);
    k.kit.cursor_on_bar = k.settings.screen.cursor_on_selection;
    clear_screen(k.kit, kScreenAttr);
    define_main_menu(k);
    {
        ScreenHelp help(k.kit, HelpScreen::MainMenu);
        menu_run(k.kit);
    }
    leave_kestravo(k);
}
