// Windows on the cell screen: open and close with the covered cells saved
// and put back, printing and the cursor inside, titles, border texts,
// shadows, and hiding and bringing back.
#include "maint/kit/window.h"

#include <algorithm>
#include <cstring>

namespace {

// The border characters of each bordered type: top-left, top, top-right,
// left, right, bottom-left, bottom, bottom-right.
constexpr uint8_t kBorderChars[5][8] = {
    {0xDA, 0xC4, 0xBF, 0xB3, 0xB3, 0xC0, 0xC4, 0xD9},
    {0xC9, 0xCD, 0xBB, 0xBA, 0xBA, 0xC8, 0xCD, 0xBC},
    {0xD6, 0xC4, 0xB7, 0xBA, 0xBA, 0xD3, 0xC4, 0xBD},
    {0xD5, 0xCD, 0xB8, 0xB3, 0xB3, 0xD4, 0xCD, 0xBE},
    {0xDC, 0xDC, 0xDC, 0xDD, 0xDE, 0xDF, 0xDF, 0xDF},
};

// The border characters of a bordered window.
const uint8_t* border_chars(const KitWindow& w) {
    return kBorderChars[static_cast<int>(w.border)];
}

// Copies the screen cells of the window's rectangle into `out`.
void save_rectangle(Kit& kit, const KitWindow& w, std::vector<Cell>& out) {
    out.clear();
    for (int r = w.area.rows.first; r <= w.area.rows.last; ++r)
        for (int c = w.area.cols.first; c <= w.area.cols.last; ++c)
            out.push_back(*kit_screen_cell(kit, r, c));
}

// Writes saved cells back over the window's rectangle.
void restore_rectangle(Kit& kit, const KitWindow& w, const std::vector<Cell>& cells) {
    size_t i = 0;
    for (int r = w.area.rows.first; r <= w.area.rows.last; ++r)
        for (int c = w.area.cols.first; c <= w.area.cols.last; ++c)
            *kit_screen_cell(kit, r, c) = cells[i++];
}

// Calls f(row, col) for every shadow cell of the window that is on the
// screen: two columns down the right side from the second row, and the row
// below from the third column.
template <typename F>
void for_each_shadow_cell(Kit& kit, const KitWindow& w, F f) {
    const Span& rows = w.area.rows;
    const Span& cols = w.area.cols;
    for (int r = rows.first + 1; r <= rows.last; ++r)
        for (int c = cols.last + 1; c <= cols.last + 2; ++c)
            if (kit_screen_cell(kit, r, c))
                f(r, c);
    for (int c = cols.first + 2; c <= cols.last + 2; ++c)
        if (kit_screen_cell(kit, rows.last + 1, c))
            f(rows.last + 1, c);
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

// Draws one border row of a bordered window from its left, middle and right
// characters.
void draw_border_row(Kit& kit, const KitWindow& w, int row, uint8_t left, uint8_t middle,
                     uint8_t right) {
    kit_put_cell(kit, row, w.area.cols.first, left, w.border_attr);
    for (int c = w.area.cols.first + 1; c < w.area.cols.last; ++c)
        kit_put_cell(kit, row, c, middle, w.border_attr);
    kit_put_cell(kit, row, w.area.cols.last, right, w.border_attr);
}

// Draws the top border row of a bordered window.
void draw_top_border(Kit& kit, const KitWindow& w) {
    const uint8_t* b = border_chars(w);
    draw_border_row(kit, w, w.area.rows.first, b[0], b[1], b[2]);
}

// Draws the border (if any) and blanks the inside of a new window.
void draw_frame(Kit& kit, const KitWindow& w) {
    const Span& rows = w.area.rows;
    const Span& cols = w.area.cols;
    int b = window_border_width(w);
    for (int r = rows.first + b; r <= rows.last - b; ++r)
        for (int c = cols.first + b; c <= cols.last - b; ++c)
            kit_put_cell(kit, r, c, ' ', w.text_attr);
    if (b == 0)
        return;
    const uint8_t* chars = border_chars(w);
    draw_top_border(kit, w);
    for (int r = rows.first + 1; r < rows.last; ++r) {
        kit_put_cell(kit, r, cols.first, chars[3], w.border_attr);
        kit_put_cell(kit, r, cols.last, chars[4], w.border_attr);
    }
    draw_border_row(kit, w, rows.last, chars[5], chars[6], chars[7]);
}

// True when the window of the border fits the screen with room for its
// inside: a bordered one needs a row and a column more than its corner.
bool acceptable(const Kit& kit, Rect area, Border border) {
    int border_type = static_cast<int>(border);
    if (border_type < 0 || border_type > static_cast<int>(Border::None))
        return false;
    int least = window_border_width(border);
    if (area.rows.last < area.rows.first + least || area.cols.last < area.cols.first + least)
        return false;
    // Corners off the screen are refused too: the covered cells must exist.
    return area.rows.first >= 0 && area.cols.first >= 0 && area.rows.last < kit.rows &&
           area.cols.last < kit.cols;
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
    return window_border_width(w.border);
}

int window_border_width(Border border) {
    return border == Border::None ? 0 : 1;
}

int window_inside_rows(const KitWindow& w) {
    return w.area.rows.last - w.area.rows.first + 1 - 2 * window_border_width(w);
}

int window_inside_cols(const KitWindow& w) {
    return window_inside_cols(w.area, w.border);
}

int window_inside_cols(Rect area, Border border) {
    return area.cols.last - area.cols.first + 1 - 2 * window_border_width(border);
}

int window_screen_row(const KitWindow& w, int row) {
    return w.area.rows.first + window_border_width(w) + row;
}

int window_screen_col(const KitWindow& w, int col) {
    return w.area.cols.first + window_border_width(w) + col;
}

void window_show_cursor(Kit& kit, const KitWindow& w) {
    bios_set_cursor_position(*kit.video->display, window_screen_row(w, w.cursor_row),
                             window_screen_col(w, w.cursor_col));
}

std::optional<WindowHandle> open_window(Kit& kit, Rect area, WindowStyle style) {
    if (!acceptable(kit, area, style.border))
        return std::nullopt;
    auto w = std::make_unique<KitWindow>();
    w->handle = WindowHandle{++kit.windows_opened};
    w->area = area;
    w->border = style.border;
    w->border_attr = kit_map_attr(kit, style.border_attr);
    w->text_attr = kit_map_attr(kit, style.text_attr);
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

bool print_in_window(Kit& kit, int row, int col, const char* text, Attr attr) {
    KitWindow* w = active_window(kit);
    if (!w)
        return false;
    int cols = window_inside_cols(*w);
    if (row < 0 || row >= window_inside_rows(*w) || col < 0 || col >= cols)
        return false;
    uint8_t a = kit_map_attr(kit, attr);
    int i = 0;
    for (; text[i] != '\0' && col + i < cols; ++i)
        kit_put_cell(kit, window_screen_row(*w, row), window_screen_col(*w, col + i),
                     static_cast<uint8_t>(text[i]), a);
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

bool window_title(Kit& kit, const char* text, TitlePlace place, Attr attr) {
    KitWindow* w = active_window(kit);
    if (!w)
        return false;
    bool redraw = w->has_title;
    w->has_title = true;
    if (window_border_width(*w) == 0)
        return true;
    if (redraw)
        draw_top_border(kit, *w);
    int width = w->area.cols.last - w->area.cols.first - 1;  // cells between the corners
    int first = w->area.cols.first + 1;
    int length = static_cast<int>(std::strlen(text));
    int start = first;
    if (width - 2 >= length) {
        if (place == TitlePlace::Left)
            start = first + 1;
        else if (place == TitlePlace::Centre)
            start = first + width / 2 - length / 2;
        else
            start = first + width - 1 - length;
    }
    uint8_t a = kit_map_attr(kit, attr);
    for (int i = 0; i < length && start + i < first + width; ++i)
        kit_put_cell(kit, w->area.rows.first, start + i, static_cast<uint8_t>(text[i]), a);
    return true;
}

bool border_text(Kit& kit, const char* text, Edge edge, int offset, Attr attr) {
    KitWindow* w = active_window(kit);
    if (!w || window_border_width(*w) == 0)
        return false;
    int start = w->area.cols.first + offset;
    int length = static_cast<int>(std::strlen(text));
    if (start + length - 1 > w->area.cols.last)
        return false;
    int row = edge == Edge::Top ? w->area.rows.first : w->area.rows.last;
    uint8_t a = kit_map_attr(kit, attr);
    for (int i = 0; i < length; ++i)
        kit_put_cell(kit, row, start + i, static_cast<uint8_t>(text[i]), a);
    return true;
}

bool window_shadow(Kit& kit, Attr attr) {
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
