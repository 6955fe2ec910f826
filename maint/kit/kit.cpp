// The kit's state, its video set-up, the monochrome attribute mapping and
// the whole-screen clear.
#include "maint/kit/kit.h"

// Only the addresses are kept, so both objects must outlive the kit.
void kit_init(Kit& kit, Machine& machine, VideoState& video) {
    kit.machine = &machine;
    kit.video = &video;
}

void detect_video(Kit& kit) {
    DisplayMemory& display = *kit.video->display;
    bool mono = bios_video_mode(display) == kMonoVideoMode;
    // The display memory always reports 25 rows of 80 columns.
    kit.rows = kScreenRows;
    kit.cols = kScreenCols;
    // Windows and forms store attributes already mapped, so a later change here does not reach
    // them.
    kit.mono_mapping = mono;
}

void clear_screen(Kit& kit, Attr attr) {
    DisplayMemory& display = *kit.video->display;
    bios_scroll_clear(display, 0, 0, kit.rows - 1, kit.cols - 1, kit_map_attr(kit, attr));
    bios_set_cursor_position(display, 0, 0);
}

uint8_t kit_map_attr(const Kit& kit, Attr attr) {
    uint8_t a = attr.byte;
    if (!kit.mono_mapping)
        return a;
    uint8_t blink = a & 0x80;
    int background = (a >> 4) & 0x07;
    int foreground = a & 0x0F;
    // Green, cyan, brown and light grey backgrounds show as reverse video.
    if (background == 2 || background == 3 || background == 6 || background == 7)
        return static_cast<uint8_t>(blink | 0x70);
    // Without this case dark grey would keep its intensity bit and turn bright: 08h gives 07h, not
    // 0Fh.
    if (foreground == 0x08)
        return static_cast<uint8_t>(blink | 0x07);
    // Only blink and intensity survive, on black: 1Eh gives 0Fh, and 94h gives 87h.
    return static_cast<uint8_t>(blink | (foreground & 0x08) | 0x07);
}

uint8_t kit_reverse_attr(uint8_t attr) {
    uint8_t kept = attr & 0x88;
    uint8_t foreground = attr & 0x07;
    uint8_t background = (attr >> 4) & 0x07;
    // For 1Eh, 08h is kept, foreground 6 becomes 60h and background 1 goes low: 69h.
    return static_cast<uint8_t>(kept | (foreground << 4) | background);
}

uint8_t kit_bar_attr(const Kit& kit, Attr bar_attr, Attr text_attr) {
    // Mapping comes before reversing, so text shown as 70h gets a 07h bar and the two stay
    // distinct.
    if (kit.mono_mapping)
        return kit_reverse_attr(kit_map_attr(kit, text_attr));
    return bar_attr.byte;
}

Cell* kit_screen_cell(Kit& kit, int row, int col) {
    if (row < 0 || row >= kit.rows || col < 0 || col >= kit.cols)
        return nullptr;
    // Rows lie kScreenCols cells apart, so with 80 columns row 2, column 5 is cell 165.
    return &kit.video->screen_memory[row * kScreenCols + col];
}

void kit_put_cell(Kit& kit, int row, int col, uint8_t ch, uint8_t attr) {
    if (Cell* cell = kit_screen_cell(kit, row, col))
        *cell = Cell{ch, attr};
}

void kit_cursor_underline(Kit& kit) {
    uint8_t end = kit.video->cursor_end_line;
    // The underline covers the last two scan lines; an end line of 0 would otherwise wrap the
    // start to 255.
    bios_set_cursor_shape(*kit.video->display, static_cast<uint8_t>(end > 0 ? end - 1 : 0), end);
}

void kit_cursor_block(Kit& kit) {
    bios_set_cursor_shape(*kit.video->display, 0, kit.video->cursor_end_line);
}

void kit_cursor_hidden(Kit& kit) {
    bios_set_cursor_shape(*kit.video->display, kCursorHiddenBit, kit.video->cursor_end_line);
}

void kit_cursor_at_bar(Kit& kit) {
    if (kit.cursor_on_bar)
        kit_cursor_underline(kit);
    else
        kit_cursor_hidden(kit);
}
