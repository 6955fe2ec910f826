// libFuzzer target for the settings reader: any bytes as a settings file
// must give either faults, each one well-formed line that names its place,
// or values within each key's type and bounds and lists of what their keys
// hold; and the report of the
// settings that file puts in force, in each place of the reading order and
// as a faulty fixed file, must read back as a sound file with the same
// values.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "common/settings_file.h"
#include "common/settings_load.h"
#include "common/settings_merge.h"
#include "shell/settings_report.h"
#include "tests/fuzz/fault_lines.h"

namespace {

// Checks that every value read lies within its key's type and bounds.
void check_values(const SettingValues& values) {
    for (const SettingKeyEntry& entry : setting_keys()) {
        const std::optional<int> value = values[static_cast<size_t>(entry.key)];
        if (!value)
            continue;
        switch (entry.type) {
            case SettingType::Boolean:
                check(*value == 0 || *value == 1, "a boolean neither 0 nor 1");
                break;
            case SettingType::Choice:
                check(*value >= 0 && static_cast<size_t>(*value) < entry.words.size(),
                      "a choice outside its words");
                break;
            case SettingType::Number:
                check(*value >= entry.min && *value <= entry.max, "a number outside its bounds");
                break;
            case SettingType::PathList:
            case SettingType::NameList:
            case SettingType::PathTable:
                check(false, "a number for a list");
                break;
        }
    }
}

// Checks that every list read belongs to a list key and holds what its type says.
void check_lists(const SettingLists& lists) {
    auto absolute = [](const std::string& path) { return !path.empty() && path[0] == '/'; };
    for (const SettingKeyEntry& entry : setting_keys()) {
        const std::optional<SettingList>& list = lists[static_cast<size_t>(entry.key)];
        if (!list)
            continue;
        check(setting_type_is_list(entry.type), "a list for a key that takes none");
        for (const std::string& item : list->items)
            check(entry.type == SettingType::NameList
                      ? !item.empty() && item.find('=') == std::string::npos
                      : absolute(item),
                  "a list item of the wrong kind", item);
        for (const ProgramHelpers& helpers : list->table) {
            check(absolute(helpers.program), "a helpers program that is no absolute path");
            for (const std::string& path : helpers.paths)
                check(absolute(path), "a helper that is no absolute path", path);
        }
    }
}

// The report of the load reads back as a sound file giving the settings in force.
void check_report(const SettingsLoad& load) {
    const std::string report =
        settings_report(load, "/x/vantrelo/MENULIST.DAT", ConfinementSupport{11, true});
    const SettingsText back = read_settings_text(report);
    check(back.faults.empty(), "the report does not read back", report);
    // Read back as the fixed file, which every key counts in.
    const SettingsFileRead again_file = {
        SettingsFileRole::Fixed, "", SettingsFileState::Sound, back.values, {}, back.lists};
    const Settings again = merge_settings({&again_file, 1}).settings;
    for (const SettingKeyEntry& entry : setting_keys())
        check(setting_value(again, entry.key) == setting_value(load.merged.settings, entry.key) &&
                  setting_list(again, entry.key) == setting_list(load.merged.settings, entry.key),
              "the report reads back as other settings", report);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    // The input is copied to a buffer of its exact size, so any read past its
    // end is caught by the address sanitizer.
    const std::vector<char> bytes(data, data + size);
    const std::string_view input(bytes.data(), bytes.size());

    const SettingsText read = read_settings_text(input);
    for (const SettingsFault& fault : read.faults) {
        const std::string line = settings_fault_line(kFuzzFile, fault);
        check(well_formed(line), "a fault line that is not FILE:LINE:COLUMN: message", line);
    }
    check_values(read.values);
    check_lists(read.lists);
    if (!read.faults.empty()) {
        SettingsLoad load;
        load.files = {{SettingsFileRole::Fixed, "/etc/xdg/vantrelo/settings.toml",
                       SettingsFileState::Faulty, read.values, read.faults, read.lists}};
        load.merged = merge_settings(load.files);
        check(
            !load.merged.settings.allow.maintenance && !load.merged.settings.allow.order_form &&
                !load.merged.settings.allow.own_menu && load.merged.settings.allow.leave &&
                load.merged.settings.programs.confinement == ConfinementRules{.on = true},
            "a faulty fixed file did not close the rights but leave, or left programs unconfined");
        check_report(load);
        return 0;
    }
    // The file in each place of the reading order, after a sound one that
    // sets nothing.
    for (SettingsFileRole role :
         {SettingsFileRole::Fixed, SettingsFileRole::Xdg, SettingsFileRole::User}) {
        SettingsLoad load;
        load.files = {
            {SettingsFileRole::Fixed, "/etc/xdg/vantrelo/settings.toml", SettingsFileState::Sound},
            {role,
             "/x/vantrelo/settings.toml",
             SettingsFileState::Sound,
             read.values,
             {},
             read.lists}};
        load.merged = merge_settings(load.files);
        check_report(load);
    }
    return 0;
}
