// The box that F1 shows in both programs: the keys of the screen under it,
// one line a key, in one frame (rows 5 to 19, columns 15 to 64, a double
// border in black on light grey, " Keys " on its top border and
// " Press any key " on its bottom one). The box keeps what it covers and the
// cursor, and puts both back when it closes.
#pragma once

#include <cstdint>
#include <span>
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

// The most lines the frame holds (rows 7 to 18).
inline constexpr int kKeyHelpMaxLines = 12;

// The box of the lines, as it is drawn; `texts` holds the lines' texts.
TextBox keys_help_box(std::span<const KeyHelpLine> lines, std::vector<std::string>& texts);

// The box on the screen for the life of the object, the cursor hidden while
// it shows; closing it puts back the cells it covered and the cursor (place
// and shape) exactly. What is drawn outside it meanwhile (the clock) stays.
class KeysHelpBox {
  public:
    KeysHelpBox(VideoState& video, std::span<const KeyHelpLine> lines);
    ~KeysHelpBox();
    KeysHelpBox(const KeysHelpBox&) = delete;
    KeysHelpBox& operator=(const KeysHelpBox&) = delete;

  private:
    VideoState& video_;
    std::vector<Cell> under_;
    uint8_t cursor_row_, cursor_col_, cursor_start_, cursor_end_;
};
