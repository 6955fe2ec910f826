// The process environment as a lookup function.
#include "platform/base/environment.h"

#include <pwd.h>
#include <unistd.h>

#include <cstdlib>

Environment environment_of_process() {
    return [](const char* name) -> const char* { return std::getenv(name); };
}

std::string environment_home_directory(const Environment& env) {
    const char* home = env("HOME");
    // A relative HOME would name a folder of whatever directory the program
    // started in: it counts as unset.
    if (home != nullptr && *home == '/')
        return home;
    const passwd* entry = getpwuid(getuid());
    if (entry != nullptr && entry->pw_dir != nullptr)
        return entry->pw_dir;
    return "";
}
