// Kestravo's text commands: --export, --import and --check.
#include "maint/text_commands.h"

#include <algorithm>
#include <cstdio>
#include <new>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "common/menu_list.h"
#include "common/menu_list_load.h"
#include "common/menu_text.h"
#include "maint/path_warnings.h"
#include "platform/base/quoted_text.h"

namespace {

// The start of every line that is not a fault of the text.
constexpr std::string_view kProgram = "kestravo: ";

// Writes the menu list as text to the file, or to out without one. The
// file's folder must exist: an export makes none.
int export_text(Machine& machine, const std::string& file, std::ostream& out, std::ostream& err) {
    MenuList list{};
    const ReadResult read = read_menu_list_file(machine, list);
    if (read.status != ReadStatus::Ok) {
        err << kProgram << "cannot read the menu list " << shown_text(machine.menu_list_path)
            << ": " << read.reason << '\n';
        return 1;
    }
    const std::string text = export_menu_text(list);
    if (file.empty()) {
        out << text << std::flush;
        if (out)
            return 0;
        err << kProgram << "cannot write to standard output\n";
        return 1;
    }
    // Replaced whole, as the menu list is: a failed export leaves an older
    // one as it was.
    const WriteResult written =
        machine.files->replace_file(file, std::vector<uint8_t>(text.begin(), text.end()));
    if (written.status == WriteStatus::Ok)
        return 0;
    err << kProgram << "cannot write " << shown_text(file) << ": " << written.reason << '\n';
    return 1;
}

// Reads the text file and checks all of it: the list when it has no fault,
// else nothing, every fault said on err; and with a list, a warning on err
// for each path that names nothing here.
std::optional<MenuList> checked_text(Machine& machine, const std::string& file, std::ostream& err) {
    std::vector<uint8_t> bytes;
    const ReadResult read = machine.files->read_file(file, kMaxMenuTextBytes + 1, bytes);
    const std::string shown = shown_text(file);
    if (read.status != ReadStatus::Ok) {
        err << kProgram << "cannot read " << shown << ": " << read.reason << '\n';
        return std::nullopt;
    }
    if (bytes.size() > kMaxMenuTextBytes) {
        // Only so much is read: the text's length is not known.
        err << shown << ":1:1: the text is longer than the " << kMaxMenuTextBytes
            << " bytes of a menu text\n";
        return std::nullopt;
    }
    MenuTextImport imported = import_menu_text(
        std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()), shown);
    for (const std::string& fault : imported.faults)
        err << fault << '\n';
    // Paths that name nothing here are no fault of the text: a warning.
    for (const std::string& warning : path_warnings(*machine.dos, imported, shown))
        err << warning << '\n';
    return imported.list;
}

// Makes the text the menu list: checked whole, then saved under the lock.
// Warns when the file written is a system-wide menu of the search that other
// users cannot read: their Parvelin would end with a read error.
void warn_when_hidden_from_others(Machine& machine, std::ostream& err) {
    const std::string& target = machine.menu_list_save_path;
    const std::vector<std::string>& system = machine.menu_list_system;
    if (std::find(system.begin(), system.end(), target) == system.end())
        return;
    const std::optional<OthersBlocked> blocked = machine.files->kept_from_others(target);
    if (!blocked)
        return;
    char mode[8];
    std::snprintf(mode, sizeof mode, "%04o", blocked->mode);
    err << kProgram << "warning: other users cannot read the system menu " << shown_text(target);
    if (blocked->folder)
        err << ": the folder " << shown_text(blocked->path) << " (mode " << mode
            << ") does not let them search it\n";
    else
        err << " (mode " << mode << ")\n";
}

// Makes the text the menu list: checked whole, then saved under the lock;
// says on out whether the file was written or already held the list.
int import_text(Machine& machine, const std::string& file, std::ostream& out, std::ostream& err) {
    std::optional<MenuList> list = checked_text(machine, file, err);
    if (!list)
        return 1;
    const std::string target = shown_text(machine.menu_list_save_path);
    // A lock that cannot be made at all keeps no one out, as in the dialogs;
    // the save says then why it fails, if it does.
    const LockResult lock = machine.files->lock_file(machine.menu_list_save_path);
    if (lock.status == LockStatus::Busy) {
        err << kProgram << "the menu list " << target
            << " is being changed elsewhere (a Kestravo has it open); nothing was written\n";
        return 1;
    }
    if (lock.status == LockStatus::Refused) {
        err << kProgram << "cannot lock the menu list " << target << ": "
            << (lock.path.empty() ? "" : shown_text(lock.path) + ": ") << lock.reason
            << "; nothing was written\n";
        return 1;
    }
    const MenuListUpdate update = update_menu_list_file(machine, *list);
    if (update.result.status != WriteStatus::Ok) {
        err << kProgram << "cannot save the menu list " << target << ": " << update.result.reason
            << '\n';
        return 1;
    }
    out << target << (update.written ? ": written\n" : ": unchanged\n") << std::flush;
    warn_when_hidden_from_others(machine, err);
    return 0;
}

// Runs the command of the options.
int run_command(Machine& machine, const KestravoOptions& options, std::ostream& out,
                std::ostream& err) {
    switch (options.text_command) {
        case TextCommand::Export:
            return export_text(machine, options.text_file, out, err);
        case TextCommand::Import:
            return import_text(machine, options.text_file, out, err);
        case TextCommand::Check:
            return checked_text(machine, options.text_file, err) ? 0 : 1;
        case TextCommand::None:
            break;
    }
    return 1;
}

}  // namespace

int text_commands_run(Machine& machine, const KestravoOptions& options, std::ostream& out,
                      std::ostream& err) {
    try {
        return run_command(machine, options, out, err);
    } catch (const std::bad_alloc&) {
        // What the command held is given back by now; the message needs none.
        err << kProgram << "out of memory\n";
        return 1;
    }
}
