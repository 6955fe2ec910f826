// Parvelin's start-up, its loop over the keys, and what the menu's keys do
// (their actions come from the key table of menu_keys).
#include "shell/main_loop.h"

#include "common/maintenance_program.h"
#include "common/menu_list_load.h"
#include "shell/changes_off_box.h"
#include "shell/idle_wait.h"
#include "shell/kestravo_failure_box.h"
#include "shell/launcher.h"
#include "shell/menu_help.h"
#include "shell/menu_keys.h"
#include "shell/menu_screen.h"
#include "shell/order_form.h"
#include "shell/session.h"
#include "shell/settings_fault_box.h"

namespace {

// After the maintenance program the page and line may no longer exist.
void keep_position_in_list(ShellState& s) {
    if (s.shown_page < 0 || s.shown_page >= pages_in_use(s.list)) {
        s.shown_page = 0;
        s.selection = 0;
    }
    if (s.selection < 0 || s.selection >= entries_in_use(s.list, s.shown_page))
        s.selection = 0;
}

void show_page(ShellState& s, int page) {
    s.shown_page = static_cast<int16_t>(page);
    s.selection = 0;
    draw_menu_page(s);
}

void move_down(ShellState& s) {
    unhighlight_selection(s);
    ++s.selection;
    if (s.selection >= entries_in_use(s.list, s.shown_page))
        s.selection = 0;
    highlight_selection(s);
}

void move_up(ShellState& s) {
    unhighlight_selection(s);
    --s.selection;
    if (s.selection == -1) {
        s.selection = static_cast<int16_t>(entries_in_use(s.list, s.shown_page) - 1);
        if (s.selection < 0)
            s.selection = 0;
    }
    highlight_selection(s);
}

// What the load of the menu list may do at the missing-file message and the
// read error: the settings' rights, the wait of a login shell, and the
// boxes of settings files with faults over the first message.
ShellLoadRules load_rules(ShellState& s) {
    return {.maintenance = s.settings.allow.maintenance,
            .leave = s.settings.allow.leave,
            .on_leave = [&s] { s.end_reason = SessionEndReason::Leave; },
            .wait_at_read_error = s.login_shell,
            .cursor_on_message = s.settings.screen.cursor_on_selection,
            .over_message = [&s] { return show_settings_fault_boxes(s); }};
}

// Kestravo, then the menu list read again. When Kestravo cannot be
// started, a box over the menu says why until a key.
void run_maintenance_program(ShellState& s) {
    Machine& m = *s.machine;
    show_cursor(s);
    // Kestravo works on the file shown; the file is found again after it.
    if (maintenance_program_run(m) == -1) {
        hide_cursor(s);
        show_kestravo_failure(s, m.dos->last_start_failure());
    }
    load_menu_list(m, s.video, s.list, LoadMode::Shell, load_rules(s));
    build_attributes(s);
    keep_position_in_list(s);
    redraw_menu_screen(s);
}

// The last page in use, or page 1 when none is.
int last_page_of(const ShellState& s) {
    return pages_in_use(s.list) > 0 ? pages_in_use(s.list) - 1 : 0;
}

// While the user may not change the menu or leave it, or its programs are
// confined, the programs it starts are told to allow no shell escapes: less
// (and man through it) and the pagers of systemd then refuse them.
void secure_children(ShellState& s) {
    if (s.settings.allow.maintenance && s.settings.allow.leave &&
        !s.settings.programs.confinement.on)
        return;
    s.machine->process->set_environment("LESSSECURE", "1");
    s.machine->process->set_environment("SYSTEMD_PAGERSECURE", "1");
}

}  // namespace

void run_shell(ShellState& s, Machine& machine) {
    s.machine = &machine;
    machine.console->fit = {.centred = s.settings.screen.position == ScreenPosition::Centre,
                            .spare_row = kShellSpareRow};
    // Esc at the notice of a small terminal leaves as the menu's Esc does.
    machine.console->leave_at_notice = nullptr;
    if (s.settings.allow.leave)
        machine.console->leave_at_notice = [&s] { session_leave(s, SessionEndReason::Leave); };
    // A program that writes line by line then starts on a clean screen.
    machine.console->clear_for_programs(s.settings.programs.clear_screen);
    init_video(s.video, machine.display);
    secure_children(s);
    session_start(s);
    load_menu_list(machine, s.video, s.list, LoadMode::Shell, load_rules(s));
    build_attributes(s);
    s.shown_page = 0;
    s.selection = 0;
    redraw_menu_screen(s);
    if (show_settings_fault_boxes(s))
        redraw_menu_screen(s);
    s.last_key_time = machine.clock->clock_seconds();
    s.last_second = s.last_key_time;
    s.shown_day = s.date.day;
    for (;;) {
        place_menu_cursor(s);
        // The idle logout's box, closed by a key, leaves no key to act on.
        if (idle_wait(s) == IdleEnd::Key)
            handle_key(s);
        // The clock is left to the wait: a second that turned while the
        // key was handled is shown as soon as the wait begins.
        s.last_key_time = machine.clock->clock_seconds();
    }
}

void handle_key(ShellState& s) {
    const KeyCode k = read_key(*s.machine->console);
    // The key table gives the action, or what the key does while the
    // settings turn it off.
    switch (menu_action(k, s.settings.allow)) {
        case MenuAction::StartSelected:
            // A page without entries has nothing to start.
            if (s.selection < entries_in_use(s.list, s.shown_page))
                launch_entry(s, s.shown_page, s.selection);
            break;
        case MenuAction::StartNumbered: {
            const int16_t slot = static_cast<int16_t>(key_char(k) - '1');
            if (slot < entries_in_use(s.list, s.shown_page))
                launch_entry(s, s.shown_page, slot);
            break;
        }
        case MenuAction::Leave:
            session_leave(s, SessionEndReason::Leave);
            break;
        case MenuAction::Repaint:
            // Output from elsewhere (a background job) may have come over
            // the menu; the terminal sends the whole screen again.
            s.machine->console->repaint_screen();
            break;
        case MenuAction::Up:
            move_up(s);
            break;
        case MenuAction::Down:
            move_down(s);
            break;
        case MenuAction::FirstPage:
            show_page(s, 0);
            break;
        case MenuAction::LastPage:
            show_page(s, last_page_of(s));
            break;
        case MenuAction::PreviousPage:
            show_page(s, s.shown_page - 1 < 0 ? last_page_of(s) : s.shown_page - 1);
            break;
        case MenuAction::NextPage:
            show_page(s, s.shown_page + 1 >= pages_in_use(s.list) ? 0 : s.shown_page + 1);
            break;
        case MenuAction::Maintenance:
            run_maintenance_program(s);
            break;
        case MenuAction::ChangesTurnedOff:
            audit_refused_maintenance(s.machine->audit);
            show_changes_turned_off(s);
            break;
        case MenuAction::PrintOrderForm:
            print_order_form(s);
            break;
        case MenuAction::Help:
            show_menu_help(s);
            break;
        case MenuAction::None:
            break;
    }
}
