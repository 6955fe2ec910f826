// The check of the drive settings (VANTRELO_DRIVE_A to VANTRELO_DRIVE_Z)
// before a program takes the terminal: a setting the drive map cannot use
// would otherwise leave its letter unmapped (or C: on the home directory)
// without a word, so each one is named with the reason.
#pragma once

#include <string>
#include <vector>

#include "platform/base/environment.h"

// One drive setting that cannot be used.
struct DriveSettingProblem {
    std::string variable;  // VANTRELO_DRIVE_L
    std::string value;     // as set
    std::string reason;    // "not an absolute path", "holds a control character"
};

// Every drive setting, A to Z, that is not an absolute path or holds a
// control character. A setting that is empty counts as not set, as for the
// other variables of the programs; one naming a folder that is missing or
// cannot be entered is a drive that is not ready, no problem.
std::vector<DriveSettingProblem> drive_settings_problems(const Environment& env);

// The problem as one line without its end: the variable, the value quoted
// (control characters, quotes and backslashes escaped) and the reason.
std::string drive_settings_describe(const DriveSettingProblem& problem);
