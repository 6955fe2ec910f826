// libFuzzer target for the settings reader: any bytes as a settings file
// must give either faults, each one well-formed line that names its place,
// or values within each key's type and bounds; and the report of the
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
        }
    }
}

// The report of the load reads back as a sound fixed file (the one file whose
// every key counts) giving the settings in force.
void check_report(const SettingsLoad& load) {
    const std::string report = settings_report(load, "/x/vantrelo/MENULIST.DAT");
    const SettingsText back = read_settings_text(report);
    check(back.faults.empty(), "the report does not read back", report);
    const SettingsFileRead again_file = {
        SettingsFileRole::Fixed, "", SettingsFileState::Sound, back.values, {}};
    const Settings again = merge_settings({&again_file, 1}).settings;
    for (const SettingKeyEntry& entry : setting_keys())
        check(setting_value(again, entry.key) == setting_value(load.merged.settings, entry.key),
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
    if (!read.faults.empty()) {
        SettingsLoad load;
        load.files = {{SettingsFileRole::Fixed, "/etc/xdg/vantrelo/settings.toml",
                       SettingsFileState::Faulty, read.values, read.faults}};
        load.merged = merge_settings(load.files);
        check(!load.merged.settings.allow.maintenance && !load.merged.settings.allow.order_form &&
                  !load.merged.settings.allow.own_menu && load.merged.settings.allow.leave,
              "a faulty fixed file did not close the rights but leave");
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
            {role, "/x/vantrelo/settings.toml", SettingsFileState::Sound, read.values}};
        load.merged = merge_settings(load.files);
        check_report(load);
    }
    return 0;
}
