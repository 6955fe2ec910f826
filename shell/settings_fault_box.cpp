// The box of a settings file with faults, in the frame of the Kestravo
// failure box: the file's path, its first fault over as many rows as it
// needs, and where to see them all.
#include "shell/settings_fault_box.h"

#include <string>
#include <string_view>

#include "common/host_text.h"
#include "common/key_wait.h"
#include "common/text_box.h"
#include "shell/kestravo_failure_box.h"
#include "shell/menu_screen.h"

namespace {

constexpr int32_t kBoxSeconds = 60;
// The box's rows: the path, the fault on as many of the next as it needs up
// to kFaultRows, then the hint.
constexpr int kPathRow = 15;
constexpr size_t kFaultRows = 2;
constexpr std::string_view kCut = "...";

// The last part of the path: the file's own name.
std::string file_name_of(const std::string& path) {
    return path.substr(path.rfind('/') + 1);
}

// Adds the file's notice when it has faults.
void add_notice(std::vector<SettingsFaultNotice>& notices, const SettingsFileRead& file) {
    if (!settings_file_failed(file) || file.faults.empty())
        return;
    notices.push_back(
        {file.path, settings_fault_line(file_name_of(file.path), file.faults.front())});
}

// The fault wrapped at blanks over its rows; where it passes them (more rows,
// or a word wider than the box), its last row takes the rest, cut with "...".
std::vector<std::string> fault_rows(std::string_view fault) {
    const std::vector<std::string_view> pieces = box_wrapped_text(fault, kWideBoxTextWidth);
    std::vector<std::string> rows;
    for (std::string_view piece : pieces) {
        const bool last = rows.size() + 1 == kFaultRows && pieces.size() > kFaultRows;
        if (!last && piece.size() <= kWideBoxTextWidth) {
            rows.emplace_back(piece);
            continue;
        }
        const std::string_view rest =
            fault.substr(static_cast<size_t>(piece.data() - fault.data()));
        rows.push_back(std::string(rest.substr(0, kWideBoxTextWidth - kCut.size())) +
                       std::string(kCut));
        break;
    }
    return rows;
}

}  // namespace

std::vector<SettingsFaultNotice> settings_fault_notices(const SettingsLoad& load) {
    std::vector<SettingsFaultNotice> notices;
    for (const SettingsFileRead& file : load.files)
        add_notice(notices, file);
    return notices;
}

std::optional<SettingsFaultNotice> confinement_notice(const SettingsLoad& load,
                                                      const ConfinementSupport& kernel) {
    const std::optional<std::string> missing = confinement_missing(kernel);
    if (!load.merged.settings.programs.confinement.on || !missing)
        return std::nullopt;
    const SettingOrigin origin = load.merged.origins[static_cast<size_t>(SettingKey::Confine)];
    return SettingsFaultNotice{load.files[origin.file].path, *missing,
                               "No program of the menu can be started."};
}

void take_settings(ShellState& s, const SettingsLoad& load, const ConfinementSupport& kernel) {
    s.settings = load.merged.settings;
    s.settings_notices = settings_fault_notices(load);
    if (std::optional<SettingsFaultNotice> notice = confinement_notice(load, kernel))
        s.settings_notices.push_back(*notice);
}

bool show_settings_fault_boxes(ShellState& s) {
    if (s.settings_notices.empty())
        return false;
    for (const SettingsFaultNotice& notice : s.settings_notices) {
        const std::string path = host_text_keeping_end(notice.path, kWideBoxTextWidth);
        const std::vector<std::string> fault =
            fault_rows(host_text_screen_bytes(notice.first_fault));
        std::vector<BoxLine> lines{{kPathRow, kWideBoxTextColumn, path}};
        for (const std::string& row : fault)
            lines.push_back({kPathRow + static_cast<int>(lines.size()), kWideBoxTextColumn, row});
        lines.push_back({kPathRow + static_cast<int>(lines.size()), kWideBoxTextColumn,
                         notice.last_line});
        show_box(s, wide_failure_box(std::move(lines)));
        wait_for_key_or_seconds(*s.machine->console, *s.machine->clock, kBoxSeconds, WaitKey::Take);
    }
    s.settings_notices.clear();
    return true;
}
