// A bordered box on the cell screen: border, blank inside, lines and the
// texts in its borders.
#include "common/text_box.h"

#include <algorithm>
#include <string>

namespace {

// Draws a box into the video cells in layers, later writes replacing earlier ones: the border and
// its corners, the blank inside, the lines, then the texts set into the border. The box's edges
// are inclusive cell positions, and text is cut before the right border. Wrapping and centring are
// separate steps for the caller, since drawing takes each line's row and column as given.
void put_cell(VideoState& video, int row, int column, uint8_t ch, uint8_t attr) {
    fill_cells(video, row, column, row, column, ch, attr);
}

// The text at (row, column), cut at the last column it may use.
void put_clipped(VideoState& video, int row, int column, int last_column, std::string_view text,
                 uint8_t attr) {
    // Past the last column the room could be negative, which as a size_t would become huge and
    // lift the cut.
    if (column > last_column)
        return;
    const size_t room = static_cast<size_t>(last_column - column + 1);
    const std::string shown(text.substr(0, std::min(room, text.size())));
    put_text(video, row, column, shown.c_str(), attr);
}

// A border text in its gap: a blank of the box's attribute on each side.
void put_border_text(VideoState& video, const TextBox& box, int row, const BorderText& t) {
    const int end = t.column + static_cast<int>(t.text.size());
    put_cell(video, row, t.column - 1, ' ', box.attr);
    put_clipped(video, row, t.column, box.right - 1, t.text, t.attr);
    // Text that reaches the right border gets no closing blank, so the corner stays. With right at
    // 20, ten characters from column 10 end at 20 and skip it; nine put it at 19.
    if (end < box.right)
        put_cell(video, row, end, ' ', box.attr);
}

}  // namespace

// The pieces are views into the caller's text, which must outlive them.
std::vector<std::string_view> box_wrapped_text(std::string_view text, size_t width) {
    std::vector<std::string_view> pieces;
    while (!text.empty()) {
        if (text.size() <= width) {
            pieces.push_back(text);
            break;
        }
        // The search includes position width itself, so a blank just after a full piece counts:
        // "open the file" at width 8 gives "open the" and "file".
        size_t cut = text.rfind(' ', width);
        // A word longer than the width is kept whole up to the next blank, so a piece can exceed
        // the width.
        if (cut == std::string_view::npos || cut == 0)
            cut = std::min(text.find(' '), text.size());
        pieces.push_back(text.substr(0, cut));
        text.remove_prefix(cut);
        while (!text.empty() && text.front() == ' ')
            text.remove_prefix(1);
    }
    return pieces;
}

int box_centred_column(const TextBox& box, std::string_view text) {
    const int inside = box.right - box.left - 1;
    // An odd spare cell goes to the right: 10 cells inside and 5 characters leave 2 before and 3
    // after.
    return box.left + 1 + (inside - static_cast<int>(text.size())) / 2;
}

void show_cursor_on_box_text(VideoState& video, const TextBox& box) {
    if (!box.lines.empty())
        show_cursor_at(video, box.lines.front().row, box.lines.front().column);
}

void draw_text_box(VideoState& video, const TextBox& box) {
    const BoxBorder& b = box.border;
    fill_cells(video, box.top, box.left + 1, box.top, box.right - 1, b.horizontal, box.attr);
    fill_cells(video, box.bottom, box.left + 1, box.bottom, box.right - 1, b.horizontal, box.attr);
    fill_cells(video, box.top + 1, box.left, box.bottom - 1, box.left, b.vertical, box.attr);
    fill_cells(video, box.top + 1, box.right, box.bottom - 1, box.right, b.vertical, box.attr);
    put_cell(video, box.top, box.left, b.top_left, box.attr);
    put_cell(video, box.top, box.right, b.top_right, box.attr);
    put_cell(video, box.bottom, box.left, b.bottom_left, box.attr);
    put_cell(video, box.bottom, box.right, b.bottom_right, box.attr);
    fill_cells(video, box.top + 1, box.left + 1, box.bottom - 1, box.right - 1, ' ', box.attr);
    for (const BoxLine& line : box.lines)
        put_clipped(video, line.row, line.column, box.right - 1, line.text, box.attr);
    if (box.top_text)
        put_border_text(video, box, box.top, *box.top_text);
    if (box.bottom_text)
        put_border_text(video, box, box.bottom, *box.bottom_text);
}
