// The settings in force as a report, and the two command-line runs that
// read and check the settings files.
#include "shell/settings_report.h"

#include <algorithm>
#include <vector>

#include "common/utf8_decode.h"
#include "platform/base/quoted_text.h"
#include "platform/base/utf8.h"

namespace {

constexpr const char* kProgram = "parvelin";

// A path in a comment: control characters, which would end the comment or
// act on a terminal, shown as '?'; bytes that are no UTF-8 as U+FFFD, so the
// report stays TOML.
std::string comment_text(const std::string& path) {
    std::string out;
    for (char32_t c : decode_utf8(path))
        append_utf8(out, c < 0x20 || (c >= 0x7F && c <= 0x9F) ? U'?' : c);
    return out;
}

// The comment after a key of the value: where the value came from.
std::string origin_comment(const SettingsLoad& load, const SettingOrigin& origin, int value) {
    switch (origin.source) {
        case SettingSource::Default:
            break;
        case SettingSource::File:
            return comment_text(load.files[origin.file].path);
        case SettingSource::FixedFileFailed: {
            const SettingsFileRead& file = load.files[origin.file];
            return (value != 0 ? "on: " : "off: ") + comment_text(file.path) +
                   (file.state == SettingsFileState::Unreadable ? " cannot be read"
                                                                : " has faults");
        }
        case SettingSource::OwnMenuOff:
            return "off: own_menu is off";
    }
    return "default";
}

// The word for a file's state in the report's first lines.
const char* state_word(SettingsFileState state) {
    switch (state) {
        case SettingsFileState::Absent:
            return "missing";
        case SettingsFileState::Sound:
            return "read";
        case SettingsFileState::Faulty:
            return "faulty";
        case SettingsFileState::Unreadable:
            return "unreadable";
    }
    return "";
}

// Writes every fault and warning of the file on err, in the order of the
// text; true when it has no fault.
bool report_faults(const SettingsFileRead& file, std::FILE* err) {
    std::vector<SettingsFault> said = file.faults;
    said.insert(said.end(), file.warnings.begin(), file.warnings.end());
    std::stable_sort(said.begin(), said.end(), settings_fault_before);
    for (const SettingsFault& fault : said)
        std::fprintf(err, "%s\n", settings_fault_line(shown_text(file.path), fault).c_str());
    return !settings_file_failed(file);
}

}  // namespace

std::string settings_report(const SettingsLoad& load, const std::string& menu_list) {
    std::string text;
    for (const SettingsFileRead& file : load.files)
        text += "# settings file " + comment_text(file.path) + ": " + state_word(file.state) + "\n";
    text += "# menu list in force: " + comment_text(menu_list) + "\n";
    text += "# The settings in force (parvelin --show-settings), each with where it came from.\n";
    std::string_view table;
    for (const SettingKeyEntry& entry : setting_keys()) {
        if (entry.table != table) {
            table = entry.table;
            text += "\n[" + std::string(table) + "]\n";
        }
        const size_t index = static_cast<size_t>(entry.key);
        const std::optional<int> value = setting_value(load.merged.settings, entry.key);
        if (!value) {
            // Only the Esc wait may be unset: the terminal then chooses it.
            text += "# " + std::string(entry.name) +
                    " is set by no file: $ESCDELAY when it is 0 to 1000, else 25 (100 in a "
                    "remote session)\n";
            continue;
        }
        text += std::string(entry.name) + " = " + setting_value_text(entry.key, *value) + "  # " +
                origin_comment(load, load.merged.origins[index], *value) + "\n";
    }
    return text;
}

int show_settings(const SettingsLoad& load, const std::string& menu_list, std::FILE* out,
                  std::FILE* err) {
    bool sound = true;
    for (const SettingsFileRead& file : load.files)
        sound = report_faults(file, err) && sound;
    const std::string text = settings_report(load, menu_list);
    if (std::fputs(text.c_str(), out) < 0 || std::fflush(out) != 0 || std::ferror(out) != 0) {
        std::fprintf(err, "%s: cannot write to standard output\n", kProgram);
        return 1;
    }
    return sound ? 0 : 1;
}

int check_settings_file(FileStore& files, const std::string& file, SettingsFileRole role,
                        std::FILE* err) {
    const SettingsFileRead read = read_settings_file(files, file, role);
    if (read.state == SettingsFileState::Absent) {
        std::fprintf(err, "%s: No such file or directory\n", shown_text(file).c_str());
        return 1;
    }
    return report_faults(read, err) ? 0 : 1;
}
