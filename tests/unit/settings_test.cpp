// The settings files: what a sound text sets, a table of faulty texts with
// the place and message of every fault, the merge of the system file and
// the user's over a table of cases, and the files of a run read through the
// fake file store (the system file's places, unreadable files, a file too long).
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "common/settings_file.h"
#include "common/settings_load.h"
#include "common/settings_merge.h"
#include "tests/unit/fake_machine.h"

namespace {

using Values = std::map<SettingKey, int>;

// The values of a file from the keys it sets.
SettingValues values_of(const Values& set) {
    // A key not in the map stays without a value, which is not the same as 0: the merge lets a
    // user's 0 override a system file's 1, but an unset key overrides nothing.
    SettingValues values{};
    for (const auto& [key, value] : set)
        values[static_cast<size_t>(key)] = value;
    return values;
}

// Every fault as the text form reports it, for the file settings.toml.
std::vector<std::string> fault_lines(const std::vector<SettingsFault>& faults) {
    // The faults keep their order, so a comparison of the lines also checks the order in which
    // they were found.
    std::vector<std::string> lines;
    for (const SettingsFault& fault : faults)
        lines.push_back(settings_fault_line("settings.toml", fault));
    return lines;
}

// Values are held as numbers: false and true as 0 and 1, and a word as its place in the list of
// allowed words, so "centre" is 1 after "top-left", and "on-failure" is 1 between "never" and
// "always". The wait keeps its number, here the highest allowed.
TEST(SettingsText, EveryKeyAndItsValues) {
    const SettingsText all = read_settings_text(
        "[screen]\nposition = \"centre\"\ncursor_on_selection = true\nhelp_hint = true\n"
        "[programs]\npause = \"on-failure\"\n"
        "[allow]\nmaintenance = false\nleave = false\norder_form = false\nown_menu = false\n"
        "[keys]\nescape_wait_ms = 1000\n");
    EXPECT_TRUE(all.faults.empty()) << testing::PrintToString(fault_lines(all.faults));
    EXPECT_EQ(all.values, values_of({{SettingKey::Position, 1},
                                     {SettingKey::CursorOnSelection, 1},
                                     {SettingKey::HelpHint, 1},
                                     {SettingKey::Pause, 1},
                                     {SettingKey::Maintenance, 0},
                                     {SettingKey::Leave, 0},
                                     {SettingKey::OrderForm, 0},
                                     {SettingKey::OwnMenu, 0},
                                     {SettingKey::EscapeWaitMs, 1000}}));

    // Empty tables set nothing, and dotted keys and inline tables count the same as tables with
    // headers. A value equal to the default, such as leave = true, is still recorded as set, and
    // so is the lowest wait, 0.
    const struct {
        std::string text;
        Values set;
    } cases[] = {
        {"", {}},
        {"# nothing but a comment\n[screen]\n[allow]\n", {}},
        {"screen.position = 'top-left'\nprograms = { pause = 'always' }\n",
         {{SettingKey::Position, 0}, {SettingKey::Pause, 2}}},
        {"[allow]\nleave = true\n", {{SettingKey::Leave, 1}}},
        {"[keys]\nescape_wait_ms = 0\n", {{SettingKey::EscapeWaitMs, 0}}},
    };
    for (const auto& c : cases) {
        const SettingsText read = read_settings_text(c.text);
        EXPECT_TRUE(read.faults.empty()) << c.text;
        // All values are compared, so a key set without being in the text fails as well.
        EXPECT_EQ(read.values, values_of(c.set)) << c.text;
    }
}

// A wrong value is reported at the value and an unknown name at the name: in "help_hint = 'yes'"
// the value starts at column 13, while "shell" is at column 1. Reading goes on after such a fault,
// so one pass gives them all. An unknown table is one fault, and the keys inside it add none.
TEST(SettingsText, FaultsWithTheirPlaces) {
    // The header gets 70 parts, one "a" and 69 times ".a". With the bracket in column 1, the nth
    // "a" is in column 2n, so the 64th is in column 128 and the dot that starts level 65 is in
    // column 129, where the fault is placed.
    std::string deep_key = "[a";
    for (int i = 1; i < 70; ++i)
        deep_key += ".a";
    deep_key += "]\n";
    // Three cases have a special point. The order case mixes tables and kinds of fault, so faults
    // grouped by table or kind would fail it. The key with a newline must be printed escaped, or
    // its message would break over two lines. The text that is too long is a single comment, so
    // its length is its only fault: 65536 + 1 = 65537 bytes.
    const struct {
        const char* what;
        std::string text;
        std::vector<std::string> faults;
    } cases[] = {
        {"syntax",
         "[screen]\nposition = \n",
         {"settings.toml:2:12: Error while parsing key-value pair: expected value, saw "
          "'\\n'"}},
        {"a character beyond ASCII outside a string",
         "[allow]\nleavé = false\n",
         {"settings.toml:2:5: unexpected character U+00E9 outside a string"}},
        {"unknown table, unknown top-level key",
         "colour = 1\n[screen]\n[printer]\nport = 1\n",
         {"settings.toml:1:1: unknown key \"colour\" at the top level",
          "settings.toml:3:2: unknown table \"printer\""}},
        {"unknown keys, a table in a table",
         "[allow]\nshell = false\n[screen.more]\n",
         {"settings.toml:2:1: unknown key \"shell\" in [allow]",
          "settings.toml:3:9: unknown key \"more\" in [screen]"}},
        {"a table that is a value",
         "allow = false\n",
         {"settings.toml:1:9: allow must be a table ([allow]), not a boolean"}},
        {"wrong types, all of them",
         "[screen]\nhelp_hint = 'yes'\nposition = 1\n[keys]\nescape_wait_ms = 2.5\n",
         {"settings.toml:2:13: help_hint must be true or false, not a string",
          "settings.toml:3:12: position must be a string, not an integer",
          "settings.toml:5:18: escape_wait_ms must be a whole number, not a float"}},
        {"values outside their lists",
         "[screen]\nposition = \"center\"\n[programs]\npause = \"Never\"\n",
         {"settings.toml:2:12: position must be \"top-left\" or \"centre\", not \"center\"",
          "settings.toml:4:9: pause must be \"never\", \"on-failure\" or \"always\", not "
          "\"Never\""}},
        {"numbers outside their bounds",
         "[keys]\nescape_wait_ms = 1001\n",
         {"settings.toml:2:18: escape_wait_ms is 1001, outside 0..1000"}},
        {"negative",
         "keys.escape_wait_ms = -1\n",
         {"settings.toml:1:23: escape_wait_ms is -1, outside 0..1000"}},
        {"in the order of the text",
         "[allow]\nown_menu = 0\n[screen]\nhelp = 1\n[allow.x]\n",
         {"settings.toml:2:12: own_menu must be true or false, not an integer",
          "settings.toml:4:1: unknown key \"help\" in [screen]",
          "settings.toml:5:8: unknown key \"x\" in [allow]"}},
        {"a key quoted and escaped",
         "[allow]\n\"a\\nb\" = 1\n",
         {"settings.toml:2:1: unknown key \"a\\nb\" in [allow]"}},
        // The guard in front of the parser holds here as for the menu text.
        {"nested past the guard's limit",
         deep_key,
         {"settings.toml:1:129: nested more than 64 deep"}},
        {"too long",
         std::string(kMaxSettingsBytes + 1, '#'),
         {"settings.toml:1:1: the text is 65537 bytes long, more than the 65536 of a settings "
          "file"}},
    };
    // The whole list must match, so a missing, extra or misplaced fault fails the case.
    for (const auto& c : cases)
        EXPECT_EQ(fault_lines(read_settings_text(c.text).faults), c.faults) << c.what;
}

// Two rules meet here. For screen, programs and keys the user's value replaces the system's, key
// by key. A right is on only while neither file turns it off, and the origin names the first
// cause. A user's true for a right changes nothing and leaves no trace: in the case about turning
// a right back on, maintenance keeps the origin Default.
TEST(SettingsMerge, TheRulesOverATable) {
    using S = SettingsFileState;
    using O = SettingOrigin;
    // The four keys of the allow table, used as input and as expected result, since a sound file
    // with all of them off passes through the merge unchanged.
    const Values kAllOff = {{SettingKey::Maintenance, 0},
                            {SettingKey::Leave, 0},
                            {SettingKey::OrderForm, 0},
                            {SettingKey::OwnMenu, 0}};
    // Value and origin are listed apart because they can differ in whether they are the default.
    // In the key by key case the system sets position to 1 and the user sets it back to 0: the
    // value is the default again and is not in expected, but its origin is UserFile and must be in
    // origins. The wait goes from 200 to 40 in the same way. With a faulty system file,
    // maintenance is named SystemFaults and not OwnMenuOff, although own_menu is off too.
    const struct {
        const char* what;
        S system_state;
        Values system;
        S user_state;
        Values user;
        Values expected;                  // the keys whose value is not the default
        std::map<SettingKey, O> origins;  // the keys whose origin is not Default
    } cases[] = {
        {"no files", S::Absent, {}, S::Absent, {}, {}, {}},
        {"the user's screen over the system's, key by key",
         S::Sound,
         {{SettingKey::Position, 1}, {SettingKey::HelpHint, 1}, {SettingKey::EscapeWaitMs, 200}},
         S::Sound,
         {{SettingKey::Position, 0}, {SettingKey::Pause, 2}, {SettingKey::EscapeWaitMs, 40}},
         {{SettingKey::HelpHint, 1}, {SettingKey::Pause, 2}, {SettingKey::EscapeWaitMs, 40}},
         {{SettingKey::Position, O::UserFile},
          {SettingKey::HelpHint, O::SystemFile},
          {SettingKey::Pause, O::UserFile},
          {SettingKey::EscapeWaitMs, O::UserFile}}},
        {"every right off in the system file",
         S::Sound,
         kAllOff,
         S::Absent,
         {},
         kAllOff,
         {{SettingKey::Maintenance, O::SystemFile},
          {SettingKey::Leave, O::SystemFile},
          {SettingKey::OrderForm, O::SystemFile},
          {SettingKey::OwnMenu, O::SystemFile}}},
        {"every right off in the user's file",
         S::Absent,
         {},
         S::Sound,
         kAllOff,
         kAllOff,
         {{SettingKey::Maintenance, O::UserFile},
          {SettingKey::Leave, O::UserFile},
          {SettingKey::OrderForm, O::UserFile},
          {SettingKey::OwnMenu, O::UserFile}}},
        {"a user cannot turn a right back on",
         S::Sound,
         {{SettingKey::Leave, 0}, {SettingKey::OrderForm, 0}},
         S::Sound,
         {{SettingKey::Leave, 1}, {SettingKey::OrderForm, 1}, {SettingKey::Maintenance, 1}},
         {{SettingKey::Leave, 0}, {SettingKey::OrderForm, 0}},
         {{SettingKey::Leave, O::SystemFile}, {SettingKey::OrderForm, O::SystemFile}}},
        {"the first file that turns it off is named",
         S::Sound,
         {{SettingKey::Leave, 0}},
         S::Sound,
         {{SettingKey::Leave, 0}},
         {{SettingKey::Leave, 0}},
         {{SettingKey::Leave, O::SystemFile}}},
        {"a faulty system file: rights but leave off, nothing else taken",
         S::Faulty,
         {{SettingKey::Position, 1}, {SettingKey::Leave, 0}},
         S::Sound,
         {{SettingKey::HelpHint, 1}, {SettingKey::Maintenance, 1}},
         {{SettingKey::HelpHint, 1},
          {SettingKey::Maintenance, 0},
          {SettingKey::OrderForm, 0},
          {SettingKey::OwnMenu, 0}},
         {{SettingKey::HelpHint, O::UserFile},
          {SettingKey::Maintenance, O::SystemFaults},
          {SettingKey::OrderForm, O::SystemFaults},
          {SettingKey::OwnMenu, O::SystemFaults}}},
        {"a faulty system file and the user giving up leave",
         S::Faulty,
         {},
         S::Sound,
         {{SettingKey::Leave, 0}},
         {{SettingKey::Leave, 0},
          {SettingKey::Maintenance, 0},
          {SettingKey::OrderForm, 0},
          {SettingKey::OwnMenu, 0}},
         {{SettingKey::Leave, O::UserFile},
          {SettingKey::Maintenance, O::SystemFaults},
          {SettingKey::OrderForm, O::SystemFaults},
          {SettingKey::OwnMenu, O::SystemFaults}}},
        {"a faulty user file counts for nothing",
         S::Sound,
         {{SettingKey::Pause, 1}},
         S::Faulty,
         {{SettingKey::Pause, 2}, {SettingKey::Leave, 0}},
         {{SettingKey::Pause, 1}},
         {{SettingKey::Pause, O::SystemFile}}},
        {"own_menu off turns maintenance off",
         S::Absent,
         {},
         S::Sound,
         {{SettingKey::OwnMenu, 0}},
         {{SettingKey::OwnMenu, 0}, {SettingKey::Maintenance, 0}},
         {{SettingKey::OwnMenu, O::UserFile}, {SettingKey::Maintenance, O::OwnMenuOff}}},
        {"maintenance off by itself is named so",
         S::Sound,
         {{SettingKey::OwnMenu, 0}, {SettingKey::Maintenance, 0}},
         S::Absent,
         {},
         {{SettingKey::OwnMenu, 0}, {SettingKey::Maintenance, 0}},
         {{SettingKey::OwnMenu, O::SystemFile}, {SettingKey::Maintenance, O::SystemFile}}},
    };
    for (const auto& c : cases) {
        // The values are passed even for a file marked Faulty, so the merge itself must ignore
        // them. The state decides, not whether values are there.
        const MergedSettings merged = merge_settings({c.system_state, values_of(c.system)},
                                                     {c.user_state, values_of(c.user)});
        // The expected settings start from the defaults and take only the listed changes.
        Settings expected;
        for (const auto& [key, value] : c.expected)
            set_setting_value(expected, key, value);
        // The loop runs over every known key, not just those a case lists, so a change that spills
        // over into another key is caught. A key added to the table of keys is covered without
        // touching the cases.
        for (const SettingKeyEntry& entry : setting_keys()) {
            const auto origin = c.origins.find(entry.key);
            EXPECT_EQ(setting_value(merged.settings, entry.key), setting_value(expected, entry.key))
                << c.what << ": " << entry.name;
            EXPECT_EQ(merged.origins[static_cast<size_t>(entry.key)],
                      origin == c.origins.end() ? O::Default : origin->second)
                << c.what << ": " << entry.name;
        }
    }
}

TEST(SettingsMerge, NoFileKeepsTheDefaultsOfTheStruct) {
    const Settings merged = merge_settings({}, {}).settings;
    const Settings defaults;
    for (const SettingKeyEntry& entry : setting_keys())
        EXPECT_EQ(setting_value(merged, entry.key), setting_value(defaults, entry.key))
            << entry.name;
    // An unset wait has no value at all, which keeps it apart from 0, a wait that a file may set.
    EXPECT_FALSE(merged.keys.escape_wait_ms.has_value());
}

class SettingsLoadTest : public ::testing::Test {
  protected:
    void put(const std::string& path, const std::string& text) {
        files.files[path] = std::vector<uint8_t>(text.begin(), text.end());
    }
    FakeFileStore files;
    // The system places are in order of search, and at most one of them is used. The user has a
    // single place.
    const SettingsPlaces places{{"/a/vantrelo/settings.toml", "/b/vantrelo/settings.toml"},
                                "/home/u/.config/vantrelo/settings.toml"};
};

// Three loads run on the same store, each building on the state the one before left: first place
// missing, first place unreadable, then no files at all.
TEST_F(SettingsLoadTest, TheSystemFileIsTheFirstPlaceThatIsNotMissing) {
    put(places.system[1], "[allow]\nleave = false\n");
    put(places.user, "[screen]\nhelp_hint = true\n");
    // Nothing is at the first place, so the search goes on to the second. Leave comes from that
    // file and the help hint from the user's, which shows that both reach the merge.
    SettingsLoad load = load_settings(files, places);
    EXPECT_EQ(load.system.path, places.system[1]);
    EXPECT_EQ(load.system.state, SettingsFileState::Sound);
    EXPECT_EQ(load.user.state, SettingsFileState::Sound);
    EXPECT_FALSE(load.merged.settings.allow.leave);
    EXPECT_TRUE(load.merged.settings.screen.help_hint);
    // Every read is bounded, just past the longest file.
    for (size_t limit : files.read_limits)
        EXPECT_EQ(limit, kMaxSettingsBytes + 1);

    // A place that cannot be searched stops the search: a file may be behind it.
    files.read_errors[places.system[0]] = "Permission denied";
    // The second place still holds leave = false, but it is no longer read: leave is on again
    // below. Maintenance is off because an unreadable system file counts as faulty, not as absent.
    load = load_settings(files, places);
    EXPECT_EQ(load.system.path, places.system[0]);
    EXPECT_EQ(load.system.state, SettingsFileState::Faulty);
    EXPECT_EQ(fault_lines(load.system.faults),
              std::vector<std::string>{"settings.toml: Permission denied"});
    EXPECT_FALSE(load.merged.settings.allow.maintenance);
    EXPECT_TRUE(load.merged.settings.allow.leave);

    // The errors must be cleared as well as the files, or the first place would still stop the
    // search as unreadable.
    files.files.clear();
    files.read_errors.clear();
    load = load_settings(files, places);
    // With no system file found there is no path to name, while the user's path is given even when
    // nothing is there.
    EXPECT_EQ(load.system.path, "");
    EXPECT_EQ(load.system.state, SettingsFileState::Absent);
    EXPECT_EQ(load.user.path, places.user);
    EXPECT_EQ(load.user.state, SettingsFileState::Absent);
}

TEST_F(SettingsLoadTest, AFileTooLongOrUnreadableIsFaultyWhole) {
    // The text has 22 + 65536 = 65558 bytes, but a read stops at 65537. The loader therefore knows
    // only that the file is longer than allowed, and its message gives no length, unlike that of
    // read_settings_text, which has the whole text.
    put(places.user, "[allow]\nleave = false\n" + std::string(kMaxSettingsBytes, '#'));
    SettingsLoad load = load_settings(files, places);
    EXPECT_EQ(load.user.state, SettingsFileState::Faulty);
    EXPECT_EQ(fault_lines(load.user.faults),
              std::vector<std::string>{
                  "settings.toml:1:1: the text is longer than the 65536 bytes of a settings file"});
    // The file starts with a complete leave = false, which must not count: a file that was cut off
    // is dropped whole, not used up to the cut.
    EXPECT_TRUE(load.merged.settings.allow.leave);

    // The error takes precedence over the long text still in the store. It concerns the file and
    // not a place in its text, so the message has no line and column.
    files.read_errors[places.user] = "Is a directory";
    load = load_settings(files, places);
    EXPECT_EQ(fault_lines(load.user.faults),
              std::vector<std::string>{"settings.toml: Is a directory"});
}

}  // namespace
