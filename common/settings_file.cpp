// One settings file as TOML text. The keys are one table, which the reader,
// the merge of two files and the report of the settings in force all go by;
// the reader parses the text behind the parser's guard (toml_guard.h) and
// checks every table, key and value before it answers.
#include "common/settings_file.h"

#include <algorithm>
#include <cstdio>
#include <iterator>

#include "common/toml_text.h"

namespace {

constexpr std::string_view kPositionWords[] = {"top-left", "centre"};
constexpr SettingWordAlias kPositionAliases[] = {{"center", 1}};
constexpr std::string_view kClockWords[] = {"12-hour", "24-hour"};
constexpr std::string_view kPauseWords[] = {"never", "on-failure", "always"};
// In the order of LogFacility.
constexpr std::string_view kFacilityWords[] = {"authpriv", "auth",   "user",   "local0",
                                               "local1",   "local2", "local3", "local4",
                                               "local5",   "local6", "local7"};

// A right of the [allow] table: off when any file turns it off.
constexpr SettingKeyEntry right_row(SettingKey key, std::string_view name,
                                    std::optional<int> when_fixed_file_faulty) {
    return {.key = key,
            .table = "allow",
            .name = name,
            .type = SettingType::Boolean,
            .rule = SettingRule::OffInAny,
            .when_fixed_file_faulty = when_fixed_file_faulty};
}

// A right that a faulty fixed file turns off too: such a file must take
// away no less than a sound one could.
constexpr SettingKeyEntry right(SettingKey key, std::string_view name) {
    return right_row(key, name, 0);
}

// A right that a faulty fixed file leaves as the other files say.
constexpr SettingKeyEntry right_kept_under_faults(SettingKey key, std::string_view name) {
    return right_row(key, name, std::nullopt);
}

// A list that widens what a confined program may do: read from the fixed
// system file alone.
constexpr SettingKeyEntry widening_list(SettingKey key, std::string_view name, SettingType type) {
    return {.key = key,
            .table = "programs",
            .name = name,
            .type = type,
            .rule = SettingRule::FixedFileOnly};
}

constexpr SettingKeyEntry kKeys[] = {
    {.key = SettingKey::Position,
     .table = "screen",
     .name = "position",
     .type = SettingType::Choice,
     .rule = SettingRule::LaterFileWins,
     .words = kPositionWords,
     .aliases = kPositionAliases},
    {.key = SettingKey::CursorOnSelection,
     .table = "screen",
     .name = "cursor_on_selection",
     .type = SettingType::Boolean,
     .rule = SettingRule::LaterFileWins},
    {.key = SettingKey::HelpHint,
     .table = "screen",
     .name = "help_hint",
     .type = SettingType::Boolean,
     .rule = SettingRule::LaterFileWins},
    {.key = SettingKey::Clock,
     .table = "screen",
     .name = "clock",
     .type = SettingType::Choice,
     .rule = SettingRule::LaterFileWins,
     .words = kClockWords},
    {.key = SettingKey::LogoutAfterMinutes,
     .table = "screen",
     .name = "logout_after_minutes",
     .type = SettingType::Number,
     .rule = SettingRule::SmallestNonZero,
     .min = 0,
     .max = 1440},
    {.key = SettingKey::Pause,
     .table = "programs",
     .name = "pause",
     .type = SettingType::Choice,
     .rule = SettingRule::LaterFileWins,
     .words = kPauseWords},
    {.key = SettingKey::ClearScreen,
     .table = "programs",
     .name = "clear_screen",
     .type = SettingType::Boolean,
     .rule = SettingRule::LaterFileWins},
    // A faulty fixed file may have asked for it: the programs stay confined.
    {.key = SettingKey::Confine,
     .table = "programs",
     .name = "confine",
     .type = SettingType::Boolean,
     .rule = SettingRule::OnInAny,
     .when_fixed_file_faulty = 1},
    widening_list(SettingKey::MayRun, "may_run", SettingType::PathList),
    widening_list(SettingKey::Unconfined, "unconfined", SettingType::PathList),
    widening_list(SettingKey::Environment, "environment", SettingType::NameList),
    widening_list(SettingKey::Helpers, "helpers", SettingType::PathTable),
    right(SettingKey::Maintenance, "maintenance"),
    // Leaving stays possible: a broken file must not trap a user in the menu.
    right_kept_under_faults(SettingKey::Leave, "leave"),
    right(SettingKey::OrderForm, "order_form"),
    right(SettingKey::OwnMenu, "own_menu"),
    {.key = SettingKey::EscapeWaitMs,
     .table = "keys",
     .name = "escape_wait_ms",
     .type = SettingType::Number,
     .rule = SettingRule::LaterFileWins,
     .min = 0,
     .max = 1000},
    // A broken fixed file turns the log on: it may have been what asked for it.
    {.key = SettingKey::Audit,
     .table = "log",
     .name = "audit",
     .type = SettingType::Boolean,
     .rule = SettingRule::OnInAny,
     .when_fixed_file_faulty = 1},
    {.key = SettingKey::Facility,
     .table = "log",
     .name = "facility",
     .type = SettingType::Choice,
     .rule = SettingRule::FixedFileOnly,
     .words = kFacilityWords},
};
// Catches a row added or dropped without the count, but not two rows that have changed places.
static_assert(std::size(kKeys) == kSettingKeyCount);

// True when every row stands at its key's place in the enum, as
// setting_key() and the values by key take it.
constexpr bool rows_in_key_order() {
    for (size_t i = 0; i < std::size(kKeys); ++i) {
        if (static_cast<size_t>(kKeys[i].key) != i)
            return false;
    }
    return true;
}
static_assert(rows_in_key_order(), "each row of kKeys must stand at the place of its SettingKey");

// The entry of the key in the table, or nullptr.
const SettingKeyEntry* find_key(std::string_view table, std::string_view name) {
    // Table and name must both match, so a key that stands under the wrong table, such as pause in
    // [screen], is reported as unknown there.
    for (const SettingKeyEntry& entry : kKeys) {
        if (entry.table == table && entry.name == name)
            return &entry;
    }
    return nullptr;
}

// True when some key lies in the table.
bool is_table(std::string_view table) {
    return std::any_of(std::begin(kKeys), std::end(kKeys),
                       [&](const SettingKeyEntry& entry) { return entry.table == table; });
}

// The words of a list for a fault: "a", "b" or "c".
std::string word_list(std::span<const std::string_view> words) {
    std::string out;
    for (size_t i = 0; i < words.size(); ++i) {
        // The separator goes before each word but the first, and " or " before the last: three
        // words get ", " at i = 1 and " or " at i = 2, two words just " or ".
        if (i > 0)
            out += i + 1 == words.size() ? " or " : ", ";
        out += '"';
        out += words[i];
        out += '"';
    }
    return out;
}

// The value of a Choice's word or of one of its aliases; none for another word.
std::optional<int> word_value(const SettingKeyEntry& entry, std::string_view word) {
    const auto found = std::find(entry.words.begin(), entry.words.end(), word);
    if (found != entry.words.end())
        return static_cast<int>(found - entry.words.begin());
    for (const SettingWordAlias& alias : entry.aliases) {
        if (alias.word == word)
            return alias.value;
    }
    return std::nullopt;
}

// True for an absolute path, which a list of paths holds.
bool absolute_path(std::string_view text) {
    return !text.empty() && text[0] == '/' && text.find('\0') == std::string_view::npos;
}

// True for the name of an environment variable: a letter or '_', then
// letters, digits or '_'.
bool variable_name(std::string_view text) {
    auto letter = [](char c) {
        return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || c == '_';
    };
    return !text.empty() && letter(text[0]) && std::all_of(text.begin(), text.end(), [&](char c) {
        return letter(c) || (c >= '0' && c <= '9');
    });
}

// The member of the confinement rules that holds the list of texts of the
// key; none for a key that is no such list.
std::vector<std::string> ConfinementRules::*text_list(SettingKey key) {
    switch (key) {
        case SettingKey::MayRun:
            return &ConfinementRules::may_run;
        case SettingKey::Unconfined:
            return &ConfinementRules::unconfined;
        case SettingKey::Environment:
            return &ConfinementRules::environment;
        default:
            return nullptr;
    }
}

// The faults found so far.
class Checker {
  public:
    // Values and faults collect side by side, so after a fault the values may be partly filled.
    SettingsText result;

    // A fault at its place in the text; a place the parser does not know (0)
    // is taken as 1, so that it never reads as a fault of the whole file.
    void fault(const toml::source_position& at, std::string message) {
        result.faults.push_back(
            {std::max<uint32_t>(at.line, 1), std::max<uint32_t>(at.column, 1), std::move(message)});
    }

    // Takes the value of a known key, or says why it is none.
    void read_value(const SettingKeyEntry& entry, const toml::node& value) {
        const std::string name(entry.name);
        const toml::source_position at = value.source().begin;
        switch (entry.type) {
            case SettingType::Boolean:
                if (const toml::value<bool>* flag = value.as_boolean())
                    result.values[index(entry)] = flag->get() ? 1 : 0;
                else
                    fault(at, name + " must be true or false, not " + toml_text_kind(value));
                return;
            case SettingType::Choice: {
                const toml::value<std::string>* word = value.as_string();
                if (word == nullptr) {
                    fault(at, name + " must be a string, not " + toml_text_kind(value));
                    return;
                }
                if (const std::optional<int> chosen = word_value(entry, word->get()))
                    result.values[index(entry)] = *chosen;
                else
                    fault(at, name + " must be " + word_list(entry.words) + ", not " +
                                  toml_text_quoted(word->get()));
                return;
            }
            case SettingType::Number: {
                const toml::value<int64_t>* number = value.as_integer();
                if (number == nullptr) {
                    fault(at, name + " must be a whole number, not " + toml_text_kind(value));
                    return;
                }
                const int64_t n = number->get();
                if (n < entry.min || n > entry.max)
                    fault(at, name + " is " + std::to_string(n) + ", outside " +
                                  std::to_string(entry.min) + ".." + std::to_string(entry.max));
                else
                    result.values[index(entry)] = static_cast<int>(n);
                return;
            }
            case SettingType::PathList:
            case SettingType::NameList: {
                SettingList list;
                if (read_texts(name, entry.type == SettingType::PathList, value, list.items))
                    result.lists[index(entry)] = std::move(list);
                return;
            }
            case SettingType::PathTable:
                read_path_table(entry, value);
                return;
        }
    }

    // Takes an array of absolute paths (else of variable names) into
    // texts; false, with a fault for each that is not one, when it is not
    // all of them. what names the key in the faults.
    bool read_texts(const std::string& what, bool paths, const toml::node& value,
                    std::vector<std::string>& texts) {
        const toml::array* array = value.as_array();
        if (array == nullptr) {
            fault(value.source().begin,
                  what + " must be an array of strings, not " + toml_text_kind(value));
            return false;
        }
        bool sound = true;
        for (const toml::node& item : *array) {
            const toml::value<std::string>* text = item.as_string();
            if (text == nullptr) {
                fault(item.source().begin,
                      what + " must hold strings, not " + toml_text_kind(item));
                sound = false;
            } else if (paths ? !absolute_path(text->get()) : !variable_name(text->get())) {
                fault(item.source().begin, what +
                                               (paths ? " must hold absolute paths, not "
                                                      : " must hold variable names, not ") +
                                               toml_text_quoted(text->get()));
                sound = false;
            } else {
                texts.push_back(text->get());
            }
        }
        return sound;
    }

    // Takes a table whose keys are programs' absolute paths and whose values
    // are arrays of absolute paths.
    void read_path_table(const SettingKeyEntry& entry, const toml::node& value) {
        const std::string name(entry.name);
        const toml::table* table = value.as_table();
        if (table == nullptr) {
            fault(value.source().begin, name + " must be a table ([" + std::string(entry.table) +
                                            "." + name + "]), not " + toml_text_kind(value));
            return;
        }
        SettingList list;
        bool sound = true;
        for (auto&& [key, paths] : *table) {
            const std::string program(key.str());
            if (!absolute_path(program)) {
                fault(key.source().begin, name + " must name programs by absolute paths, not " +
                                              toml_text_quoted(program));
                sound = false;
                continue;
            }
            ProgramHelpers helpers{program, {}};
            if (read_texts(name + "." + toml_text_quoted(program), true, paths, helpers.paths))
                list.table.push_back(std::move(helpers));
            else
                sound = false;
        }
        if (sound)
            result.lists[index(entry)] = std::move(list);
    }

    // Takes the keys of one of the known tables.
    void read_table(std::string_view table_name, const toml::table& table) {
        // The parser's table iterates by key name, not by place in the text, so faults are found
        // out of order here and are sorted at the end of read_settings_text.
        for (auto&& [key, value] : table) {
            if (const SettingKeyEntry* entry = find_key(table_name, key.str()))
                read_value(*entry, value);
            else
                fault(key.source().begin, "unknown key " + toml_text_quoted(key.str()) + " in [" +
                                              std::string(table_name) + "]");
        }
    }

    // Takes the tables of the document.
    void read_document(const toml::table& root) {
        for (auto&& [key, node] : root) {
            const std::string name(key.str());
            // The name is judged before the node's kind, so an unknown name gets one fault
            // whatever it holds and its contents are not looked into.
            if (!is_table(name)) {
                fault(key.source().begin, (node.is_table() ? "unknown table " : "unknown key ") +
                                              toml_text_quoted(name) +
                                              (node.is_table() ? "" : " at the top level"));
            } else if (const toml::table* table = node.as_table()) {
                read_table(name, *table);
            } else {
                // A known table name used as a plain key, such as screen = 1, ends up here.
                fault(node.source().begin,
                      name + " must be a table ([" + name + "]), not " + toml_text_kind(node));
            }
        }
    }

  private:
    static size_t index(const SettingKeyEntry& entry) { return static_cast<size_t>(entry.key); }
};

}  // namespace

std::span<const SettingKeyEntry> setting_keys() {
    return kKeys;
}

const SettingKeyEntry& setting_key(SettingKey key) {
    // A direct index, valid only while the table keeps the enum's order.
    return kKeys[static_cast<size_t>(key)];
}

std::optional<int> setting_value(const Settings& s, SettingKey key) {
    switch (key) {
        case SettingKey::Position:
            return static_cast<int>(s.screen.position);
        case SettingKey::CursorOnSelection:
            return s.screen.cursor_on_selection;
        case SettingKey::HelpHint:
            return s.screen.help_hint;
        case SettingKey::Clock:
            return static_cast<int>(s.screen.clock);
        case SettingKey::LogoutAfterMinutes:
            return s.screen.logout_after_minutes;
        case SettingKey::Pause:
            return static_cast<int>(s.programs.pause);
        case SettingKey::Confine:
            return s.programs.confinement.on;
        case SettingKey::MayRun:
        case SettingKey::Unconfined:
        case SettingKey::Environment:
        case SettingKey::Helpers:
            return std::nullopt;
        case SettingKey::ClearScreen:
            return s.programs.clear_screen;
        case SettingKey::Maintenance:
            return s.allow.maintenance;
        case SettingKey::Leave:
            return s.allow.leave;
        case SettingKey::OrderForm:
            return s.allow.order_form;
        case SettingKey::OwnMenu:
            return s.allow.own_menu;
        case SettingKey::EscapeWaitMs:
            return s.keys.escape_wait_ms;
        case SettingKey::Audit:
            return s.log.audit;
        case SettingKey::Facility:
            return static_cast<int>(s.log.facility);
    }
    return std::nullopt;
}

void set_setting_value(Settings& s, SettingKey key, int value) {
    switch (key) {
        case SettingKey::Position:
            s.screen.position = static_cast<ScreenPosition>(value);
            return;
        case SettingKey::CursorOnSelection:
            s.screen.cursor_on_selection = value != 0;
            return;
        case SettingKey::HelpHint:
            s.screen.help_hint = value != 0;
            return;
        case SettingKey::Clock:
            s.screen.clock = static_cast<ClockHours>(value);
            return;
        case SettingKey::LogoutAfterMinutes:
            s.screen.logout_after_minutes = value;
            return;
        case SettingKey::Pause:
            s.programs.pause = static_cast<PauseAfterProgram>(value);
            return;
        case SettingKey::ClearScreen:
            s.programs.clear_screen = value != 0;
            return;
        case SettingKey::Confine:
            s.programs.confinement.on = value != 0;
            return;
        case SettingKey::MayRun:
        case SettingKey::Unconfined:
        case SettingKey::Environment:
        case SettingKey::Helpers:
            return;
        case SettingKey::Maintenance:
            s.allow.maintenance = value != 0;
            return;
        case SettingKey::Leave:
            s.allow.leave = value != 0;
            return;
        case SettingKey::OrderForm:
            s.allow.order_form = value != 0;
            return;
        case SettingKey::OwnMenu:
            s.allow.own_menu = value != 0;
            return;
        case SettingKey::EscapeWaitMs:
            s.keys.escape_wait_ms = value;
            return;
        case SettingKey::Audit:
            s.log.audit = value != 0;
            return;
        case SettingKey::Facility:
            s.log.facility = static_cast<LogFacility>(value);
            return;
    }
}

SettingList setting_list(const Settings& s, SettingKey key) {
    const ConfinementRules& rules = s.programs.confinement;
    if (key == SettingKey::Helpers)
        return {{}, rules.helpers};
    if (const auto member = text_list(key))
        return {rules.*member};
    return {};
}

void set_setting_list(Settings& s, SettingKey key, const SettingList& list) {
    ConfinementRules& rules = s.programs.confinement;
    if (key == SettingKey::Helpers)
        rules.helpers = list.table;
    else if (const auto member = text_list(key))
        rules.*member = list.items;
}

std::string setting_value_text(SettingKey key, int value) {
    const SettingKeyEntry& entry = setting_key(key);
    switch (entry.type) {
        case SettingType::Boolean:
            return value != 0 ? "true" : "false";
        case SettingType::Choice: {
            // Built by appending: GCC 12 warns falsely (-Wrestrict) about "\"" + std::string.
            std::string word = "\"";
            word.append(entry.words[static_cast<size_t>(value)]).append("\"");
            return word;
        }
        case SettingType::Number:
        case SettingType::PathList:
        case SettingType::NameList:
        case SettingType::PathTable:
            break;
    }
    return std::to_string(value);
}

std::string settings_fault_line(std::string_view file_name, const SettingsFault& fault) {
    if (fault.line == 0)
        return std::string(file_name) + ": " + fault.message;
    return toml_text_fault_line(file_name, {fault.line, fault.column}, fault.message);
}

SettingsText read_settings_text(std::string_view text) {
    Checker checker;
    // Tested before parsing, so the parser is not given an overlong text. Exactly 65536 bytes
    // still pass.
    if (text.size() > kMaxSettingsBytes) {
        // Formatted from one literal, so that no broken words stand among
        // the program's strings.
        char message[96];
        std::snprintf(message, sizeof message,
                      "the text is %zu bytes long, more than the %zu of a settings file",
                      text.size(), kMaxSettingsBytes);
        checker.fault({1, 1}, message);
        return checker.result;
    }
    const TomlDocument document = parse_guarded_toml(text);
    // After a syntax fault no table is read: the result holds this one fault and no values.
    if (document.fault) {
        checker.fault({document.fault->line, document.fault->column}, document.fault->message);
        return checker.result;
    }
    checker.read_document(document.table);
    // Sorted by line, then column, so 3:9 comes before 4:1. The stable sort keeps faults at the
    // same place in the order they were found.
    std::stable_sort(checker.result.faults.begin(), checker.result.faults.end(),
                     [](const SettingsFault& a, const SettingsFault& b) {
                         return a.line != b.line ? a.line < b.line : a.column < b.column;
                     });
    return checker.result;
}
