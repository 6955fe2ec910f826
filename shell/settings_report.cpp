// The settings in force as a report, and the two command-line runs that
// read and check the settings files.
#include "shell/settings_report.h"

#include "common/toml_text.h"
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

// The comment after a key: where its value in force came from.
std::string origin_comment(const SettingsLoad& load, const SettingKeyEntry& entry) {
    const SettingOrigin& origin = load.merged.origins[static_cast<size_t>(entry.key)];
    switch (origin.source) {
        case SettingSource::Default:
            break;
        case SettingSource::File:
            return comment_text(load.files[origin.file].path);
        case SettingSource::FixedFileFailed: {
            const SettingsFileRead& file = load.files[origin.file];
            return (setting_value(load.merged.settings, entry.key) == 1 ? "on: " : "off: ") +
                   comment_text(file.path) +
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

// A list as TOML: ["/usr/bin/less", "/usr/bin/groff"].
std::string toml_array(const std::vector<std::string>& items) {
    std::string out = "[";
    for (size_t i = 0; i < items.size(); ++i)
        out += (i > 0 ? ", " : "") + toml_text_quoted(items[i]);
    return out + "]";
}

// The lines of a list key in force, each with the comment: one line, or
// for a table one line for each program (dotted keys, so that the table's
// later keys stay in it).
std::string list_lines(const SettingsLoad& load, const SettingKeyEntry& entry) {
    const SettingList list = setting_list(load.merged.settings, entry.key);
    const std::string name(entry.name);
    const std::string comment = "  # " + origin_comment(load, entry) + "\n";
    if (entry.type != SettingType::PathTable)
        return name + " = " + toml_array(list.items) + comment;
    if (list.table.empty())
        return name + " = {}" + comment;
    std::string lines;
    for (const ProgramHelpers& helpers : list.table)
        lines += name + "." + toml_text_quoted(helpers.program) + " = " +
                 toml_array(helpers.paths) + comment;
    return lines;
}

// Writes a warning about a path of one list, when there is one to make.
void warn_of_path(const std::string& file, const std::string& what, const std::string& path,
                  ConfinementList list, std::FILE* err) {
    if (const std::optional<std::string> warning = listed_path_warning(path, list))
        std::fprintf(err, "%s: warning: %s: %s: %s\n", shown_text(file).c_str(), what.c_str(),
                     shown_text(path).c_str(), warning->c_str());
}

// Writes the warnings about the paths of the lists that file gives.
void warn_of_listed_paths(const std::string& file, const ConfinementRules& rules, std::FILE* err) {
    for (const std::string& path : rules.may_run)
        warn_of_path(file, "may_run", path, ConfinementList::MayRun, err);
    for (const std::string& path : rules.unconfined)
        warn_of_path(file, "unconfined", path, ConfinementList::Unconfined, err);
    for (const ProgramHelpers& helpers : rules.helpers) {
        warn_of_path(file, "helpers", helpers.program, ConfinementList::HelpersProgram, err);
        for (const std::string& path : helpers.paths)
            warn_of_path(file, "helpers." + toml_text_quoted(helpers.program), path,
                         ConfinementList::Helpers, err);
    }
}

// Writes a warning for each key of the fixed file alone that another file
// sets, and counts for nothing there.
void warn_of_lists_elsewhere(const SettingsLoad& load, std::FILE* err) {
    for (const SettingsFileRead& file : load.files) {
        if (file.role == SettingsFileRole::Fixed || file.state != SettingsFileState::Sound)
            continue;
        for (const SettingKeyEntry& entry : setting_keys()) {
            if (entry.rule == SettingRule::FixedFileOnly && settings_file_sets(file, entry.key))
                std::fprintf(err,
                             "%s: warning: %s.%s is read from the fixed system file alone: "
                             "ignored here\n",
                             shown_text(file.path).c_str(), std::string(entry.table).c_str(),
                             std::string(entry.name).c_str());
        }
    }
}

// Writes every fault of the file on err; true when it has none.
bool report_faults(const SettingsFileRead& file, std::FILE* err) {
    for (const SettingsFault& fault : file.faults)
        std::fprintf(err, "%s\n", settings_fault_line(shown_text(file.path), fault).c_str());
    return !settings_file_failed(file);
}

}  // namespace

std::string settings_report(const SettingsLoad& load, const std::string& menu_list,
                            const ConfinementSupport& kernel) {
    std::string text;
    for (const SettingsFileRead& file : load.files)
        text += "# settings file " + comment_text(file.path) + ": " + state_word(file.state) + "\n";
    text += "# menu list in force: " + comment_text(menu_list) + "\n";
    text += "# Landlock ABI version of the kernel: " +
            (kernel.landlock_abi > 0 ? std::to_string(kernel.landlock_abi) : "none") + "\n";
    if (const std::optional<std::string> missing = confinement_missing(kernel);
        missing && load.merged.settings.programs.confinement.on)
        text += "# " + *missing + ": no program of the menu is started\n";
    text += "# The settings in force (parvelin --show-settings), each with where it came from.\n";
    std::string_view table;
    for (const SettingKeyEntry& entry : setting_keys()) {
        if (entry.table != table) {
            table = entry.table;
            text += "\n[" + std::string(table) + "]\n";
        }
        if (setting_type_is_list(entry.type)) {
            text += list_lines(load, entry);
            continue;
        }
        const std::optional<int> value = setting_value(load.merged.settings, entry.key);
        if (!value) {
            // Only the Esc wait may be unset: the terminal then chooses it.
            text += "# " + std::string(entry.name) +
                    " is set by no file: $ESCDELAY when it is 0 to 1000, else 25 (100 in a "
                    "remote session)\n";
            continue;
        }
        text += std::string(entry.name) + " = " + setting_value_text(entry.key, *value) + "  # " +
                origin_comment(load, entry) + "\n";
    }
    return text;
}

int show_settings(const SettingsLoad& load, const std::string& menu_list,
                  const ConfinementSupport& kernel, std::FILE* out, std::FILE* err) {
    bool sound = true;
    for (const SettingsFileRead& file : load.files)
        sound = report_faults(file, err) && sound;
    warn_of_lists_elsewhere(load, err);
    for (const SettingsFileRead& file : load.files) {
        if (file.role == SettingsFileRole::Fixed && file.state == SettingsFileState::Sound)
            warn_of_listed_paths(file.path, load.merged.settings.programs.confinement, err);
    }
    const std::string text = settings_report(load, menu_list, kernel);
    if (std::fputs(text.c_str(), out) < 0 || std::fflush(out) != 0 || std::ferror(out) != 0) {
        std::fprintf(err, "%s: cannot write to standard output\n", kProgram);
        return 1;
    }
    return sound ? 0 : 1;
}

int check_settings_file(FileStore& files, const std::string& file, std::FILE* err) {
    const SettingsFileRead read = read_settings_file(files, file);
    if (read.state == SettingsFileState::Absent) {
        std::fprintf(err, "%s: No such file or directory\n", shown_text(file).c_str());
        return 1;
    }
    if (!report_faults(read, err))
        return 1;
    SettingsFileRead as_fixed = read;
    as_fixed.role = SettingsFileRole::Fixed;
    warn_of_listed_paths(file, merge_settings({&as_fixed, 1}).settings.programs.confinement, err);
    return 0;
}
