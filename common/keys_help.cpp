// The keys box of F1: its frame and lines, and the screen kept under it.
#include "common/keys_help.h"

#include <algorithm>
#include <string>

namespace {

// Builds the F1 keys box and keeps it on the screen for the life of an object. The constructor
// saves the covered cells and the cursor before it draws, and the destructor writes them back in
// the same order. The frame is fixed, so saving, drawing and restoring all rely on the same four
// edges.
constexpr int kTop = 5;
constexpr int kLeft = 15;
constexpr int kBottom = 19;
constexpr int kRight = 64;
constexpr uint8_t kBoxAttr = 0x70;  // black on light grey
constexpr int kFirstLineRow = 7;
constexpr int kLineColumn = 18;
constexpr size_t kKeysWidth = 18;

}  // namespace

TextBox keys_help_box(std::span<const KeyHelpLine> lines, std::vector<std::string>& texts) {
    texts.clear();
    // Room for all the lines up front keeps the strings from moving while texts grows, so what
    // refers to texts.back() stays valid.
    texts.reserve(lines.size());
    TextBox box{.top = kTop,
                .left = kLeft,
                .bottom = kBottom,
                .right = kRight,
                .border = kDoubleBorder,
                .attr = kBoxAttr,
                .lines = {},
                .top_text = std::nullopt,
                .bottom_text = std::nullopt};
    int row = kFirstLineRow;
    for (const KeyHelpLine& line : lines) {
        // Row 19 is the bottom border, so a thirteenth line and those after it are dropped.
        if (row >= kBottom)
            break;
        std::string text(line.keys);
        // "Ctrl-L" gets 12 blanks; keys longer than 18 are kept whole and push their action to the
        // right.
        text.resize(std::max(kKeysWidth, text.size()), ' ');
        texts.push_back(text + std::string(line.action));
        box.lines.push_back({row++, kLineColumn, texts.back()});
    }
    // The border texts stand between blanks of the box: " Keys ".
    box.top_text = BorderText{"Keys", box_centred_column(box, "Keys"), kBoxAttr};
    box.bottom_text =
        BorderText{"Press any key", box_centred_column(box, "Press any key"), kBoxAttr};
    return box;
}

KeysHelpBox::KeysHelpBox(VideoState& video, std::span<const KeyHelpLine> lines)
    : video_(video),
      cursor_row_(video.display->cursor_row),
      cursor_col_(video.display->cursor_col),
      cursor_start_(video.display->cursor_start),
      cursor_end_(video.display->cursor_end) {
    DisplayMemory& d = *video_.display;
    // Row by row, 15 rows of 50 cells: 750 in all. This must come before the drawing.
    for (int row = kTop; row <= kBottom; ++row)
        for (int col = kLeft; col <= kRight; ++col)
            under_.push_back(display_cell(d, row, col));
    std::vector<std::string> texts;
    draw_text_box(video_, keys_help_box(lines, texts));
    bios_set_cursor_shape(d, kCursorHiddenBit, cursor_end_);
}

KeysHelpBox::~KeysHelpBox() {
    DisplayMemory& d = *video_.display;
    // The index runs through under_ in the order it was filled, so both loops must change
    // together.
    size_t i = 0;
    for (int row = kTop; row <= kBottom; ++row)
        for (int col = kLeft; col <= kRight; ++col)
            display_cell(d, row, col) = under_[i++];
    bios_set_cursor_position(d, cursor_row_, cursor_col_);
    bios_set_cursor_shape(d, cursor_start_, cursor_end_);
}
