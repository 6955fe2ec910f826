// The host paths of the programs' fixed files.
#include "platform/host_paths.h"

#include <sys/stat.h>
#include <unistd.h>

#include <climits>
#include <cstdint>
#include <cstdio>

namespace {

// Links followed before a path is taken as a loop, as the kernel's limit.
constexpr int kMaxLinks = 40;

// The directory part of the path up to and with its last slash; empty when
// it has none.
std::string directory_prefix(const std::string& path) {
    size_t slash = path.rfind('/');
    return slash == std::string::npos ? std::string() : path.substr(0, slash + 1);
}

// A hash of the name as 16 hexadecimal digits (64-bit FNV-1a): the same name
// always gives the same digits, and any name gives sixteen.
std::string name_hash(const std::string& name) {
    uint64_t h = 0xcbf29ce484222325u;
    for (unsigned char c : name) {
        h ^= c;
        h *= 0x100000001b3u;
    }
    char digits[17];
    std::snprintf(digits, sizeof digits, "%016llx", static_cast<unsigned long long>(h));
    return digits;
}

// A hidden name beside the file, made from its name's hash and the ending.
std::string name_beside(const std::string& resolved, const char* ending) {
    const std::string dir = directory_prefix(resolved);
    return dir + ".vantrelo-" + name_hash(resolved.substr(dir.size())) + ending;
}

}  // namespace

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

std::string host_paths_resolved_file(const std::string& path) {
    std::string current = path;
    for (int links = 0; links <= kMaxLinks; ++links) {
        struct stat st;
        if (lstat(current.c_str(), &st) != 0 || !S_ISLNK(st.st_mode))
            return current;
        char target[PATH_MAX];
        ssize_t length = readlink(current.c_str(), target, sizeof target);
        if (length <= 0 || static_cast<size_t>(length) >= sizeof target)
            return current;
        std::string next(target, static_cast<size_t>(length));
        current = next[0] == '/' ? next : directory_prefix(current) + next;
    }
    return std::string();
}

std::string host_paths_lock_file(const std::string& resolved) {
    return name_beside(resolved, ".lock");
}

std::string host_paths_temporary_prefix(const std::string& resolved) {
    return name_beside(resolved, "-");
}
