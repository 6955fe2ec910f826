// The box that reports a maintenance program that could not be started: the
// launcher's colours and frame, wide enough for a host path and its reason,
// below the menu's entry lines.
#include "shell/kestravo_failure_box.h"

#include <string>

#include "common/host_text.h"
#include "shell/launcher.h"
#include "shell/menu_screen.h"

namespace {

constexpr int kLeft = 2;
constexpr int kRight = 77;
static_assert(kWideBoxTextWidth == kRight - kLeft - 1 - 4);  // two blanks each side
static_assert(kWideBoxTextColumn == kLeft + 3);

}  // namespace

TextBox wide_failure_box(std::vector<BoxLine> lines) {
    return TextBox{
        .top = 14,
        .left = kLeft,
        .bottom = 19,
        .right = kRight,
        .border = kDoubleBorder,
        .attr = kFailureBoxAttr,
        .lines = std::move(lines),
        .top_text = std::nullopt,
        .bottom_text = BorderText{"Press any key to continue", kLeft + 25, kFailureBoxPromptAttr}};
}

void show_kestravo_failure(ShellState& s, const StartFailure& failure) {
    const std::string path_and_reason =
        host_text_path_and_reason(failure.path, failure.reason, kWideBoxTextWidth);
    show_box(s, wide_failure_box({{16, kWideBoxTextColumn,
                                   "Kestravo, the maintenance program, cannot be started:"},
                                  {17, kWideBoxTextColumn, path_and_reason}}));
    wait_under_failure_box(s);
}
