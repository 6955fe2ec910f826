// DOS path resolution: drive letters mapped onto host directories, a current
// directory on every drive, and names matched without regard to case the way
// a PC matches them.
#pragma once

#include <array>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/base/environment.h"

// Number of drive letters, A to Z.
constexpr int dos_drive_count = 26;

// The host directory of each drive by number (A = 0); empty for a letter
// that names no drive.
using DriveRoots = std::array<std::string, dos_drive_count>;

// A place on a drive: its number (A = 0) and the names below its root, as
// they are on disk. Always inside the drive's host directory.
struct DosLocation {
    int drive = 0;
    std::vector<std::string> names;
    bool operator==(const DosLocation&) const = default;
};

// A path resolved up to its last name, which is left as written (without
// trailing blanks), for callers that try several names in one directory.
struct DosPathSplit {
    DosLocation directory;
    std::string last_name;
};

// The environment variable that sets the directory of the drive (A = 0):
// VANTRELO_DRIVE_A to VANTRELO_DRIVE_Z.
std::string dos_path_drive_variable(int drive);

// Drive L is $VANTRELO_DRIVE_L when that is an absolute path without
// control characters; without such a setting C: is the home directory and
// Z: is /. The host directories are stored with symbolic links resolved; a
// setting that names no folder (yet) is kept as written, a drive that is
// not ready while it names none.
DriveRoots dos_path_drive_roots(const Environment& env);

// True when the setting of a drive is one the map takes: an absolute path
// without control characters.
bool dos_path_drive_setting_usable(std::string_view value);

// The text without its trailing blanks, which are no part of a DOS name.
std::string_view dos_path_without_trailing_blanks(std::string_view text);

// True when the two names are equal without regard to case (ASCII letters;
// other bytes must be equal).
bool dos_path_same_name(std::string_view a, std::string_view b);

// The name in host_dir that the DOS name `name` matches: the same name when
// it exists, else the first entry equal to it without regard to case, in
// sorted order.
std::optional<std::string> dos_path_find_entry(const std::string& host_dir, std::string_view name);

// The drives with their current directories, and the resolution of DOS path
// text against them. It changes nothing on the host.
class DosPaths {
  public:
    // The drives in `roots`; every drive's current directory is its root. The
    // current drive and directory come from host_working_directory (an
    // absolute path without symbolic links): the drive whose host directory
    // is its longest prefix, else C:\.
    DosPaths(const DriveRoots& roots, const std::string& host_working_directory);

    // True when the drive number (A = 0) names a drive.
    bool names_drive(int drive) const;
    // True when the drive names a folder that can be entered now; a drive
    // that is not ready fails every use, as a missing folder does.
    bool drive_ready(int drive) const;
    // The current drive's number.
    int current_drive() const { return current_drive_; }
    // Makes the drive current; a number that names no drive, or a drive
    // that is not ready, changes nothing.
    void select_drive(int drive);
    // The current directory of the drive (its root for a drive not mapped).
    const DosLocation& current_directory(int drive) const;
    // Makes the location the current directory of its drive.
    void set_current_directory(const DosLocation& where);

    // The existing entry the text names: `X:\A\B`, `\A\B` from the current
    // drive's root, `A\B` from the drive's current directory, with `.`,
    // `..` (which stays at a root), `/` taken as `\`, and trailing blanks no
    // part of a name. Nothing when the drive is not ready or an entry does
    // not exist.
    std::optional<DosLocation> resolve(std::string_view text) const;
    // As resolve, for everything before the text's last name, which is not
    // looked up. Nothing when the text ends in a separator or names no drive.
    std::optional<DosPathSplit> resolve_directory_part(std::string_view text) const;

    // The host path of the location.
    std::string host_path(const DosLocation& where) const;
    // The location in DOS form, drive letter first (`C:\projects\web`), cut
    // at 80 characters.
    std::string dos_text(const DosLocation& where) const;

  private:
    // The drive the text names and its components, or nothing for no drive.
    struct Parsed {
        int drive;
        bool rooted;
        std::vector<std::string> components;
    };
    std::optional<Parsed> parse(std::string_view text) const;
    // Walks the first `count` components from the drive's root or current
    // directory; nothing when one is missing.
    std::optional<DosLocation> walk(const Parsed& parsed, size_t count) const;

    DriveRoots roots_;
    std::array<DosLocation, dos_drive_count> current_;
    int current_drive_ = 2;
};
