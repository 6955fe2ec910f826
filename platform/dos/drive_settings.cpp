// The check of the drive settings: absolute, existing, a directory, and
// one the user may enter.
#include "platform/dos/drive_settings.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "platform/base/quoted_text.h"
#include "platform/dos/dos_path.h"

namespace {

// Why the value cannot be a drive's directory, or empty when it can.
std::string unusable_because(const std::string& value) {
    if (value[0] != '/')
        return "not an absolute path";
    struct stat st;
    if (stat(value.c_str(), &st) != 0)
        return std::strerror(errno);
    if (!S_ISDIR(st.st_mode))
        return "not a directory";
    // Without search permission no name on the drive could be found.
    if (access(value.c_str(), X_OK) != 0)
        return std::string("cannot be entered: ") + std::strerror(errno);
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
    return problem.variable + "=" + quoted_text(problem.value) + ": " + problem.reason;
}
