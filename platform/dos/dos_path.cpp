// DOS path resolution over the drive map and the drives' current directories.
#include "platform/dos/dos_path.h"

#include <dirent.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <climits>
#include <cstdlib>

namespace {

// Drives are numbered from A = 0, so C is 2 and Z is 25.
constexpr int drive_c = 2;
constexpr int drive_z = 25;
constexpr size_t dos_text_limit = 80;

// The path with symbolic links resolved when it is an absolute directory.
std::optional<std::string> absolute_directory(const char* value) {
    // A relative value is refused before realpath, which would resolve it against the process's
    // working directory.
    if (value == nullptr || value[0] != '/')
        return std::nullopt;
    char resolved[PATH_MAX];
    if (realpath(value, resolved) == nullptr)
        return std::nullopt;
    struct stat st;
    if (stat(resolved, &st) != 0 || !S_ISDIR(st.st_mode))
        return std::nullopt;
    return std::string(resolved);
}

// The setting as the drive's folder: with symbolic links resolved when it
// names a directory, else as written less its trailing slashes (a drive
// that is not ready until the folder is there); nothing for a setting the
// map does not take.
std::optional<std::string> drive_directory(const char* value) {
    if (value == nullptr || !dos_path_drive_setting_usable(value))
        return std::nullopt;
    // Resolving links matters because the DosPaths constructor compares roots with the working
    // directory as plain text.
    if (auto resolved = absolute_directory(value))
        return resolved;
    std::string written = value;
    // Stops at one character so that "/" itself survives; "/mnt/x//" becomes "/mnt/x".
    while (written.size() > 1 && written.back() == '/')
        written.pop_back();
    return written;
}

// The ASCII upper-case form of a character; other bytes stay as they are.
char upper(char c) {
    return (c >= 'a' && c <= 'z') ? static_cast<char>(c - 'a' + 'A') : c;
}

// The directory joined with a name below it.
std::string join(const std::string& dir, const std::string& name) {
    std::string path = dir;
    // The host root already ends in a slash, so adding one would give "//name".
    if (path != "/")
        path += '/';
    path += name;
    return path;
}

}  // namespace

std::string dos_path_drive_variable(int drive) {
    return std::string("VANTRELO_DRIVE_") + static_cast<char>('A' + drive);
}

// Settings come first, and the defaults fill only what they left empty: the home directory for C,
// "/" for Z. An empty root means that the drive does not exist, which is also what C becomes when
// the home is no absolute directory. A setting that is refused counts as unset, so it does not
// block the default.
DriveRoots dos_path_drive_roots(const Environment& env) {
    DriveRoots roots;
    for (int drive = 0; drive < dos_drive_count; ++drive) {
        if (auto dir = drive_directory(env(dos_path_drive_variable(drive).c_str())))
            roots[drive] = *dir;
    }
    if (roots[drive_c].empty()) {
        std::string home = environment_home_directory(env);
        if (auto dir = absolute_directory(home.c_str()))
            roots[drive_c] = *dir;
    }
    // Built as a string: assigning the literal trips a false GCC 12 warning at -O2.
    if (roots[drive_z].empty())
        roots[drive_z] = std::string("/");
    return roots;
}

bool dos_path_drive_setting_usable(std::string_view value) {
    return !value.empty() && value[0] == '/' &&
           std::none_of(value.begin(), value.end(), [](char ch) {
               // Without the cast, bytes of UTF-8 names could be negative and be taken for control
               // characters.
               unsigned char c = static_cast<unsigned char>(ch);
               return c < 0x20 || c == 0x7F;
           });
}

std::string_view dos_path_without_trailing_blanks(std::string_view text) {
    while (!text.empty() && text.back() == ' ')
        text.remove_suffix(1);
    return text;
}

bool dos_path_same_name(std::string_view a, std::string_view b) {
    // The sizes are compared first because std::equal reads as many characters from b as a has.
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(),
                                              [](char x, char y) { return upper(x) == upper(y); });
}

// An exact match wins without reading the directory. Otherwise the names are compared without
// regard to ASCII case, and the smallest in byte order is taken, so the result does not depend on
// the order readdir gives. With "ReadMe" and "readme" present, "README" finds "ReadMe".
std::optional<std::string> dos_path_find_entry(const std::string& host_dir, std::string_view name) {
    if (name.empty())
        return std::nullopt;
    std::string exact(name);
    struct stat st;
    // lstat lets a symbolic link count as an entry even when its target is gone.
    if (lstat(join(host_dir, exact).c_str(), &st) == 0)
        return exact;
    DIR* dir = opendir(host_dir.c_str());
    if (dir == nullptr)
        return std::nullopt;
    std::optional<std::string> best;
    while (const dirent* entry = readdir(dir)) {
        std::string_view candidate = entry->d_name;
        if (candidate == "." || candidate == "..")
            continue;
        if (dos_path_same_name(candidate, name) && (!best || candidate < *best))
            best = std::string(candidate);
    }
    closedir(dir);
    return best;
}

// Finds the drive whose root holds the working directory most closely and makes the remainder that
// drive's current directory. With C at /home/u and Z at /, starting in /home/u/src gives drive C
// with the one name src. The other drives start at their roots.
DosPaths::DosPaths(const DriveRoots& roots, const std::string& host_working_directory)
    : roots_(roots) {
    for (int drive = 0; drive < dos_drive_count; ++drive)
        current_[drive].drive = drive;
    int best = -1;
    for (int drive = 0; drive < dos_drive_count; ++drive) {
        const std::string& root = roots_[drive];
        if (root.empty())
            continue;
        // The added slash keeps root /home/u from matching /home/user.
        bool prefix = root == "/" || host_working_directory == root ||
                      host_working_directory.starts_with(root + "/");
        // The strict comparison leaves the lower letter in place when two drives share a root.
        if (prefix && (best < 0 || root.size() > roots_[best].size()))
            best = drive;
    }
    if (best < 0)
        return;
    current_drive_ = best;
    std::string_view rest = std::string_view(host_working_directory).substr(roots_[best].size());
    std::vector<std::string>& names = current_[best].names;
    while (!rest.empty()) {
        size_t slash = rest.find('/');
        std::string_view name = rest.substr(0, slash);
        // The remainder begins with a slash unless the root is "/", so the first piece may be
        // empty and is skipped.
        if (!name.empty())
            names.emplace_back(name);
        rest = slash == std::string_view::npos ? std::string_view() : rest.substr(slash + 1);
    }
}

bool DosPaths::names_drive(int drive) const {
    return drive >= 0 && drive < dos_drive_count && !roots_[drive].empty();
}

bool DosPaths::drive_ready(int drive) const {
    if (!names_drive(drive))
        return false;
    struct stat st;
    const std::string& root = roots_[drive];
    // Execute permission on a directory is what allows entering it and reaching names below it.
    return stat(root.c_str(), &st) == 0 && S_ISDIR(st.st_mode) && access(root.c_str(), X_OK) == 0;
}

void DosPaths::select_drive(int drive) {
    if (drive_ready(drive))
        current_drive_ = drive;
}

const DosLocation& DosPaths::current_directory(int drive) const {
    return current_[std::clamp(drive, 0, dos_drive_count - 1)];
}

void DosPaths::set_current_directory(const DosLocation& where) {
    // The drive need only be named, not ready, and the names are stored without a look at the
    // disk.
    if (names_drive(where.drive))
        current_[where.drive] = where;
}

// Splits the text without looking up any name; only the drive is checked. "c:\games\" gives drive
// 2, rooted, with the components "", "games" and "". There is at least one component even for
// "C:", so callers may use back(), and an empty last one means that the text ended in a separator
// or held no name.
std::optional<DosPaths::Parsed> DosPaths::parse(std::string_view text) const {
    text = dos_path_without_trailing_blanks(text);
    Parsed parsed{current_drive_, false, {}};
    if (text.size() >= 2 && text[1] == ':') {
        char letter = upper(text[0]);
        if (letter < 'A' || letter > 'Z')
            return std::nullopt;
        parsed.drive = letter - 'A';
        text.remove_prefix(2);
    }
    if (!drive_ready(parsed.drive))
        return std::nullopt;
    parsed.rooted = !text.empty() && (text[0] == '\\' || text[0] == '/');
    size_t start = 0;
    // The test is <= so that a separator at the very end still yields its empty last component.
    while (start <= text.size()) {
        size_t end = text.find_first_of("\\/", start);
        if (end == std::string_view::npos)
            end = text.size();
        parsed.components.emplace_back(
            dos_path_without_trailing_blanks(text.substr(start, end - start)));
        start = end + 1;
    }
    return parsed;
}

// Follows the first count components from the drive's root or its current directory. Found names
// are stored in the spelling on disk, so host_path can use them directly. A missing name ends the
// walk even when ".." comes after it.
std::optional<DosLocation> DosPaths::walk(const Parsed& parsed, size_t count) const {
    DosLocation at = parsed.rooted ? DosLocation{parsed.drive, {}} : current_[parsed.drive];
    for (size_t i = 0; i < count; ++i) {
        const std::string& name = parsed.components[i];
        if (name.empty() || name == ".")
            continue;
        if (name == "..") {
            // At the root ".." changes nothing, so a path cannot climb out of the drive's folder
            // this way.
            if (!at.names.empty())
                at.names.pop_back();
            continue;
        }
        auto found = dos_path_find_entry(host_path(at), name);
        if (!found)
            return std::nullopt;
        at.names.push_back(*found);
    }
    return at;
}

std::optional<DosLocation> DosPaths::resolve(std::string_view text) const {
    auto parsed = parse(text);
    if (!parsed)
        return std::nullopt;
    auto found = walk(*parsed, parsed->components.size());
    if (!found)
        return std::nullopt;
    struct stat st;
    // The walk may have looked up nothing, as for "." or an empty text, and the stored current
    // directory may be gone by now.
    if (lstat(host_path(*found).c_str(), &st) != 0)
        return std::nullopt;
    return found;
}

// The last component is returned as typed and is not looked up, so it may name something that does
// not exist yet. A text ending in a separator has no such name and gives nothing.
std::optional<DosPathSplit> DosPaths::resolve_directory_part(std::string_view text) const {
    auto parsed = parse(text);
    if (!parsed || parsed->components.back().empty())
        return std::nullopt;
    auto dir = walk(*parsed, parsed->components.size() - 1);
    if (!dir)
        return std::nullopt;
    return DosPathSplit{*dir, parsed->components.back()};
}

std::string DosPaths::host_path(const DosLocation& where) const {
    std::string path = roots_[std::clamp(where.drive, 0, dos_drive_count - 1)];
    for (const std::string& name : where.names)
        path = join(path, name);
    return path;
}

std::string DosPaths::dos_text(const DosLocation& where) const {
    std::string text = std::string(1, static_cast<char>('A' + where.drive)) + ":\\";
    for (size_t i = 0; i < where.names.size(); ++i) {
        if (i > 0)
            text += '\\';
        text += where.names[i];
    }
    // The limit counts bytes and includes the three of the drive prefix.
    if (text.size() > dos_text_limit)
        text.resize(dos_text_limit);
    return text;
}
