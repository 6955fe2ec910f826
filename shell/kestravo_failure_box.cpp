// The box that reports a maintenance program that could not be started: the
// launcher's colours and frame, wide enough for a host path and its reason,
// below the menu's entry lines.
#include "shell/kestravo_failure_box.h"

#include <string>

#include "common/host_text.h"
#include "common/text_box.h"
#include "shell/launcher.h"

namespace {

constexpr int kLeft = 2;
constexpr int kRight = 77;
constexpr int kInside = kRight - kLeft - 1;  // cells between the two side borders
constexpr int kTextColumn = kLeft + 3;

}  // namespace

void show_kestravo_failure(ShellState& s, const StartFailure& failure) {
    const std::string path_and_reason =
        host_text_path_and_reason(failure.path, failure.reason, kInside - 4);
    draw_text_box(
        s.video,
        TextBox{
            .top = 14,
            .left = kLeft,
            .bottom = 19,
            .right = kRight,
            .border = kDoubleBorder,
            .attr = kFailureBoxAttr,
            .lines = {{16, kTextColumn, "Kestravo, the maintenance program, cannot be started:"},
                      {17, kTextColumn, path_and_reason}},
            .top_text = std::nullopt,
            .bottom_text =
                BorderText{"Press any key to continue", kLeft + 25, kFailureBoxPromptAttr}});
    wait_under_failure_box(s);
}
