// Kestravo's text commands: --export, --import and --check.
#include "maint/text_commands.h"

#include <string>
#include <string_view>
#include <vector>

#include "common/menu_list.h"
#include "common/menu_list_load.h"
#include "common/menu_text.h"

namespace {

// The start of every line that is not a fault of the text.
constexpr std::string_view kProgram = "kestravo: ";

// Writes the menu list as text to the file, or to out without one.
int export_text(Machine& machine, const std::string& file, std::ostream& out, std::ostream& err) {
    MenuList list{};
    const ReadResult read = read_menu_list_file(machine, list);
    if (read.status != ReadStatus::Ok) {
        err << kProgram << "cannot read the menu list " << machine.menu_list_path << ": "
            << read.reason << '\n';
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
    err << kProgram << "cannot write " << file << ": " << written.reason << '\n';
    return 1;
}

// Reads the text file and checks all of it: the list when it has no fault,
// else nothing, every fault said on err.
std::optional<MenuList> checked_text(Machine& machine, const std::string& file, std::ostream& err) {
    std::vector<uint8_t> bytes;
    const ReadResult read = machine.files->read_file(file, kMaxMenuTextBytes + 1, bytes);
    if (read.status != ReadStatus::Ok) {
        err << kProgram << "cannot read " << file << ": " << read.reason << '\n';
        return std::nullopt;
    }
    if (bytes.size() > kMaxMenuTextBytes) {
        // Only so much is read: the text's length is not known.
        err << file << ":1:1: the text is longer than the " << kMaxMenuTextBytes
            << " bytes of a menu text\n";
        return std::nullopt;
    }
    MenuTextImport imported = import_menu_text(
        std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()), file);
    for (const std::string& fault : imported.faults)
        err << fault << '\n';
    return imported.list;
}

// Makes the text the menu list: checked whole, then saved under the lock.
int import_text(Machine& machine, const std::string& file, std::ostream& err) {
    std::optional<MenuList> list = checked_text(machine, file, err);
    if (!list)
        return 1;
    const std::string& target = machine.menu_list_save_path;
    // A lock that cannot be made at all keeps no one out, as in the dialogs;
    // the save says then why it fails, if it does.
    if (machine.files->lock_file(target).status == LockStatus::Busy) {
        err << kProgram << "the menu list " << target
            << " is being changed elsewhere (a Kestravo has it open); nothing was written\n";
        return 1;
    }
    const WriteResult written = write_menu_list_file(machine, *list);
    if (written.status == WriteStatus::Ok)
        return 0;
    err << kProgram << "cannot save the menu list " << target << ": " << written.reason << '\n';
    return 1;
}

}  // namespace

int text_commands_run(Machine& machine, const KestravoOptions& options, std::ostream& out,
                      std::ostream& err) {
    switch (options.text_command) {
        case TextCommand::Export:
            return export_text(machine, options.text_file, out, err);
        case TextCommand::Import:
            return import_text(machine, options.text_file, err);
        case TextCommand::Check:
            return checked_text(machine, options.text_file, err) ? 0 : 1;
        case TextCommand::None:
            break;
    }
    return 1;
}
