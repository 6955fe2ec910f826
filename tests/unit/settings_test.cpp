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
    // Value-initialised, so a key that the map leaves out keeps its empty element. The merge cases
    // rely on that being different from a written 0: a file that says nothing of leave must not
    // count as one that turns it off.
    SettingValues values{};
    // The enum's number is the index into the array, the same indexing that the tests use for
    // lists and for origins.
    for (const auto& [key, value] : set)
        values[static_cast<size_t>(key)] = value;
    return values;
}

// Every fault as the text form reports it, for the file settings.toml.
std::vector<std::string> fault_lines(const std::vector<SettingsFault>& faults) {
    // The order of the faults is kept, so a comparison with the result also checks the order in
    // which they are reported. The file name is fixed here because the faults carry a place but
    // the name is passed in separately.
    std::vector<std::string> lines;
    for (const SettingsFault& fault : faults)
        lines.push_back(settings_fault_line("settings.toml", fault));
    return lines;
}

// Reads one long text that sets scalar keys and lists together, then a table of short texts for
// what the long one cannot show: the other value of a key, dotted and inline spellings, and empty
// input. The faults are checked before the contents, since a fault would explain a value that is
// absent.
TEST(SettingsText, EveryKeyAndItsValues) {
    // The numbers sit on their upper bounds, 1440 and 1000, so the test also shows that the bounds
    // themselves are accepted; 1441 and 1001 are refused in the fault table. Strings appear in
    // both TOML quotings, and the literals join into one text, so each line needs its own \n.
    const SettingsText all = read_settings_text(
        "[screen]\nposition = \"centre\"\ncursor_on_selection = true\nhelp_hint = true\n"
        "clock = \"24-hour\"\nlogout_after_minutes = 1440\n"
        "[programs]\npause = \"on-failure\"\nclear_screen = true\nconfine = true\n"
        "may_run = ['/usr/bin/less']\n"
        "unconfined = ['/usr/bin/passwd', \"/usr/bin/chfn\"]\nenvironment = ['EDITOR', '_X1']\n"
        "[programs.helpers]\n'/usr/bin/man' = ['/usr/bin/groff', '/usr/bin/troff']\n"
        "'/usr/bin/top' = []\n"
        "[allow]\nmaintenance = false\nleave = false\norder_form = false\nown_menu = false\n"
        "[keys]\nescape_wait_ms = 1000\n"
        "[log]\naudit = true\nfacility = \"local7\"\n");
    // On failure the fault lines are printed, which shows at once what the reader objected to and
    // where.
    EXPECT_TRUE(all.faults.empty()) << testing::PrintToString(fault_lines(all.faults));
    // Built from empty lists and compared as a whole, so a list stored under the wrong key fails
    // the test as surely as a missing one.
    SettingLists lists{};
    lists[static_cast<size_t>(SettingKey::MayRun)] = SettingList{{"/usr/bin/less"}};
    lists[static_cast<size_t>(SettingKey::Unconfined)] =
        SettingList{{"/usr/bin/passwd", "/usr/bin/chfn"}};
    lists[static_cast<size_t>(SettingKey::Environment)] = SettingList{{"EDITOR", "_X1"}};
    // Helpers is the key that fills the second member, a table from a program's path to its
    // helpers, and leaves the plain list empty. '/usr/bin/top' = [] must stay as an entry with no
    // helpers; it is not dropped.
    lists[static_cast<size_t>(SettingKey::Helpers)] = SettingList{
        {}, {{"/usr/bin/man", {"/usr/bin/groff", "/usr/bin/troff"}}, {"/usr/bin/top", {}}}};
    EXPECT_EQ(all.lists, lists);
    // Choices and booleans are stored as small integers. A choice takes its place in the list of
    // permitted words, counted from 0: facility runs authpriv 0, auth 1, user 2, local0 3 and so
    // on, which makes local7 10. The list keys have no number here, since they are compared
    // through the lists above.
    EXPECT_EQ(all.values, values_of({{SettingKey::Position, 1},
                                     {SettingKey::CursorOnSelection, 1},
                                     {SettingKey::HelpHint, 1},
                                     {SettingKey::Clock, 1},
                                     {SettingKey::LogoutAfterMinutes, 1440},
                                     {SettingKey::Pause, 1},
                                     {SettingKey::ClearScreen, 1},
                                     {SettingKey::Confine, 1},
                                     {SettingKey::Maintenance, 0},
                                     {SettingKey::Leave, 0},
                                     {SettingKey::OrderForm, 0},
                                     {SettingKey::OwnMenu, 0},
                                     {SettingKey::EscapeWaitMs, 1000},
                                     {SettingKey::Audit, 1},
                                     {SettingKey::Facility, 10}}));

    // Each case names just the keys that its text sets. Writing a default or a 0 still counts as
    // setting the key, while an empty table such as [screen] sets nothing. Empty lists and helpers
    // = {} are accepted without a fault and leave no number among the values.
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
        {"[screen]\nclock = '12-hour'\n[programs]\nclear_screen = false\n",
         {{SettingKey::Clock, 0}, {SettingKey::ClearScreen, 0}}},
        {"[screen]\nlogout_after_minutes = 0\n[log]\nfacility = 'authpriv'\naudit = false\n",
         {{SettingKey::LogoutAfterMinutes, 0}, {SettingKey::Facility, 0}, {SettingKey::Audit, 0}}},
        // The other spelling of "centre".
        {"[screen]\nposition = \"center\"\n", {{SettingKey::Position, 1}}},
        {"[programs]\nconfine = false\nmay_run = []\nhelpers = {}\n", {{SettingKey::Confine, 0}}},
    };
    // The text itself serves as the label of a failing case. Comparing the full array also catches
    // a key that was set although the text never mentioned it.
    for (const auto& c : cases) {
        const SettingsText read = read_settings_text(c.text);
        EXPECT_TRUE(read.faults.empty()) << c.text;
        EXPECT_EQ(read.values, values_of(c.set)) << c.text;
    }
}

// Compares the complete list of fault lines for each text, so an additional, missing or misplaced
// fault fails as well. Lines and columns count from 1. A wrong value is reported where the value
// starts, an unknown key where the key starts: in [screen.more] the name "more" is at column 9.
// One fault does not end the check of the keys, but a syntax error is reported alone.
TEST(SettingsText, FaultsWithTheirPlaces) {
    // Builds a table header of 70 nested names, the first here and 69 from the loop. The k-th "a"
    // stands in column 2k, so the 64th is in column 128 and the dot that leads to the 65th in
    // column 129, which is the place the fault must give.
    std::string deep_key = "[a";
    for (int i = 1; i < 70; ++i)
        deep_key += ".a";
    deep_key += "]\n";
    // To add a case, work out the column from the text as the parser sees it, after C++ has
    // resolved the escapes. In "position = " the key takes columns 1 to 8 and the equals sign
    // column 10, so a value would start in column 12. Columns count characters, not bytes: the é
    // of leavé is column 5.
    const struct {
        const char* what;
        std::string text;
        // The expected lines in the order of the text, by line and then by column, whatever order
        // the parser hands the keys over in.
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
         "[screen]\nposition = \"Centre\"\nclock = \"24h\"\n[programs]\npause = \"Never\"\n"
         "clear_screen = \"yes\"\n",
         {"settings.toml:2:12: position must be \"top-left\" or \"centre\", not \"Centre\"",
          "settings.toml:3:9: clock must be \"12-hour\" or \"24-hour\", not \"24h\"",
          "settings.toml:5:9: pause must be \"never\", \"on-failure\" or \"always\", not "
          "\"Never\"",
          "settings.toml:6:16: clear_screen must be true or false, not a string"}},
        {"numbers outside their bounds",
         "[keys]\nescape_wait_ms = 1001\n[screen]\nlogout_after_minutes = 1441\n",
         {"settings.toml:2:18: escape_wait_ms is 1001, outside 0..1000",
          "settings.toml:4:24: logout_after_minutes is 1441, outside 0..1440"}},
        {"the log's keys",
         "[log]\naudit = 'yes'\nfacility = 'local8'\n",
         {"settings.toml:2:9: audit must be true or false, not a string",
          "settings.toml:3:12: facility must be \"authpriv\", \"auth\", \"user\", \"local0\", "
          "\"local1\", \"local2\", \"local3\", \"local4\", \"local5\", \"local6\" or "
          "\"local7\", not \"local8\""}},
        {"negative",
         "keys.escape_wait_ms = -1\n",
         {"settings.toml:1:23: escape_wait_ms is -1, outside 0..1000"}},
        {"in the order of the text",
         "[allow]\nown_menu = 0\n[screen]\nhelp = 1\n[allow.x]\n",
         {"settings.toml:2:12: own_menu must be true or false, not an integer",
          "settings.toml:4:1: unknown key \"help\" in [screen]",
          "settings.toml:5:8: unknown key \"x\" in [allow]"}},
        // The parser gives an inline table's keys in their sorted order.
        {"two on one line, by column",
         "screen = { position = 1, help_hint = 2 }\n",
         {"settings.toml:1:23: position must be a string, not an integer",
          "settings.toml:1:38: help_hint must be true or false, not an integer"}},
        {"a key quoted and escaped",
         "[allow]\n\"a\\nb\" = 1\n",
         {"settings.toml:2:1: unknown key \"a\\nb\" in [allow]"}},
        // The guard in front of the parser holds here as for the menu text.
        {"nested past the guard's limit",
         deep_key,
         {"settings.toml:1:129: nested more than 64 deep"}},
        {"lists of the wrong type",
         "[programs]\nmay_run = '/usr/bin/less'\nunconfined = [1, '/bin/x', true]\n"
         "environment = {}\nhelpers = ['/usr/bin/man']\n",
         {"settings.toml:2:11: may_run must be an array of strings, not a string",
          "settings.toml:3:15: unconfined must hold strings, not an integer",
          "settings.toml:3:28: unconfined must hold strings, not a boolean",
          "settings.toml:4:15: environment must be an array of strings, not a table",
          "settings.toml:5:11: helpers must be a table ([programs.helpers]), not an array"}},
        {"paths that are not absolute, names that are not names",
         "[programs]\nmay_run = ['less', '', '/ok']\nenvironment = ['A=B', '1X', 'OK']\n",
         {"settings.toml:2:12: may_run must hold absolute paths, not \"less\"",
          "settings.toml:2:20: may_run must hold absolute paths, not \"\"",
          "settings.toml:3:16: environment must hold variable names, not \"A=B\"",
          "settings.toml:3:23: environment must hold variable names, not \"1X\""}},
        {"helpers: a program's relative path, a helper's, a value of the wrong type",
         "[programs.helpers]\nman = ['/usr/bin/groff']\n'/usr/bin/top' = ['kill']\n"
         "'/usr/bin/vi' = '/bin/sh'\n",
         {"settings.toml:2:1: helpers must name programs by absolute paths, not \"man\"",
          "settings.toml:3:19: helpers.\"/usr/bin/top\" must hold absolute paths, not \"kill\"",
          "settings.toml:4:17: helpers.\"/usr/bin/vi\" must be an array of strings, not a string"}},
        {"too long",
         std::string(kMaxSettingsBytes + 1, '#'),
         {"settings.toml:1:1: the text is 65537 bytes long, more than the 65536 of a settings "
          "file"}},
    };
    // The description in the what member is printed instead of the text, which for the last case
    // would be 65537 characters long.
    for (const auto& c : cases)
        EXPECT_EQ(fault_lines(read_settings_text(c.text).faults), c.faults) << c.what;
}

// A file of the merge with the keys it sets.
SettingsFileRead file_of(SettingsFileRole role, SettingsFileState state, const Values& set = {}) {
    // The path stays empty because the merge names a file by its place in the list, not by its
    // path. The keys default to none, which suits absent and unreadable files; a faulty file may
    // still be given keys, to prove that the merge ignores them.
    return {role, "", state, values_of(set), {}};
}

// Checks the value of a key and its origin side by side. Ordinary keys take the last sound file
// that sets them. Rights can be turned off by a file but not back on by a later one, confinement
// and the audit log work the other way round, the logout takes the smallest number other than 0,
// and the facility counts from the fixed file alone.
TEST(SettingsMerge, TheRulesOverATable) {
    using S = SettingsFileState;
    using R = SettingsFileRole;
    // No file is named in this origin: maintenance goes off as a consequence of own_menu being
    // off. It applies when no file turned maintenance off itself; otherwise that file is named.
    const SettingOrigin kOwnMenuOff = {SettingSource::OwnMenuOff};
    // A value from the file at this place of the reading order.
    auto from = [](size_t file) { return SettingOrigin{SettingSource::File, file}; };
    // The origin of a key that was forced because the fixed file was faulty or unreadable, as
    // opposed to a value that was read from it.
    auto failed = [](size_t file) { return SettingOrigin{SettingSource::FixedFileFailed, file}; };
    // The four rights under [allow]. The map serves both as the contents of a file and as the
    // expected result, which works because 0 is not the default of a right.
    const Values kAllOff = {{SettingKey::Maintenance, 0},
                            {SettingKey::Leave, 0},
                            {SettingKey::OrderForm, 0},
                            {SettingKey::OwnMenu, 0}};
    // Gives the four rights the same origin. Only the keys of kAllOff are used, the values play no
    // part.
    auto all_off_from = [&](const SettingOrigin& origin) {
        std::map<SettingKey, SettingOrigin> origins;
        for (const auto& [key, value] : kAllOff)
            origins[key] = origin;
        return origins;
    };
    // The outcome when the fixed file fails and a later file also gives up leave: the four rights
    // are off, and confinement and the audit log are forced on. The failure by itself leaves leave
    // alone, so that users can still get out.
    Values kAllOffConfined = kAllOff;
    kAllOffConfined[SettingKey::Confine] = 1;
    kAllOffConfined[SettingKey::Audit] = 1;
    const Values kRightsButLeaveOff = {
        {SettingKey::Maintenance, 0}, {SettingKey::OrderForm, 0}, {SettingKey::OwnMenu, 0}};
    // Expected values and origins are separate because a key can be set by a file and still end at
    // its default. In the case of each file over the earlier ones, position goes from 1 in file 0
    // to 0 in file 1: it is missing from the expected values, yet its origin is file 1.
    const struct {
        const char* what;
        // Absent files take up a place too. With the fixed file and the first XDG place missing
        // and the second XDG place sound, a value from the latter has origin 2, so dropping absent
        // entries would shift the origins.
        std::vector<SettingsFileRead> files;          // in reading order
        // A key left out here is not ignored: the loop below requires it to have its default.
        Values expected;                              // the keys whose value is not the default
        // Likewise, a key left out must have the Default origin. A file that merely confirms a
        // default is named nonetheless, as with confinement written off in two files, where the
        // first of them is the origin.
        std::map<SettingKey, SettingOrigin> origins;  // the keys whose origin is not Default
    } cases[] = {
        {"no files", {}, {}, {}},
        {"missing files", {file_of(R::Fixed, S::Absent), file_of(R::User, S::Absent)}, {}, {}},
        {"each file over the ones read before it, key by key",
         {file_of(R::Fixed, S::Sound,
                  {{SettingKey::Position, 1},
                   {SettingKey::HelpHint, 1},
                   {SettingKey::Clock, 1},
                   {SettingKey::Pause, 1},
                   {SettingKey::ClearScreen, 1},
                   {SettingKey::EscapeWaitMs, 200}}),
          file_of(
              R::Xdg, S::Sound,
              {{SettingKey::Position, 0}, {SettingKey::Pause, 2}, {SettingKey::EscapeWaitMs, 300}}),
          file_of(R::User, S::Sound,
                  {{SettingKey::ClearScreen, 0}, {SettingKey::EscapeWaitMs, 40}})},
         {{SettingKey::HelpHint, 1},
          {SettingKey::Clock, 1},
          {SettingKey::Pause, 2},
          {SettingKey::EscapeWaitMs, 40}},
         {{SettingKey::Position, from(1)},
          {SettingKey::HelpHint, from(0)},
          {SettingKey::Clock, from(0)},
          {SettingKey::Pause, from(1)},
          {SettingKey::ClearScreen, from(2)},
          {SettingKey::EscapeWaitMs, from(2)}}},
        {"every right off in the fixed file",
         {file_of(R::Fixed, S::Sound, kAllOff), file_of(R::User, S::Absent)},
         kAllOff,
         all_off_from(from(0))},
        {"every right off in the XDG file",
         {file_of(R::Fixed, S::Absent), file_of(R::Xdg, S::Sound, kAllOff)},
         kAllOff,
         all_off_from(from(1))},
        {"every right off in the user's file",
         {file_of(R::Fixed, S::Absent), file_of(R::User, S::Sound, kAllOff)},
         kAllOff,
         all_off_from(from(1))},
        {"no later file turns a right back on; one that is on names its first file",
         {file_of(R::Fixed, S::Sound, {{SettingKey::Leave, 0}, {SettingKey::OrderForm, 0}}),
          file_of(R::Xdg, S::Sound, {{SettingKey::Leave, 1}, {SettingKey::OwnMenu, 1}}),
          file_of(R::User, S::Sound,
                  {{SettingKey::OrderForm, 1},
                   {SettingKey::Maintenance, 1},
                   {SettingKey::OwnMenu, 1}})},
         {{SettingKey::Leave, 0}, {SettingKey::OrderForm, 0}},
         {{SettingKey::Leave, from(0)},
          {SettingKey::OrderForm, from(0)},
          {SettingKey::Maintenance, from(2)},
          {SettingKey::OwnMenu, from(1)}}},
        {"the first file that turns a right off is named",
         {file_of(R::Fixed, S::Sound, {{SettingKey::Leave, 1}}),
          file_of(R::Xdg, S::Sound, {{SettingKey::Leave, 0}}),
          file_of(R::User, S::Sound, {{SettingKey::Leave, 0}})},
         {{SettingKey::Leave, 0}},
         {{SettingKey::Leave, from(1)}}},
        {"a missing XDG place counts in the places, not in the values",
         {file_of(R::Fixed, S::Absent), file_of(R::Xdg, S::Absent),
          file_of(R::Xdg, S::Sound, {{SettingKey::Leave, 0}}), file_of(R::User, S::Absent)},
         {{SettingKey::Leave, 0}},
         {{SettingKey::Leave, from(2)}}},
        {"a faulty fixed file: rights but leave off, confinement and the log on, nothing of it "
         "taken",
         {file_of(R::Fixed, S::Faulty, {{SettingKey::Position, 1}, {SettingKey::Leave, 0}}),
          file_of(R::User, S::Sound,
                  {{SettingKey::HelpHint, 1},
                   {SettingKey::Maintenance, 1},
                   {SettingKey::Confine, 0},
                   {SettingKey::Audit, 0}})},
         {{SettingKey::HelpHint, 1},
          {SettingKey::Maintenance, 0},
          {SettingKey::OrderForm, 0},
          {SettingKey::OwnMenu, 0},
          {SettingKey::Confine, 1},
          {SettingKey::Audit, 1}},
         {{SettingKey::HelpHint, from(1)},
          {SettingKey::Maintenance, failed(0)},
          {SettingKey::OrderForm, failed(0)},
          {SettingKey::OwnMenu, failed(0)},
          {SettingKey::Confine, failed(0)},
          {SettingKey::Audit, failed(0)}}},
        {"an unreadable fixed file, and a later file giving up leave",
         {file_of(R::Fixed, S::Unreadable), file_of(R::Xdg, S::Absent),
          file_of(R::User, S::Sound, {{SettingKey::Leave, 0}})},
         kAllOffConfined,
         {{SettingKey::Leave, from(2)},
          {SettingKey::Maintenance, failed(0)},
          {SettingKey::OrderForm, failed(0)},
          {SettingKey::OwnMenu, failed(0)},
          {SettingKey::Confine, failed(0)},
          {SettingKey::Audit, failed(0)}}},
        {"confinement on in any file, and no later file turns it off",
         {file_of(R::Fixed, S::Sound, {{SettingKey::Confine, 0}}),
          file_of(R::Xdg, S::Sound, {{SettingKey::Confine, 1}}),
          file_of(R::User, S::Sound, {{SettingKey::Confine, 0}})},
         {{SettingKey::Confine, 1}},
         {{SettingKey::Confine, from(1)}}},
        {"the user's own file may confine the user's programs",
         {file_of(R::Fixed, S::Absent), file_of(R::User, S::Sound, {{SettingKey::Confine, 1}})},
         {{SettingKey::Confine, 1}},
         {{SettingKey::Confine, from(1)}}},
        {"confinement off in every file that sets it: the first file is named",
         {file_of(R::Fixed, S::Sound, {{SettingKey::Confine, 0}}),
          file_of(R::User, S::Sound, {{SettingKey::Confine, 0}})},
         {},
         {{SettingKey::Confine, from(0)}}},
        {"the audit log on in any file, off in none; the first file that turns it on is named",
         {file_of(R::Fixed, S::Sound, {{SettingKey::Audit, 0}}),
          file_of(R::Xdg, S::Sound, {{SettingKey::Audit, 1}}),
          file_of(R::User, S::Sound, {{SettingKey::Audit, 0}})},
         {{SettingKey::Audit, 1}},
         {{SettingKey::Audit, from(1)}}},
        {"the smallest logout other than 0 wins, whichever file sets it",
         {file_of(R::Fixed, S::Sound, {{SettingKey::LogoutAfterMinutes, 30}}),
          file_of(R::Xdg, S::Sound, {{SettingKey::LogoutAfterMinutes, 0}}),
          file_of(R::User, S::Sound, {{SettingKey::LogoutAfterMinutes, 10}})},
         {{SettingKey::LogoutAfterMinutes, 10}},
         {{SettingKey::LogoutAfterMinutes, from(2)}}},
        {"a user's longer logout, or 0, changes nothing",
         {file_of(R::Fixed, S::Sound, {{SettingKey::LogoutAfterMinutes, 30}}),
          file_of(R::Xdg, S::Sound, {{SettingKey::LogoutAfterMinutes, 60}}),
          file_of(R::User, S::Sound, {{SettingKey::LogoutAfterMinutes, 0}})},
         {{SettingKey::LogoutAfterMinutes, 30}},
         {{SettingKey::LogoutAfterMinutes, from(0)}}},
        {"a logout the fixed file leaves off, set by the user",
         {file_of(R::Fixed, S::Sound, {{SettingKey::LogoutAfterMinutes, 0}}),
          file_of(R::User, S::Sound, {{SettingKey::LogoutAfterMinutes, 5}})},
         {{SettingKey::LogoutAfterMinutes, 5}},
         {{SettingKey::LogoutAfterMinutes, from(1)}}},
        {"the facility from the fixed file alone",
         {file_of(R::Fixed, S::Sound, {{SettingKey::Facility, 6}}),
          file_of(R::Xdg, S::Sound, {{SettingKey::Facility, 2}}),
          file_of(R::User, S::Sound, {{SettingKey::Facility, 3}})},
         {{SettingKey::Facility, 6}},
         {{SettingKey::Facility, from(0)}}},
        {"a facility of another file counts for nothing",
         {file_of(R::Fixed, S::Absent), file_of(R::Xdg, S::Sound, {{SettingKey::Facility, 2}}),
          file_of(R::User, S::Sound, {{SettingKey::Facility, 3}})},
         {},
         {}},
        {"a faulty XDG file counts for nothing and turns no right off",
         {file_of(R::Fixed, S::Sound, {{SettingKey::Pause, 1}}),
          file_of(R::Xdg, S::Faulty, {{SettingKey::Pause, 2}, {SettingKey::Leave, 0}}),
          file_of(R::User, S::Absent)},
         {{SettingKey::Pause, 1}},
         {{SettingKey::Pause, from(0)}}},
        {"a faulty user file counts for nothing",
         {file_of(R::Fixed, S::Sound, {{SettingKey::Pause, 1}}),
          file_of(R::User, S::Faulty, {{SettingKey::Pause, 2}, {SettingKey::Leave, 0}})},
         {{SettingKey::Pause, 1}},
         {{SettingKey::Pause, from(0)}}},
        {"own_menu off turns maintenance off",
         {file_of(R::Fixed, S::Absent), file_of(R::User, S::Sound, {{SettingKey::OwnMenu, 0}})},
         {{SettingKey::OwnMenu, 0}, {SettingKey::Maintenance, 0}},
         {{SettingKey::OwnMenu, from(1)}, {SettingKey::Maintenance, kOwnMenuOff}}},
        {"maintenance off by itself is named so",
         {file_of(R::Fixed, S::Sound, {{SettingKey::OwnMenu, 0}, {SettingKey::Maintenance, 0}})},
         {{SettingKey::OwnMenu, 0}, {SettingKey::Maintenance, 0}},
         {{SettingKey::OwnMenu, from(0)}, {SettingKey::Maintenance, from(0)}}},
    };
    // Runs over the full table of keys for each case, so a rule that spills over to an unrelated
    // key is noticed even though the case does not mention that key.
    for (const auto& c : cases) {
        const MergedSettings merged = merge_settings(c.files);
        // Starts from the struct's own defaults and lays the expected differences over them, so
        // the cases need no change when the default of a key they do not touch changes.
        Settings expected;
        for (const auto& [key, value] : c.expected)
            set_setting_value(expected, key, value);
        // Walking the key table means that a key added to it later is checked here without further
        // work.
        for (const SettingKeyEntry& entry : setting_keys()) {
            const auto origin = c.origins.find(entry.key);
            EXPECT_EQ(setting_value(merged.settings, entry.key), setting_value(expected, entry.key))
                << c.what << ": " << entry.name;
            // A default-constructed origin stands for a key that no file decided.
            const SettingOrigin want = origin == c.origins.end() ? SettingOrigin{} : origin->second;
            const SettingOrigin got = merged.origins[static_cast<size_t>(entry.key)];
            // Compared with == inside EXPECT_TRUE, and the message spells out the source and the
            // file, as a bare true or false would not tell which file was credited.
            EXPECT_TRUE(got == want) << c.what << ": " << entry.name << " from source "
                                     << static_cast<int>(got.source) << " file " << got.file;
        }
    }
}

// A file of the merge with the lists it sets, by key.
SettingsFileRead file_with_lists(SettingsFileRole role, SettingsFileState state,
                                 const std::map<SettingKey, SettingList>& set) {
    // The scalar values are left empty, so the confinement rules in these cases come from the
    // lists and the state of the file, not from a confine key.
    SettingsFileRead file{role, "", state, {}, {}};
    for (const auto& [key, list] : set)
        file.lists[static_cast<size_t>(key)] = list;
    return file;
}

// A list lets programs run, escape confinement or receive variables, so a file under the user's
// control must not add to it. The cases compare the whole rules struct, which also covers lists
// that a case does not name.
TEST(SettingsMerge, TheListsThatWidenConfinementComeFromTheFixedFileAlone) {
    using S = SettingsFileState;
    using R = SettingsFileRole;
    // The same path as expected from the merge in three of the cases' files; it differs from the
    // user's list below, so a mixture of the two would be visible.
    const SettingList fixed_may_run{{"/usr/bin/less"}};
    const SettingList helpers{{}, {{"/usr/bin/man", {"/usr/bin/groff"}}}};
    const SettingList own{{"/bin/sh"}};
    // Fills the four list keys at once, so a leak through any one of them shows up as a difference
    // from the expected rules.
    const std::map<SettingKey, SettingList> all_own = {
        {SettingKey::MayRun, own},
        {SettingKey::Unconfined, own},
        {SettingKey::Environment, {{"LD_PRELOAD"}}},
        {SettingKey::Helpers, {{}, {{"/bin/sh", {"/bin/sh"}}}}}};
    const struct {
        const char* what;
        std::vector<SettingsFileRead> files;
        // Members that are not named keep their defaults, so the comparison also asserts that the
        // other lists are empty and that confinement is off, except in the last case, where the
        // faulty fixed file turns it on.
        ConfinementRules expected;
        // Empty means the Default origin. That holds for the faulty fixed file as well: its
        // may_run list is dropped and not credited to the failure, unlike the confine key in the
        // table above.
        std::optional<size_t> origin;  // of may_run
    } cases[] = {
        {"the fixed file's lists",
         {file_with_lists(R::Fixed, S::Sound,
                          {{SettingKey::MayRun, fixed_may_run}, {SettingKey::Helpers, helpers}}),
          file_with_lists(R::User, S::Absent, {})},
         {.may_run = {"/usr/bin/less"}, .helpers = helpers.table},
         0},
        {"the XDG and the user's files widen nothing",
         {file_with_lists(R::Fixed, S::Sound, {{SettingKey::MayRun, fixed_may_run}}),
          file_with_lists(R::Xdg, S::Sound, all_own), file_with_lists(R::User, S::Sound, all_own)},
         {.may_run = {"/usr/bin/less"}},
         0},
        {"without a fixed file, no lists",
         {file_with_lists(R::Fixed, S::Absent, {}), file_with_lists(R::User, S::Sound, all_own)},
         {},
         std::nullopt},
        {"a faulty fixed file gives no lists and confines",
         {file_with_lists(R::Fixed, S::Faulty, {{SettingKey::MayRun, fixed_may_run}})},
         {.on = true},
         std::nullopt},
    };
    // The rules are checked as one value, the origin for may_run as the representative of the
    // lists.
    for (const auto& c : cases) {
        const MergedSettings merged = merge_settings(c.files);
        EXPECT_EQ(merged.settings.programs.confinement, c.expected) << c.what;
        const SettingOrigin origin = merged.origins[static_cast<size_t>(SettingKey::MayRun)];
        EXPECT_TRUE(origin ==
                    (c.origin ? SettingOrigin{SettingSource::File, *c.origin} : SettingOrigin{}))
            << c.what;
    }
}

// Guards against the defaults being kept in two places: whatever the merge starts from must agree
// with a Settings built without any file.
TEST(SettingsMerge, NoFileKeepsTheDefaultsOfTheStruct) {
    const Settings merged = merge_settings({}).settings;
    const Settings defaults;
    for (const SettingKeyEntry& entry : setting_keys())
        EXPECT_EQ(setting_value(merged, entry.key), setting_value(defaults, entry.key))
            << entry.name;
    // The escape wait is optional in the struct, so having no setting is a state of its own,
    // distinct from a wait of 0.
    EXPECT_FALSE(merged.keys.escape_wait_ms.has_value());
}

// Holds a fake store and a fixed set of places. Each test gets a fresh fixture, but within a test
// the store keeps its contents between loads, so the later steps build on the files and errors set
// up earlier.
class SettingsLoadTest : public ::testing::Test {
  protected:
    // Replaces the contents at that path. It does not remove an error set for the same path, and
    // such an error takes precedence over the contents when the file is read.
    void put(const std::string& path, const std::string& text) {
        files.files[path] = std::vector<uint8_t>(text.begin(), text.end());
    }
    // The path, role and state of each file looked for, in order.
    std::vector<std::string> looked_for(const SettingsLoad& load) {
        // One string per file, such as "/fixed/settings.toml 0 1" for a sound fixed file. Joining
        // the three parts lets one comparison cover which places were tried, in which order and
        // with what result.
        std::vector<std::string> out;
        for (const SettingsFileRead& file : load.files)
            out.push_back(file.path + " " + std::to_string(static_cast<int>(file.role)) + " " +
                          std::to_string(static_cast<int>(file.state)));
        return out;
    }
    // The tests change its maps directly: files holds contents by path, read_errors the message a
    // read fails with, and read_limits collects the byte limits that the loader asked for.
    FakeFileStore files;
    // Two XDG places are needed to show both that the search goes on past a missing file and that
    // it stops at one that cannot be read.
    const SettingsPlaces places{"/fixed/settings.toml",
                                {"/a/vantrelo/settings.toml", "/b/vantrelo/settings.toml"},
                                "/home/u/.config/vantrelo/settings.toml"};
};

// Loads four times from one store that changes in between: sound files, then an XDG place that
// fails, then a failing fixed file on top of that, and finally nothing at all.
TEST_F(SettingsLoadTest, TheFixedFileTheFirstXdgPlaceNotMissingAndTheUsersInThatOrder) {
    // Roles: 0 fixed, 1 XDG, 2 user; states: 0 missing, 1 sound, 2 faulty, 3 unreadable.
    put(places.fixed, "[screen]\nposition = 'centre'\n");
    // The file is in the second XDG place only, so the first must be reported as missing and the
    // search must continue.
    put(places.xdg[1], "[allow]\nleave = false\n");
    put(places.user, "[screen]\nhelp_hint = true\n");
    SettingsLoad load = load_settings(files, places);
    // The missing first place stays in the list with state 0, which keeps the places in line with
    // the origins that the merge reports.
    EXPECT_EQ(looked_for(load),
              (std::vector<std::string>{"/fixed/settings.toml 0 1", "/a/vantrelo/settings.toml 1 0",
                                        "/b/vantrelo/settings.toml 1 1",
                                        "/home/u/.config/vantrelo/settings.toml 2 1"}));
    // One setting from each of the three files, to show that the contents reach the merge and not
    // just the states.
    EXPECT_EQ(load.merged.settings.screen.position, ScreenPosition::Centre);
    EXPECT_FALSE(load.merged.settings.allow.leave);
    EXPECT_TRUE(load.merged.settings.screen.help_hint);
    // Every read is bounded, just past the longest file.
    for (size_t limit : files.read_limits)
        EXPECT_EQ(limit, kMaxSettingsBytes + 1);

    // An XDG place that cannot be searched stops the search: a file may be
    // behind it. It turns no right off: the user may set those places.
    files.read_errors[places.xdg[0]] = "Permission denied";
    load = load_settings(files, places);
    // The second XDG place is gone from the list although its file still exists, and the user's
    // file is read all the same.
    EXPECT_EQ(looked_for(load),
              (std::vector<std::string>{"/fixed/settings.toml 0 1", "/a/vantrelo/settings.toml 1 3",
                                        "/home/u/.config/vantrelo/settings.toml 2 1"}));
    // A read error concerns no position in the text, so its line has the file name and the message
    // without line and column.
    EXPECT_EQ(fault_lines(load.files[1].faults),
              std::vector<std::string>{"settings.toml: Permission denied"});
    EXPECT_TRUE(load.merged.settings.allow.maintenance);

    // A fixed file that cannot be read turns every right but leave off.
    files.read_errors[places.fixed] = "Permission denied";
    load = load_settings(files, places);
    EXPECT_EQ(load.files[0].state, SettingsFileState::Unreadable);
    EXPECT_FALSE(load.merged.settings.allow.maintenance);
    EXPECT_FALSE(load.merged.settings.allow.order_form);
    // Leave is on for two reasons: a failed fixed file spares it, and the file in the second XDG
    // place that turned it off in the first load is still out of reach behind the error of the
    // first place.
    EXPECT_TRUE(load.merged.settings.allow.leave);

    // Both maps have to be emptied, since an error left behind would make its file unreadable
    // instead of missing.
    files.files.clear();
    files.read_errors.clear();
    load = load_settings(files, places);
    // With nothing found, both XDG places are tried and listed, as a missing file does not end the
    // search.
    EXPECT_EQ(looked_for(load),
              (std::vector<std::string>{"/fixed/settings.toml 0 0", "/a/vantrelo/settings.toml 1 0",
                                        "/b/vantrelo/settings.toml 1 0",
                                        "/home/u/.config/vantrelo/settings.toml 2 0"}));
}

TEST_F(SettingsLoadTest, AFileTooLongIsFaultyWholeAndAFolderUnreadable) {
    // The two lines take 22 bytes, which with the filling makes 65558, more than the 65537 a read
    // asks for. The beginning is sound TOML on purpose: were the cut text parsed, leave would be
    // turned off.
    put(places.user, "[allow]\nleave = false\n" + std::string(kMaxSettingsBytes, '#'));
    SettingsLoad load = load_settings(files, places);
    // The user's file is read last, hence back().
    EXPECT_EQ(load.files.back().state, SettingsFileState::Faulty);
    // The message says "longer than" and gives no length, because the bounded read never learns
    // the real one. The reader of texts, given the full string, can state it.
    EXPECT_EQ(fault_lines(load.files.back().faults),
              std::vector<std::string>{
                  "settings.toml:1:1: the text is longer than the 65536 bytes of a settings file"});
    // Nothing of the file counts, not even the sound lines before the limit.
    EXPECT_TRUE(load.merged.settings.allow.leave);

    // The long text is still stored under this path; the error wins over it, so the state changes
    // from faulty to unreadable.
    files.read_errors[places.user] = "Is a directory";
    load = load_settings(files, places);
    EXPECT_EQ(load.files.back().state, SettingsFileState::Unreadable);
    EXPECT_EQ(fault_lines(load.files.back().faults),
              std::vector<std::string>{"settings.toml: Is a directory"});
}

}  // namespace
