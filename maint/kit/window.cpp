// Windows on the cell screen: open and close with the covered cells saved
// and put back, printing and the cursor inside, titles, border texts,
// shadows, and hiding and bringing back.
#include "maint/kit/window.h"

#include <algorithm>
#include <cstring>

namespace {

// The border characters of each type: top-left, top, top-right, left,
// right, bottom-left, bottom, bottom-right.
constexpr uint8_t kBorderChars[5][8] = {
    {0xDA, 0xC4, 0xBF, 0xB3, 0xB3, 0xC0, 0xC4, 0xD9},
    {0xC9, 0xCD, 0xBB, 0xBA, 0xBA, 0xC8, 0xCD, 0xBC},
    {0xD6, 0xC4, 0xB7, 0xBA, 0xBA, 0xD3, 0xC4, 0xBD},
    {0xD5, 0xCD, 0xB8, 0xB3, 0xB3, 0xD4, 0xCD, 0xBE},
    {0xDC, 0xDC, 0xDC, 0xDD, 0xDE, 0xDF, 0xDF, 0xDF},
};

// Copies the screen cells of the window's rectangle into `out`.
void save_rectangle(Kit& kit, const KitWindow& w, std::vector<Cell>& out) {
    out.clear();
    for (int r = w.srow; r <= w.erow; ++r)
        for (int c = w.scol; c <= w.ecol; ++c)
            out.push_back(*kit_screen_cell(kit, r, c));
}

// Writes saved cells back over the window's rectangle.
void restore_rectangle(Kit& kit, const KitWindow& w, const std::vector<Cell>& cells) {
    size_t i = 0;
    for (int r = w.srow; r <= w.erow; ++r)
        for (int c = w.scol; c <= w.ecol; ++c)
            *kit_screen_cell(kit, r, c) = cells[i++];
}

// Calls f(row, col) for every shadow cell of the window that is on the screen.
template <typename F>
void for_each_shadow_cell(Kit& kit, const KitWindow& w, F f) {
    for (int r = w.srow + 1; r <= w.erow; ++r)
        for (int c = w.ecol + 1; c <= w.ecol + 2; ++c)
            if (kit_screen_cell(kit, r, c))
                f(r, c);
    for (int c = w.scol + 2; c <= w.ecol + 2; ++c)
        if (kit_screen_cell(kit, w.erow + 1, c))
            f(w.erow + 1, c);
}

// Saves the cells under the shadow and draws the shadow over them.
void draw_shadow(Kit& kit, KitWindow& w) {
    w.shadow_under.clear();
    for_each_shadow_cell(kit, w, [&](int r, int c) {
        Cell* cell = kit_screen_cell(kit, r, c);
        w.shadow_under.push_back(*cell);
        cell->attr = static_cast<uint8_t>((w.shadow_attr & 0x7F) | (cell->attr & 0x80));
    });
}

// Puts back the cells the shadow covered.
void remove_shadow(Kit& kit, KitWindow& w) {
    if (!w.has_shadow)
        return;
    size_t i = 0;
    for_each_shadow_cell(kit, w,
                         [&](int r, int c) { *kit_screen_cell(kit, r, c) = w.shadow_under[i++]; });
}

// Draws the top border row of a bordered window.
void draw_top_border(Kit& kit, const KitWindow& w) {
    const uint8_t* b = kBorderChars[w.border_type];
    kit_put_cell(kit, w.srow, w.scol, b[0], w.border_attr);
    for (int c = w.scol + 1; c < w.ecol; ++c)
        kit_put_cell(kit, w.srow, c, b[1], w.border_attr);
    kit_put_cell(kit, w.srow, w.ecol, b[2], w.border_attr);
}

// Draws the border (if any) and blanks the inside of a new window.
void draw_frame(Kit& kit, const KitWindow& w) {
    int b = window_border_width(w);
    for (int r = w.srow + b; r <= w.erow - b; ++r)
        for (int c = w.scol + b; c <= w.ecol - b; ++c)
            kit_put_cell(kit, r, c, ' ', w.text_attr);
    if (b == 0)
        return;
    const uint8_t* chars = kBorderChars[w.border_type];
    draw_top_border(kit, w);
    for (int r = w.srow + 1; r < w.erow; ++r) {
        kit_put_cell(kit, r, w.scol, chars[3], w.border_attr);
        kit_put_cell(kit, r, w.ecol, chars[4], w.border_attr);
    }
    kit_put_cell(kit, w.erow, w.scol, chars[5], w.border_attr);
    for (int c = w.scol + 1; c < w.ecol; ++c)
        kit_put_cell(kit, w.erow, c, chars[6], w.border_attr);
    kit_put_cell(kit, w.erow, w.ecol, chars[7], w.border_attr);
}

// Makes the window below the closed or hidden one show its cursor.
void show_active_cursor(Kit& kit) {
    if (KitWindow* w = active_window(kit))
        window_show_cursor(kit, *w);
}

}  // namespace

KitWindow* active_window(Kit& kit) {
    return kit.windows.empty() ? nullptr : kit.windows.back().get();
}

int window_border_width(const KitWindow& w) {
    return w.border_type == kBorderNone ? 0 : 1;
}

int window_inside_rows(const KitWindow& w) {
    return w.erow - w.srow + 1 - 2 * window_border_width(w);
}

int window_inside_cols(const KitWindow& w) {
    return w.ecol - w.scol + 1 - 2 * window_border_width(w);
}

void window_show_cursor(Kit& kit, const KitWindow& w) {
    int b = window_border_width(w);
    bios_set_cursor_position(*kit.video->display, w.srow + b + w.cursor_row,
                             w.scol + b + w.cursor_col);
}

std::optional<WindowHandle> open_window(Kit& kit, int srow, int scol, int erow, int ecol,
                                        int border_type, int border_attr, int text_attr) {
    bool bordered = border_type != kBorderNone;
    bool refused = border_type < 0 || border_type > kBorderNone;
    if (bordered)
        refused = refused || erow < srow + 1 || ecol < scol + 1;
    else
        refused = refused || erow < srow || ecol < scol;
    // Corners off the screen are refused too: the covered cells must exist.
    refused = refused || srow < 0 || scol < 0 || erow >= kit.rows || ecol >= kit.cols;
    if (refused)
        return std::nullopt;
    auto w = std::make_unique<KitWindow>();
    w->handle = WindowHandle{++kit.windows_opened};
    w->srow = srow;
    w->scol = scol;
    w->erow = erow;
    w->ecol = ecol;
    w->border_type = border_type;
    w->border_attr = kit_map_attr(kit, border_attr);
    w->text_attr = kit_map_attr(kit, text_attr);
    save_rectangle(kit, *w, w->under);
    draw_frame(kit, *w);
    window_show_cursor(kit, *w);
    kit.windows.push_back(std::move(w));
    return kit.windows.back()->handle;
}

bool close_window(Kit& kit) {
    KitWindow* w = active_window(kit);
    if (!w)
        return false;
    remove_shadow(kit, *w);
    restore_rectangle(kit, *w, w->under);
    kit.windows.pop_back();
    show_active_cursor(kit);
    return true;
}

bool print_in_window(Kit& kit, int row, int col, int attr, const char* text) {
    KitWindow* w = active_window(kit);
    if (!w)
        return false;
    int rows = window_inside_rows(*w);
    int cols = window_inside_cols(*w);
    if (row < 0 || row >= rows || col < 0 || col >= cols)
        return false;
    int b = window_border_width(*w);
    uint8_t a = kit_map_attr(kit, attr);
    int i = 0;
    for (; text[i] != '\0' && col + i < cols; ++i)
        kit_put_cell(kit, w->srow + b + row, w->scol + b + col + i, static_cast<uint8_t>(text[i]),
                     a);
    return text[i] == '\0';
}

bool move_window_cursor(Kit& kit, int row, int col) {
    KitWindow* w = active_window(kit);
    if (!w)
        return false;
    if (row < 0 || row >= window_inside_rows(*w) || col < 0 || col >= window_inside_cols(*w))
        return false;
    w->cursor_row = row;
    w->cursor_col = col;
    window_show_cursor(kit, *w);
    return true;
}

bool window_title(Kit& kit, const char* text, int position, int attr) {
    KitWindow* w = active_window(kit);
    if (!w)
        return false;
    bool redraw = w->has_title;
    w->title = text;
    w->title_position = position;
    w->title_attr = kit_map_attr(kit, attr);
    w->has_title = true;
    if (window_border_width(*w) == 0)
        return true;
    if (redraw)
        draw_top_border(kit, *w);
    int width = w->ecol - w->scol - 1;  // cells between the corners
    int first = w->scol + 1;
    int length = static_cast<int>(std::strlen(text));
    int start = first;
    if (width - 2 >= length) {
        if (position == 1)
            start = first + 1;
        else if (position == 2)
            start = first + width / 2 - length / 2;
        else
            start = first + width - 1 - length;
    }
    for (int i = 0; i < length && start + i < first + width; ++i)
        kit_put_cell(kit, w->srow, start + i, static_cast<uint8_t>(text[i]), w->title_attr);
    return true;
}

bool border_text(Kit& kit, const char* text, int edge, int offset, int attr) {
    KitWindow* w = active_window(kit);
    if (!w || window_border_width(*w) == 0)
        return false;
    int start = w->scol + offset;
    int length = static_cast<int>(std::strlen(text));
    if (start + length - 1 > w->ecol)
        return false;
    int row = edge == 0 ? w->srow : w->erow;
    uint8_t a = kit_map_attr(kit, attr);
    for (int i = 0; i < length; ++i)
        kit_put_cell(kit, row, start + i, static_cast<uint8_t>(text[i]), a);
    return true;
}

bool window_shadow(Kit& kit, int attr) {
    KitWindow* w = active_window(kit);
    if (!w)
        return false;
    if (w->has_shadow)
        return true;
    w->shadow_attr = kit_map_attr(kit, attr);
    draw_shadow(kit, *w);
    w->has_shadow = true;
    return true;
}

std::optional<WindowHandle> hide_window(Kit& kit) {
    KitWindow* w = active_window(kit);
    if (!w)
        return std::nullopt;
    save_rectangle(kit, *w, w->contents);
    remove_shadow(kit, *w);
    restore_rectangle(kit, *w, w->under);
    kit.hidden.push_back(std::move(kit.windows.back()));
    kit.windows.pop_back();
    show_active_cursor(kit);
    return kit.hidden.back()->handle;
}

bool unhide_window(Kit& kit, WindowHandle handle) {
    auto it =
        std::find_if(kit.hidden.begin(), kit.hidden.end(),
                     [&](const std::unique_ptr<KitWindow>& w) { return w->handle == handle; });
    if (it == kit.hidden.end())
        return false;
    kit.windows.push_back(std::move(*it));
    kit.hidden.erase(it);
    KitWindow& w = *kit.windows.back();
    save_rectangle(kit, w, w.under);
    restore_rectangle(kit, w, w.contents);
    w.contents.clear();
    if (w.has_shadow)
        draw_shadow(kit, w);
    window_show_cursor(kit, w);
    return true;
}
