// One settings file as TOML text: the keys it may hold in their tables, each
// checked for its type and its values, the values a sound file sets, and
// every fault of a file that is not sound, at its place.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "common/settings.h"

// The longest settings file read. Every key with a comment takes well under
// a kilobyte; a longer file is no settings file.
inline constexpr size_t kMaxSettingsBytes = 64 * 1024;

// The keys of a settings file, in the order of their tables.
enum class SettingKey {
    Position,
    CursorOnSelection,
    HelpHint,
    Clock,
    LogoutAfterMinutes,
    Pause,
    ClearScreen,
    Confine,
    MayRun,
    Unconfined,
    Environment,
    Helpers,
    Maintenance,
    Leave,
    OrderForm,
    OwnMenu,
    EscapeWaitMs,
    Audit,
    Facility,
};
inline constexpr size_t kSettingKeyCount = static_cast<size_t>(SettingKey::Facility) + 1;

// A key's values: true or false, one word of a list (its value is the
// word's place in the list), or a whole number within bounds; or a list:
// an array of absolute paths, an array of variable names, or a table of
// arrays of absolute paths keyed by a program's absolute path.
enum class SettingType { Boolean, Choice, Number, PathList, NameList, PathTable };

// True for the types whose value is a list (SettingList), not a number.
constexpr bool setting_type_is_list(SettingType type) {
    return type == SettingType::PathList || type == SettingType::NameList ||
           type == SettingType::PathTable;
}

// How the files of a run, read in their order (the fixed system file, the
// XDG system file, the user's), give a key its value: LaterFileWins, each
// file over the ones read before it, so the user's wins; OffInAny, off when
// any file turns it off (a right of the [allow] table: a file may give one
// up, none gives back one another took); OnInAny, on when any file turns it
// on (confinement and the audit log: a file may ask for them, none takes
// them away); FixedFileOnly, from the fixed system file alone (what widens
// confinement, the log's facility: the environment cannot move that file),
// and a warning in any other; SmallestNonZero, the smallest value other
// than 0 (a time limit: a file may shorten one, none lengthens or removes
// another's).
enum class SettingRule { LaterFileWins, OffInAny, OnInAny, FixedFileOnly, SmallestNonZero };

// Another spelling of a Choice's word, taken as that word and shown as it.
struct SettingWordAlias {
    std::string_view word;
    int value = 0;
};

struct SettingKeyEntry {
    SettingKey key;
    std::string_view table;
    std::string_view name;
    SettingType type;
    SettingRule rule;
    std::span<const std::string_view> words{};  // of a Choice, in the order of its enum
    std::span<const SettingWordAlias> aliases{};
    int min = 0;  // of a Number
    int max = 0;
    // The value a faulty or unreadable fixed system file forces, whatever
    // the other files say; none where such a file counts for nothing.
    std::optional<int> when_fixed_file_faulty{};
};

// Every key, in the order of the SettingKey enum.
std::span<const SettingKeyEntry> setting_keys();
// The entry of one key.
const SettingKeyEntry& setting_key(SettingKey key);

// The value of each key that a file sets, by SettingKey: a Boolean as 0 or
// 1, a Choice as its word's place, a Number as itself.
using SettingValues = std::array<std::optional<int>, kSettingKeyCount>;

// The value of a list key: the texts of a PathList or NameList; of a
// PathTable, each program's paths, in the order of the programs' paths.
struct SettingList {
    std::vector<std::string> items{};
    std::vector<ProgramHelpers> table{};
    bool operator==(const SettingList&) const = default;
};

// The lists that a file sets, by SettingKey (none for every other key).
using SettingLists = std::array<std::optional<SettingList>, kSettingKeyCount>;

// The key's value in the settings; nothing for a number that none sets,
// and for a list key.
std::optional<int> setting_value(const Settings& settings, SettingKey key);
// Gives the key its value in the settings.
void set_setting_value(Settings& settings, SettingKey key, int value);
// The list key's value in the settings (empty for any other key).
SettingList setting_list(const Settings& settings, SettingKey key);
// Gives the list key its value in the settings.
void set_setting_list(Settings& settings, SettingKey key, const SettingList& list);
// The value as TOML writes it: true, "centre", 250.
std::string setting_value_text(SettingKey key, int value);

// A fault of a settings file: where it is (line and column from 1, as the
// parser counts them; 0 for one of the whole file, such as a failed read)
// and what it is.
struct SettingsFault {
    uint32_t line = 0;
    uint32_t column = 0;
    std::string message;
};

// "FILE:LINE:COLUMN: message", or "FILE: message" for the whole file.
std::string settings_fault_line(std::string_view file_name, const SettingsFault& fault);

// What a settings text holds: the values and lists of the keys it sets
// when it has no fault, else every fault in the order of the text (the
// values then hold what could be read, and count for nothing).
struct SettingsText {
    SettingValues values{};
    std::vector<SettingsFault> faults;
    SettingLists lists{};
};

// Checks the whole text: unknown tables and keys, values of the wrong type
// or outside their list or bounds, and TOML syntax.
SettingsText read_settings_text(std::string_view text);
