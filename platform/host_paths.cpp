// The host paths of the programs' fixed files.
#include "platform/host_paths.h"

#include <unistd.h>

#include <climits>

std::string host_paths_menu_list(const Environment& env) {
    const char* explicit_path = env("VANTRELO_MENULIST");
    if (explicit_path != nullptr && *explicit_path != '\0')
        return explicit_path;
    const char* config = env("XDG_CONFIG_HOME");
    std::string base = (config != nullptr && config[0] == '/')
                           ? std::string(config)
                           : environment_home_directory(env) + "/.config";
    return base + "/vantrelo/MENULIST.DAT";
}

std::string host_paths_printer_file(const std::string& menu_list_path) {
    size_t slash = menu_list_path.rfind('/');
    return slash == std::string::npos ? "PRN" : menu_list_path.substr(0, slash + 1) + "PRN";
}

std::string host_paths_sibling_program(const std::string& name) {
    char buffer[PATH_MAX];
    ssize_t length = readlink("/proc/self/exe", buffer, sizeof buffer - 1);
    if (length <= 0)
        return name;
    std::string self(buffer, static_cast<size_t>(length));
    return self.substr(0, self.rfind('/') + 1) + name;
}
