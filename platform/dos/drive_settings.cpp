// The check of the drive settings: an absolute path without control
// characters. A folder that is missing or cannot be entered is no fault
// here: its drive is not ready, as a drive without a disk was.
#include "platform/dos/drive_settings.h"

#include "platform/base/quoted_text.h"
#include "platform/dos/dos_path.h"

namespace {

// Why the value cannot be a drive's setting, or empty when it can.
std::string unusable_because(const std::string& value) {
    if (value[0] != '/')
        return "not an absolute path";
    if (!dos_path_drive_setting_usable(value))
        return "holds a control character";
    return "";
}

}  // namespace

std::vector<DriveSettingProblem> drive_settings_problems(const Environment& env) {
    std::vector<DriveSettingProblem> problems;
    for (int drive = 0; drive < dos_drive_count; ++drive) {
        std::string variable = dos_path_drive_variable(drive);
        const char* value = env(variable.c_str());
        if (value == nullptr || *value == '\0')
            continue;
        std::string reason = unusable_because(value);
        if (!reason.empty())
            problems.push_back({variable, value, reason});
    }
    return problems;
}

std::string drive_settings_describe(const DriveSettingProblem& problem) {
    // Built by appending: GCC 12 warns falsely (-Wrestrict) about "=" + std::string.
    std::string line = problem.variable;
    line += '=';
    line += quoted_text(problem.value);
    line += ": ";
    line += problem.reason;
    return line;
}
