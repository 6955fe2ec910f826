// The host paths of the programs' fixed files.
#include "platform/files/host_paths.h"

#include <sys/random.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <ctime>

namespace {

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

// True when the text is a suffix of a temporary or keep name: letters and
// digits, kTemporarySuffixLength of them.
bool is_suffix(const std::string& text) {
    if (text.size() != kTemporarySuffixLength)
        return false;
    for (const char c : text) {
        if (!((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9')))
            return false;
    }
    return true;
}

// A hidden name beside the file, made from its name's hash and the ending.
std::string name_beside(const std::string& resolved, const char* ending) {
    const std::string dir = directory_prefix(resolved);
    return dir + ".vantrelo-" + name_hash(resolved.substr(dir.size())) + ending;
}

// The names of the menu list and settings files under a configuration
// directory, and in the system folder.
constexpr const char* kMenuListUnderConfig = "/vantrelo/MENULIST.DAT";
constexpr const char* kSettingsUnderConfig = "/vantrelo/settings.toml";
constexpr const char* kMenuListInFolder = "/MENULIST.DAT";
constexpr const char* kSettingsInFolder = "/settings.toml";
// The system configuration directory when $XDG_CONFIG_DIRS gives none.
constexpr const char* kDefaultConfigDirs = "/etc/xdg";

// The variable's value when it is set and not empty.
std::optional<std::string> setting(const Environment& env, const char* name) {
    const char* value = env(name);
    if (value == nullptr || *value == '\0')
        return std::nullopt;
    return std::string(value);
}

// The directory without the slashes at its end, so names joined to it
// carry one slash ("/" itself becomes empty).
std::string without_trailing_slashes(std::string dir) {
    while (dir.ends_with('/'))
        dir.pop_back();
    return dir;
}

// The absolute entries of a colon-separated list of directories, in order.
std::vector<std::string> absolute_directories(const std::string& list) {
    std::vector<std::string> dirs;
    size_t start = 0;
    while (start <= list.size()) {
        size_t end = list.find(':', start);
        if (end == std::string::npos)
            end = list.size();
        std::string dir = list.substr(start, end - start);
        if (dir.starts_with('/'))
            dirs.push_back(without_trailing_slashes(dir));
        start = end + 1;
    }
    return dirs;
}

// The name under each system configuration directory, in their order.
std::vector<std::string> under_system_config(const Environment& env, const char* name) {
    std::vector<std::string> files;
    for (const std::string& dir :
         absolute_directories(setting(env, "XDG_CONFIG_DIRS").value_or(kDefaultConfigDirs)))
        files.push_back(dir + name);
    return files;
}

// True unless the system says there is no such entry at the path: a link
// whose target is missing is there, and cannot be read.
bool may_exist(const std::string& path) {
    struct stat st;
    return lstat(path.c_str(), &st) == 0 || errno != ENOENT;
}

// True when both paths name one file: the same device and inode, however
// each is spelt; where either cannot be looked up, the same path text.
bool same_file(const std::string& a, const std::string& b) {
    struct stat sa, sb;
    if (stat(a.c_str(), &sa) == 0 && stat(b.c_str(), &sb) == 0)
        return sa.st_dev == sb.st_dev && sa.st_ino == sb.st_ino;
    return a == b;
}

// True when the file is there to be read.
bool exists(const std::string& path) {
    struct stat st;
    return stat(path.c_str(), &st) == 0;
}

}  // namespace

std::string host_paths_system_folder() {
    return without_trailing_slashes(VANTRELO_SYSTEM_DIR);
}

MenuListPlaces host_paths_menu_list_places(const Environment& env,
                                           const std::optional<std::string>& option,
                                           bool own_menu_list, const std::string& system_folder) {
    MenuListPlaces places;
    std::optional<std::string> named = option && !option->empty() ? option : std::nullopt;
    if (!named && own_menu_list)
        named = setting(env, "VANTRELO_MENULIST");
    if (named) {
        places.named = host_paths_absolute(*named);
        places.own = places.named;
        return places;
    }
    places.own = host_paths_config_home(env) + kMenuListUnderConfig;
    if (own_menu_list)
        places.system = under_system_config(env, kMenuListUnderConfig);
    else
        places.system = {system_folder + kMenuListInFolder};
    places.own_skipped = !own_menu_list;
    return places;
}

std::vector<std::string> host_paths_system_menu_lists(const Environment& env,
                                                      const std::string& system_folder) {
    std::vector<std::string> menus = under_system_config(env, kMenuListUnderConfig);
    const std::string fixed = system_folder + kMenuListInFolder;
    if (std::find(menus.begin(), menus.end(), fixed) == menus.end())
        menus.push_back(fixed);
    return menus;
}

std::string host_paths_menu_list_to_read(const MenuListPlaces& places) {
    if (!places.own_skipped && may_exist(places.own))
        return places.own;
    for (const std::string& system_file : places.system) {
        if (exists(system_file))
            return system_file;
    }
    if (places.own_skipped)
        return places.system.empty() ? std::string() : places.system.front();
    return places.own;
}

SettingsPlaces host_paths_settings_places(const Environment& env,
                                          const std::string& system_folder) {
    SettingsPlaces places;
    places.fixed = system_folder + kSettingsInFolder;
    for (std::string& place : under_system_config(env, kSettingsUnderConfig)) {
        if (same_file(place, places.fixed))
            break;
        places.xdg.push_back(std::move(place));
    }
    places.user = host_paths_config_home(env) + kSettingsUnderConfig;
    return places;
}

std::string host_paths_absolute(const std::string& path) {
    if (path.starts_with('/'))
        return path;
    char cwd[PATH_MAX];
    if (getcwd(cwd, sizeof cwd) == nullptr)
        return path;
    std::string dir = cwd;
    return dir.ends_with('/') ? dir + path : dir + "/" + path;
}

std::string host_paths_printer_file(const std::string& menu_list_path) {
    return directory_prefix(menu_list_path) + "PRN";
}

std::string host_paths_sibling_program(const std::string& name) {
    char buffer[PATH_MAX];
    ssize_t length = readlink("/proc/self/exe", buffer, sizeof buffer - 1);
    if (length <= 0)
        return name;
    std::string self(buffer, static_cast<size_t>(length));
    return self.substr(0, self.rfind('/') + 1) + name;
}

std::string host_paths_lock_file(const std::string& resolved) {
    return name_beside(resolved, ".lock");
}

std::string host_paths_keep_file(const std::string& resolved, const std::string& suffix) {
    return name_beside(resolved, suffix.empty() ? ".keep" : ("." + suffix + ".keep").c_str());
}

bool host_paths_is_keep_name(const std::string& name, const std::string& resolved) {
    const std::string first =
        host_paths_keep_file(resolved.substr(directory_prefix(resolved).size()));
    if (name == first)
        return true;
    // The first name with ".SUFFIX" before its ".keep".
    const size_t stem = first.size() - std::strlen(".keep");
    return name.size() == first.size() + 1 + kTemporarySuffixLength &&
           name.compare(0, stem, first, 0, stem) == 0 && name[stem] == '.' &&
           is_suffix(name.substr(stem + 1, kTemporarySuffixLength)) && name.ends_with(".keep");
}

std::string host_paths_config_home(const Environment& env) {
    std::optional<std::string> config = setting(env, "XDG_CONFIG_HOME");
    if (config && config->starts_with('/'))
        return without_trailing_slashes(*config);
    return without_trailing_slashes(environment_home_directory(env) + "/.config");
}

std::string host_paths_temporary_prefix(const std::string& resolved) {
    return name_beside(resolved, "-");
}

bool host_paths_is_temporary_name(const std::string& name, const std::string& resolved) {
    const std::string prefix =
        host_paths_temporary_prefix(resolved.substr(directory_prefix(resolved).size()));
    return name.size() == prefix.size() + kTemporarySuffixLength && name.starts_with(prefix) &&
           is_suffix(name.substr(prefix.size()));
}

std::string host_paths_random_suffix() {
    static const char kAlphabet[] =
        "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";
    unsigned char bytes[kTemporarySuffixLength];
    if (getrandom(bytes, sizeof bytes, GRND_NONBLOCK) != static_cast<ssize_t>(sizeof bytes)) {
        timespec ts{};
        clock_gettime(CLOCK_REALTIME, &ts);
        unsigned long mix = static_cast<unsigned long>(ts.tv_nsec) ^
                            (static_cast<unsigned long>(getpid()) << 20) ^
                            static_cast<unsigned long>(ts.tv_sec);
        for (unsigned char& b : bytes) {
            mix = mix * 6364136223846793005ul + 1442695040888963407ul;
            b = static_cast<unsigned char>(mix >> 33);
        }
    }
    std::string suffix;
    for (unsigned char b : bytes)
        suffix.push_back(kAlphabet[b % (sizeof kAlphabet - 1)]);
    return suffix;
}
