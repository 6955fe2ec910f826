// Kestravo's text commands: --export, --import and --check, reading and
// writing through stdio (the program has none of the C++ streams).
#include "maint/text_commands.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <new>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "common/audit_log.h"
#include "common/menu_list.h"
#include "common/menu_list_load.h"
#include "common/menu_text.h"
#include "maint/path_warnings.h"
#include "platform/base/quoted_text.h"

namespace {

// The start of every line that is not a fault of the text.
constexpr const char* kProgram = "kestravo: ";

// Writes the menu list as text to the file, or to out without one. The
// file's folder must exist: an export makes none.
int export_text(Machine& machine, const std::string& file, std::FILE* out, std::FILE* err) {
    MenuList list{};
    const ReadResult read = read_menu_list_file(machine, list);
    if (read.status != ReadStatus::Ok) {
        std::fprintf(err, "%scannot read the menu list %s: %s\n", kProgram,
                     shown_text(machine.menu_list_path).c_str(), read.reason.c_str());
        return 1;
    }
    const std::string text = export_menu_text(list);
    if (file.empty()) {
        const bool written =
            std::fwrite(text.data(), 1, text.size(), out) == text.size() && std::fflush(out) == 0;
        if (written && std::ferror(out) == 0)
            return 0;
        std::fprintf(err, "%scannot write to standard output\n", kProgram);
        return 1;
    }
    // Replaced whole, as the menu list is: a failed export leaves an older
    // one as it was.
    const WriteResult written =
        machine.files->replace_file(file, std::vector<uint8_t>(text.begin(), text.end()));
    if (written.status == WriteStatus::Ok)
        return 0;
    std::fprintf(err, "%scannot write %s: %s\n", kProgram, shown_text(file).c_str(),
                 written.reason.c_str());
    return 1;
}

// The FILE that names standard input.
constexpr std::string_view kStandardInput = "-";

// Lines said on one stream, written in blocks: a text of many thousand
// faults takes a few writes, not one for each line. The other stream is
// flushed before a block goes out, so a terminal that shows both keeps
// their order.
class LineBlocks {
  public:
    LineBlocks(std::FILE* to, std::FILE* other) : to_(to), other_(other) {
        pending_.reserve(kBlockBytes);
    }
    LineBlocks(const LineBlocks&) = delete;
    LineBlocks& operator=(const LineBlocks&) = delete;
    ~LineBlocks() { flush(); }

    // Adds the line and its line end.
    void add(std::string_view line) {
        if (pending_.size() + line.size() + 1 > kBlockBytes)
            flush();
        if (line.size() + 1 > kBlockBytes) {
            write(line);
            write("\n");
            return;
        }
        pending_.append(line);
        pending_ += '\n';
    }

    // Writes what the block holds.
    void flush() {
        write(pending_);
        pending_.clear();
    }

  private:
    // The size of a pipe's buffer.
    static constexpr size_t kBlockBytes = 64 * 1024;

    void write(std::string_view text) {
        if (text.empty())
            return;
        std::fflush(other_);
        std::fwrite(text.data(), 1, text.size(), to_);
        std::fflush(to_);
    }

    std::FILE* to_;
    std::FILE* other_;
    std::string pending_;
};

// Reads all of standard input, at most max_bytes of it, as a file is read.
ReadResult read_standard_input(std::FILE* in, size_t max_bytes, std::vector<uint8_t>& bytes) {
    constexpr size_t kChunk = 64 * 1024;
    while (bytes.size() < max_bytes) {
        const size_t had = bytes.size();
        bytes.resize(std::min(max_bytes, had + kChunk));
        const size_t got = std::fread(bytes.data() + had, 1, bytes.size() - had, in);
        bytes.resize(had + got);
        if (got == 0)
            break;
    }
    if (std::ferror(in))
        return {ReadStatus::ReadError, std::strerror(errno)};
    return {};
}

// Reads the text file and checks all of it: the list when it has no fault,
// else nothing, every fault said on err; and with a list, a warning on err
// for each path that names nothing here, the bare program names found on
// the search path made host paths.
std::optional<MenuList> checked_text(Machine& machine, const std::string& file, std::FILE* in,
                                     std::FILE* out, std::FILE* err) {
    std::vector<uint8_t> bytes;
    const bool standard_input = file == kStandardInput;
    const ReadResult read = standard_input
                                ? read_standard_input(in, kMaxMenuTextBytes + 1, bytes)
                                : machine.files->read_file(file, kMaxMenuTextBytes + 1, bytes);
    const std::string shown = shown_text(file);
    if (read.status != ReadStatus::Ok) {
        std::fprintf(err, "%scannot read %s: %s\n", kProgram,
                     standard_input ? "standard input" : shown.c_str(), read.reason.c_str());
        return std::nullopt;
    }
    if (bytes.size() > kMaxMenuTextBytes) {
        // Only so much is read: the text's length is not known.
        std::fprintf(err, "%s:1:1: the text is longer than the %zu bytes of a menu text\n",
                     shown.c_str(), kMaxMenuTextBytes);
        return std::nullopt;
    }
    MenuTextImport imported = import_menu_text(
        std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()), shown);
    LineBlocks lines(err, out);
    for (const std::string& fault : imported.faults)
        lines.add(fault);
    // Paths that name nothing here are no fault of the text: a warning.
    for (const std::string& warning : path_warnings(*machine.dos, imported, shown))
        lines.add(warning);
    return imported.list;
}

// Warns when the file written is a system-wide menu of the search that other
// users cannot read: their Parvelin would end with a read error.
void warn_when_hidden_from_others(Machine& machine, std::FILE* err) {
    const std::string& target = machine.menu_list_save_path;
    const std::vector<std::string>& system = machine.menu_list_system;
    if (std::find(system.begin(), system.end(), target) == system.end())
        return;
    const std::optional<OthersBlocked> blocked = machine.files->kept_from_others(target);
    if (!blocked)
        return;
    if (blocked->folder)
        std::fprintf(err,
                     "%swarning: other users cannot read the system menu %s: the folder %s (mode "
                     "%04o) does not let them search it\n",
                     kProgram, shown_text(target).c_str(), shown_text(blocked->path).c_str(),
                     blocked->mode);
    else
        std::fprintf(err, "%swarning: other users cannot read the system menu %s (mode %04o)\n",
                     kProgram, shown_text(target).c_str(), blocked->mode);
}

// Makes the text the menu list: checked whole, then saved under the lock;
// says on out whether the file was written or already held the list. A dry
// run says whether it would be written, and neither locks nor writes
// anything, nor makes a folder.
int import_text(Machine& machine, const KestravoOptions& options, std::FILE* in, std::FILE* out,
                std::FILE* err) {
    std::optional<MenuList> list = checked_text(machine, options.text_file, in, out, err);
    if (!list)
        return 1;
    const std::string target = shown_text(machine.menu_list_save_path);
    if (options.dry_run) {
        std::fprintf(out, "%s: %s\n", target.c_str(),
                     menu_list_file_holds(machine, *list) ? "unchanged" : "would write");
        std::fflush(out);
        return 0;
    }
    // A lock that cannot be made at all keeps no one out, as in the dialogs;
    // the save says then why it fails, if it does.
    const LockResult lock = lock_menu_list_file(machine);
    if (lock.status == LockStatus::Busy) {
        std::fprintf(err,
                     "%sthe menu list %s is being changed elsewhere (a Kestravo has it open); "
                     "nothing was written\n",
                     kProgram, target.c_str());
        return 1;
    }
    if (lock.status == LockStatus::Refused) {
        std::fprintf(err, "%scannot lock the menu list %s: %s%s; nothing was written\n", kProgram,
                     target.c_str(),
                     lock.path.empty() ? "" : (shown_text(lock.path) + ": ").c_str(),
                     lock.reason.c_str());
        return 1;
    }
    const MenuListUpdate update = update_menu_list_file(machine, *list);
    if (update.result.status != WriteStatus::Ok) {
        std::fprintf(err, "%scannot save the menu list %s: %s\n", kProgram, target.c_str(),
                     update.result.reason.c_str());
        return 1;
    }
    audit_import(machine.audit, machine.menu_list_save_path, update.written);
    std::fprintf(out, "%s: %s\n", target.c_str(), update.written ? "written" : "unchanged");
    std::fflush(out);
    warn_when_hidden_from_others(machine, err);
    return 0;
}

// Runs the command of the options.
int run_command(Machine& machine, const KestravoOptions& options, std::FILE* in, std::FILE* out,
                std::FILE* err) {
    switch (options.text_command) {
        case TextCommand::Export:
            return export_text(machine, options.text_file, out, err);
        case TextCommand::Import:
            return import_text(machine, options, in, out, err);
        case TextCommand::Check:
            return checked_text(machine, options.text_file, in, out, err) ? 0 : 1;
        case TextCommand::None:
            break;
    }
    return 1;
}

}  // namespace

int text_commands_run(Machine& machine, const KestravoOptions& options, std::FILE* in,
                      std::FILE* out, std::FILE* err) {
    try {
        return run_command(machine, options, in, out, err);
    } catch (const std::bad_alloc&) {
        // What the command held is given back by now; the message needs none.
        std::fprintf(err, "%sout of memory\n", kProgram);
        return 1;
    }
}
