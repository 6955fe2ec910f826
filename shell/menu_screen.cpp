// Painting the menu screen from the menu list and the shell's attributes.
#include "shell/menu_screen.h"

#include <cstring>

#include "common/labels.h"
#include "common/number_format.h"
#include "shell/menu_keys.h"

namespace {

// Keeps the low byte alone, so a negative word wraps: -1 gives 255.
uint8_t low(int16_t w) {
    return static_cast<uint8_t>(w & 0xFF);
}

// Entries stand on every other row: slot 0 on row 4, slot 9 on row 22, the last row that
// draw_menu_page blanks.
int row_of(int slot) {
    return 4 + 2 * slot;
}

// The shown page, within the table whatever the counts say.
int page_index(const ShellState& s) {
    return s.shown_page >= 0 && s.shown_page < kMaxPages ? s.shown_page : 0;
}

void draw_entry_line(ShellState& s, int slot, uint8_t attr) {
    // The slot indexes the entries table below, so one outside it draws nothing.
    if (slot < 0 || slot >= kMaxEntries)
        return;
    draw_numbered_line(s.video, row_of(slot), 26, attr, static_cast<int16_t>(slot + 1),
                       s.list.entries[page_index(s)][slot].name);
}

void draw_date(ShellState& s) {
    // A month outside 1 to 12 counts as 1, which keeps the index m - 1 inside month_names.
    int m = s.date.month >= 1 && s.date.month <= 12 ? s.date.month : 1;
    draw_date_label(s.video, 0, 2, s.attrs.time_date, month_names[m - 1], s.date.day, s.date.year);
}

// The labels of the menu's keys on the bottom line. A key that the settings
// turn off is not named: its label's cells stay blank in the line's colours.
void draw_key_labels(ShellState& s) {
    for (const MenuKey& key : menu_keys()) {
        const MenuKeyLabel& label = key.label;
        // A hint that is turned off is skipped and its cells stay as the cleared screen left them;
        // a refused key's cells are filled instead.
        if (label.text == nullptr || (label.hint && !s.settings.screen.help_hint))
            continue;
        if (menu_key_allowed(key, s.settings.allow)) {
            put_text(s.video, 24, label.column, label.text, s.attrs.time_date);
        } else {
            // The last column is inclusive: a label of 4 characters at column 10 ends at 13.
            const int last = label.column + static_cast<int>(std::strlen(label.text)) - 1;
            fill_cells(s.video, 24, label.column, 24, last, ' ', s.attrs.time_date);
        }
    }
}

}  // namespace

// An attribute holds the background in its high four bits and the foreground in the low four:
// background 1 with foreground 14 gives 16 + 14 = 30. The background comes first because all but
// the selected attribute add to it.
void build_attributes(ShellState& s) {
    const ColourWords& c = s.list.colours;
    ShellAttributes& a = s.attrs;
    a.background = static_cast<uint8_t>(low(c.screen_background) * 16);
    a.item = static_cast<uint8_t>(a.background + low(c.item_foreground));
    a.selected = static_cast<uint8_t>(low(c.selected_background) * 16 + low(c.selected_foreground));
    a.title = static_cast<uint8_t>(a.background + low(c.title_foreground));
    a.time_date = static_cast<uint8_t>(a.background + low(c.time_date_foreground));
    a.page = static_cast<uint8_t>(a.background + low(c.page_foreground));
}

// The time and date are read before the header is drawn, as it paints them from the state.
void redraw_menu_screen(ShellState& s) {
    s.time = s.machine->clock->read_time();
    s.date = s.machine->clock->read_date();
    draw_menu_header(s);
    draw_menu_page(s);
    place_menu_cursor(s);
    // The blanker may have made another row spare while its line stood on
    // this one.
    s.machine->console->fit.spare_row = kShellSpareRow;
}

void draw_menu_header(ShellState& s) {
    clear_screen(s.video, s.attrs.background);
    draw_date(s);
    put_text(s.video, 0, 35, "Parvelin", s.attrs.title);
    draw_menu_clock(s);
    // The label fills columns 64 to 70; draw_menu_page puts the number at column 70, over the last
    // blank.
    put_text(s.video, 3, 64, "PAGE:  ", s.attrs.page);
    draw_key_labels(s);
    put_text(s.video, 24, 26, kMakerNotice, s.attrs.time_date);
    put_text(s.video, 24, 58, "version 1.1", s.attrs.time_date);
}

void draw_menu_clock(ShellState& s) {
    draw_time_label(s.video, 0, 69, s.attrs.time_date, s.settings.screen.clock, s.time.hour,
                    s.time.minute, s.time.second);
}

void draw_menu_page(ShellState& s) {
    char number[8];
    format_number(static_cast<int16_t>(s.shown_page + 1), number, false, 2);
    put_text(s.video, 3, 70, number, s.attrs.page);
    // Blanking from column 24 takes off the old arrow too, and keeps a page with few entries from
    // showing names of a fuller one.
    for (int row = 4; row <= 22; row += 2)
        put_text(s.video, row, 24, "                               ", s.attrs.background);
    for (int slot = 0; slot < entries_in_use(s.list, page_index(s)); ++slot)
        draw_entry_line(s, slot, s.attrs.item);
    // Comes after the loop, which paints the selected line in the plain item colours as well.
    highlight_selection(s);
}

// The arrow's trailing blank falls on column 26, where the entry line starts, so the entry is
// drawn second.
void highlight_selection(ShellState& s) {
    put_text(s.video, row_of(s.selection), 24, "=> ", s.attrs.selected);
    draw_entry_line(s, s.selection, s.attrs.selected);
}

// Works on the current selection: call it before s.selection changes, and highlight_selection
// after.
void unhighlight_selection(ShellState& s) {
    put_text(s.video, row_of(s.selection), 24, "   ", s.attrs.background);
    draw_entry_line(s, s.selection, s.attrs.item);
}

void place_menu_cursor(ShellState& s) {
    if (!s.settings.screen.cursor_on_selection) {
        hide_cursor(s);
        return;
    }
    bios_set_cursor_position(*s.video.display, row_of(s.selection), 26);
    show_cursor(s);
}

void show_box(ShellState& s, const TextBox& box) {
    draw_text_box(s.video, box);
    if (s.settings.screen.cursor_on_selection)
        show_cursor_on_box_text(s.video, box);
}

void hide_cursor(ShellState& s) {
    // The hidden bit belongs in the start scan line, where the BIOS cursor call takes it.
    bios_set_cursor_shape(*s.video.display, kCursorHiddenBit, 0);
}

void show_cursor(ShellState& s) {
    bios_set_cursor_shape(*s.video.display, static_cast<uint8_t>(s.video.cursor_end_line - 1),
                          s.video.cursor_end_line);
}
