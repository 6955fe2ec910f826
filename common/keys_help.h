// The box that F1 shows in both programs: the keys of the screen under it,
// one line a key, in one frame (rows 5 to 19, columns 15 to 64, a double
// border in black on light grey, " Keys " on its top border and
// " Press any key " on its bottom one). The box keeps what it covers and the
// cursor, and puts both back when it closes.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "common/screen_cells.h"
#include "common/text_box.h"

// One line of the box: the keys, padded to 18 columns, and what they do.
struct KeyHelpLine {
    std::string_view keys;
    std::string_view action;
    friend bool operator==(const KeyHelpLine&, const KeyHelpLine&) = default;
};

// The lines every box ends with.
inline constexpr KeyHelpLine kRepaintKeyHelp{"Ctrl-L", "repaint the screen"};
inline constexpr KeyHelpLine kHelpKeyHelp{"F1", "this help"};

// The most rows of text the frame holds (rows 7 to 18).
inline constexpr size_t kKeyHelpMaxLines = 12;

// The rows of text the box shows for the lines: each line's keys padded to
// 18 columns and what they do, wrapped at blanks where it passes the
// frame, its further rows blank under the keys. The frame shows the first
// kKeyHelpMaxLines.
std::vector<std::string> keys_help_rows(std::span<const KeyHelpLine> lines);

// The box on the screen for the life of the object, the cursor hidden while
// it shows, or at the first character of its first line with
// cursor_on_text (where a screen reader reads); closing it puts back the
// cells it covered and the cursor (place and shape) exactly. What is drawn
// outside it meanwhile (the clock) stays.
class KeysHelpBox {
  public:
    KeysHelpBox(VideoState& video, std::span<const KeyHelpLine> lines, bool cursor_on_text);
    ~KeysHelpBox();
    KeysHelpBox(const KeysHelpBox&) = delete;
    KeysHelpBox& operator=(const KeysHelpBox&) = delete;

  private:
    VideoState& video_;
    std::vector<Cell> under_;
    uint8_t cursor_row_, cursor_col_, cursor_start_, cursor_end_;
};
