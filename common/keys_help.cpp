// The keys box of F1: its frame and lines, and the screen kept under it.
#include "common/keys_help.h"

#include <algorithm>
#include <string>
#include <string_view>

namespace {

constexpr int kTop = 5;
constexpr int kLeft = 15;
constexpr int kBottom = 19;
constexpr int kRight = 64;
constexpr uint8_t kBoxAttr = 0x70;  // black on light grey
constexpr int kFirstLineRow = 7;
constexpr int kLineColumn = 18;
constexpr size_t kKeysWidth = 18;
// The columns from the lines' first to the right border.
constexpr size_t kInsideWidth = kRight - kLineColumn;

}  // namespace

std::vector<std::string> keys_help_rows(std::span<const KeyHelpLine> lines) {
    std::vector<std::string> rows;
    for (const KeyHelpLine& line : lines) {
        std::string keys(line.keys);
        // Keys wider than their column keep a blank before the action.
        keys.resize(std::max(kKeysWidth, keys.size() + 1), ' ');
        const size_t width = kInsideWidth > keys.size() ? kInsideWidth - keys.size() : 1;
        std::vector<std::string_view> pieces = box_wrapped_text(line.action, width);
        if (pieces.empty())
            pieces.emplace_back();
        std::string lead = keys;
        for (std::string_view piece : pieces) {
            rows.push_back(lead + std::string(piece));
            lead.assign(keys.size(), ' ');
        }
    }
    return rows;
}

namespace {

// The box of the rows, as it is drawn, the rows past its last one left out.
TextBox keys_help_box(const std::vector<std::string>& rows) {
    TextBox box{.top = kTop,
                .left = kLeft,
                .bottom = kBottom,
                .right = kRight,
                .border = kDoubleBorder,
                .attr = kBoxAttr,
                .lines = {},
                .top_text = std::nullopt,
                .bottom_text = std::nullopt};
    for (size_t i = 0; i < rows.size() && i < kKeyHelpMaxLines; ++i)
        box.lines.push_back({kFirstLineRow + static_cast<int>(i), kLineColumn, rows[i]});
    // The border texts stand between blanks of the box: " Keys ".
    box.top_text = BorderText{"Keys", box_centred_column(box, "Keys"), kBoxAttr};
    box.bottom_text =
        BorderText{"Press any key", box_centred_column(box, "Press any key"), kBoxAttr};
    return box;
}

}  // namespace

KeysHelpBox::KeysHelpBox(VideoState& video, std::span<const KeyHelpLine> lines, bool cursor_on_text)
    : video_(video),
      cursor_row_(video.display->cursor_row),
      cursor_col_(video.display->cursor_col),
      cursor_start_(video.display->cursor_start),
      cursor_end_(video.display->cursor_end) {
    DisplayMemory& d = *video_.display;
    for (int row = kTop; row <= kBottom; ++row)
        for (int col = kLeft; col <= kRight; ++col)
            under_.push_back(display_cell(d, row, col));
    const std::vector<std::string> rows = keys_help_rows(lines);
    const TextBox box = keys_help_box(rows);
    draw_text_box(video_, box);
    if (cursor_on_text)
        show_cursor_on_box_text(video_, box);
    else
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
