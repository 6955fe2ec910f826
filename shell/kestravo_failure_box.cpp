// The box that reports a maintenance program that could not be started: the
// launcher's colours and frame, wide enough for a host path and its reason,
// below the menu's entry lines.
#include "shell/kestravo_failure_box.h"

#include <string>
#include <string_view>

#include "common/host_text.h"
#include "shell/launcher.h"

namespace {

constexpr int kTop = 14;
constexpr int kBottom = 19;
constexpr int kLeft = 2;
constexpr int kInside = 74;  // cells between the two side borders
constexpr int kPromptColumn = kLeft + 1 + 24;
constexpr std::string_view kPrompt = "Press any key to continue";

// A row of the box: the two ends around the inside, which is the text after
// two blanks, filled out with blanks (or the fill character) to its width.
std::string box_row(char left, const std::string& text, char fill, char right) {
    std::string inside = text.empty() ? std::string() : "  " + text;
    inside.resize(kInside, fill);
    return left + inside + right;
}

}  // namespace

void show_kestravo_failure(ShellState& s, const StartFailure& failure) {
    const std::string rows[] = {
        box_row('\xC9', "", '\xCD', '\xBB'),
        box_row('\xBA', "", ' ', '\xBA'),
        box_row('\xBA', "Kestravo, the maintenance program, cannot be started:", ' ', '\xBA'),
        box_row('\xBA', host_text_path_and_reason(failure.path, failure.reason, kInside - 4), ' ',
                '\xBA'),
        box_row('\xBA', "", ' ', '\xBA'),
        box_row('\xC8', "", '\xCD', '\xBC'),
    };
    for (int row = kTop; row <= kBottom; ++row)
        put_text(s.video, row, kLeft, rows[row - kTop].c_str(), kFailureBoxAttr);
    // The prompt stands in a gap of the bottom border, one blank each side.
    put_text(s.video, kBottom, kPromptColumn - 1, " ", kFailureBoxAttr);
    put_text(s.video, kBottom, kPromptColumn, kPrompt.data(), kFailureBoxPromptAttr);
    put_text(s.video, kBottom, kPromptColumn + static_cast<int>(kPrompt.size()), " ",
             kFailureBoxAttr);

    wait_under_failure_box(s);
}
