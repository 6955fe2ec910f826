// Parvelin's start-up, the idle loop that keeps the clock running, and the
// key table of the menu.
#include "shell/main_loop.h"

#include <cstring>

#include "common/labels.h"
#include "common/maintenance_program.h"
#include "common/number_format.h"
#include "shell/idle_blanker.h"
#include "shell/kestravo_failure_box.h"
#include "shell/launcher.h"
#include "shell/menu_screen.h"
#include "shell/order_form.h"

namespace {

constexpr int32_t kBlankAfterSeconds = 60;

int16_t entry_count_of(const ShellState& s, int page) {
    if (page < 0 || page >= kMaxPages)
        return 0;
    return s.list.entry_count[page];
}

const char* month_name_of(const Date& d) {
    return month_names[d.month >= 1 && d.month <= 12 ? d.month - 1 : 0];
}

// Blanks the cells of the date label last drawn.
void erase_date_label(ShellState& s) {
    char day[8];
    char year[8];
    format_number(s.date.day, day, false, 2);
    format_number(s.date.year, year, false, 4);
    size_t width =
        std::strlen(month_name_of(s.date)) + 1 + std::strlen(day) + 2 + std::strlen(year);
    for (size_t i = 0; i < width; ++i)
        put_text(s.video, 0, 2 + static_cast<int>(i), " ", s.attrs.background);
}

// After the maintenance program the page and line may no longer exist.
void keep_position_in_list(ShellState& s) {
    if (s.shown_page < 0 || s.shown_page >= s.list.page_count) {
        s.shown_page = 0;
        s.selection = 0;
    }
    if (s.selection < 0 || s.selection >= entry_count_of(s, s.shown_page))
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
    if (s.selection >= entry_count_of(s, s.shown_page))
        s.selection = 0;
    highlight_selection(s);
}

void move_up(ShellState& s) {
    unhighlight_selection(s);
    --s.selection;
    if (s.selection == -1) {
        s.selection = static_cast<int16_t>(entry_count_of(s, s.shown_page) - 1);
        if (s.selection < 0)
            s.selection = 0;
    }
    highlight_selection(s);
}

// Ins: Kestravo, then the menu list read again. When Kestravo cannot be
// started, a box over the menu says why until a key.
void run_maintenance_program(ShellState& s) {
    Machine& m = *s.machine;
    show_cursor(s);
    // Kestravo works on the file shown; the file is found again after it.
    if (maintenance_program_run(m) == -1) {
        hide_cursor(s);
        show_kestravo_failure(s, m.dos->last_start_failure());
    }
    load_menu_list(m, s.video, s.list, LoadMode::Shell);
    build_attributes(s);
    keep_position_in_list(s);
    redraw_menu_screen(s);
}

void leave_shell(ShellState& s) {
    clear_console(s.video);
    s.machine->dos->change_directory("C:\\");
    show_cursor(s);
    s.machine->process->exit_program(1);
}

// Keys with a character.
void handle_character(ShellState& s, uint8_t c, uint8_t scan) {
    if (c == 0x0D) {
        // A page without entries has nothing to start.
        if (s.selection < entry_count_of(s, s.shown_page))
            launch_entry(s, s.shown_page, s.selection);
    } else if (c == 0x1B) {
        // Ctrl+[ gives the same character with another scan code.
        if (scan == 0x01)
            leave_shell(s);
    } else if (c == 0x0C) {
        // Ctrl-L: output from elsewhere (a background job) may have come
        // over the menu; the terminal sends the whole screen again.
        s.machine->console->repaint_screen();
    } else if (c == ' ') {
        move_down(s);
    } else if (c >= '1' && c <= '9') {
        int16_t slot = static_cast<int16_t>(c - '1');
        if (slot < entry_count_of(s, s.shown_page))
            launch_entry(s, s.shown_page, slot);
    }
}

// Keys without a character, by scan code.
void handle_extended(ShellState& s, uint8_t scan) {
    int last_page = s.list.page_count - 1 < 0 ? 0 : s.list.page_count - 1;
    switch (scan) {
        case 0x47:  // Home
            show_page(s, 0);
            break;
        case 0x48:  // Up
            move_up(s);
            break;
        case 0x49:  // PgUp
            show_page(s, s.shown_page - 1 < 0 ? last_page : s.shown_page - 1);
            break;
        case 0x4F:  // End
            show_page(s, last_page);
            break;
        case 0x50:  // Down
            move_down(s);
            break;
        case 0x51:  // PgDn
            show_page(s, s.shown_page + 1 >= s.list.page_count ? 0 : s.shown_page + 1);
            break;
        case 0x52:  // Ins
            run_maintenance_program(s);
            break;
        case 0x44:  // F10
            print_order_form(s);
            break;
        default:
            break;
    }
}

}  // namespace

void run_shell(ShellState& s, Machine& machine) {
    s.machine = &machine;
    init_video(s.video, machine.display);
    load_menu_list(machine, s.video, s.list, LoadMode::Shell);
    build_attributes(s);
    s.shown_page = 0;
    s.selection = 0;
    redraw_menu_screen(s);
    s.last_key_time = machine.clock->clock_seconds();
    s.last_second = s.last_key_time;
    s.shown_day = s.date.day;
    for (;;) {
        hide_cursor(s);
        idle_wait(s);
        handle_key(s);
        s.last_key_time = machine.clock->clock_seconds();
        s.last_second = s.last_key_time;
    }
}

void idle_wait(ShellState& s) {
    Machine& m = *s.machine;
    for (;;) {
        int32_t now = m.clock->clock_seconds();
        if (now != s.last_second) {
            Date today = m.clock->read_date();
            if (today.day != s.shown_day) {
                erase_date_label(s);
                s.date = today;
                draw_date_label(s.video, 0, 2, s.attrs.time_date, month_name_of(today), today.day,
                                today.year);
                s.shown_day = today.day;
            }
            s.time = m.clock->read_time();
            draw_time_label(s.video, 0, 69, s.attrs.time_date, s.time.hour, s.time.minute,
                            s.time.second);
            s.last_second = now;
            if (now - s.last_key_time > kBlankAfterSeconds) {
                run_idle_blanker(s);
                s.last_key_time = m.clock->clock_seconds();
            }
        }
        if (key_waiting(*m.console))
            return;
    }
}

void handle_key(ShellState& s) {
    KeyCode k = read_key(*s.machine->console);
    if (key_char(k) != 0)
        handle_character(s, key_char(k), key_scan(k));
    else
        handle_extended(s, key_scan(k));
}
