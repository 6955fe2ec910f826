// A bordered box on the cell screen, for the shell's boxes and simple
// messages of both programs: its corners, border characters and attribute,
// lines of text at given places, and texts standing in gaps of its top and
// bottom borders, each with its own attribute.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string_view>
#include <vector>

#include "common/screen_cells.h"

// The six code page 437 characters of a box's border.
struct BoxBorder {
    uint8_t top_left;
    uint8_t horizontal;
    uint8_t top_right;
    uint8_t vertical;
    uint8_t bottom_left;
    uint8_t bottom_right;
};

// The double-line border: C9 CD BB BA C8 BC.
inline constexpr BoxBorder kDoubleBorder{0xC9, 0xCD, 0xBB, 0xBA, 0xC8, 0xBC};

// A line of text inside the box, at a screen row and column, in the box's
// attribute; what would pass the box's right border is cut off.
struct BoxLine {
    int row;
    int column;
    std::string_view text;
};

// A text in a border: drawn at its column in its own attribute, in a gap of
// the border with one blank of the box's attribute on each side.
struct BorderText {
    std::string_view text;
    int column;
    uint8_t attr;
};

struct TextBox {
    int top;
    int left;
    int bottom;  // the rows and columns of the border itself, inclusive
    int right;
    BoxBorder border;
    uint8_t attr;
    std::vector<BoxLine> lines;
    std::optional<BorderText> top_text;
    std::optional<BorderText> bottom_text;
};

// The text in rows of at most `width` characters, broken at blanks (the
// blanks at a break left out); a word longer than the width is a row of its
// own, which the box then cuts.
std::vector<std::string_view> box_wrapped_text(std::string_view text, size_t width);

// The column from which a text of the length stands centred between the
// box's side borders (the left half takes the odd cell).
int box_centred_column(const TextBox& box, std::string_view text);

// Draws the box: its border, the inside blank in its attribute, its lines
// and its border texts. The cursor does not move.
void draw_text_box(VideoState& video, const TextBox& box);
// Shows the cursor at the first character of the box's first line, where a
// screen reader reads the box.
void show_cursor_on_box_text(VideoState& video, const TextBox& box);
