// Loading and saving the menu list for a program: the read and the write of
// the file, the load with its missing-file and read-error paths, and the
// save with its failure screens.
#include "common/menu_list_load.h"

#include <cstring>
#include <optional>
#include <string>

#include "common/audit_log.h"
#include "common/host_text.h"
#include "common/maintenance_program.h"

namespace {

// "PATH: REASON" centred on the row; a line too long for the screen keeps
// its end, where the file's name and the reason are.
void put_path_and_reason(VideoState& video, int row, const std::string& path,
                         const std::string& reason) {
    const std::string line = host_text_path_and_reason(path, reason, kScreenCols);
    put_text(video, row, (kScreenCols - static_cast<int>(line.size())) / 2, line.c_str(), 0x07);
}

// The file is there but cannot be read: ends the program before anything
// could be written over it. The maintenance program waits for a key first,
// so the shell's next screen does not hide the message, and so does a shell
// that waits (a login shell, after which the terminal would close).
void end_with_read_error(Machine& machine, VideoState& video, const std::string& reason,
                         bool wait) {
    clear_console(video);
    put_text(video, 12, 33, "File read error.", 0x07);
    put_path_and_reason(video, 13, machine.menu_list_path, reason);
    if (wait) {
        put_text(video, 14, 32, "Press any key to continue.", 0x07);
        discard_typed_ahead(*machine.console);
        read_key(*machine.console);
    }
    machine.process->exit_program(1);
}

// The key that the missing-file message waits for, typed after the message
// showed: taken here, so that neither the maintenance program nor the menu
// after it acts on it.
KeyCode take_missing_file_key(Console& console) {
    discard_typed_ahead(console);
    while (!key_waiting(console)) {
    }
    return read_key(console);
}

// Esc at the missing-file message: the user wants no menu. The shell ends
// as the menu's Esc ends it: the screen cleared, C:\ current on drive C,
// the cursor shown, status 1.
void leave_at_missing_file(Machine& machine, VideoState& video) {
    clear_console(video);
    machine.dos->change_directory("C:\\");
    bios_set_cursor_shape(*video.display, static_cast<uint8_t>(video.cursor_end_line - 1),
                          video.cursor_end_line);
    machine.process->exit_program(1);
}

// Draws the missing-file message, with why the maintenance program could
// not be started the last time, or that none may be.
void draw_missing_file(VideoState& video, const ShellLoadRules& rules,
                       const std::optional<StartFailure>& last_failure) {
    clear_console(video);
    put_text(video, 12, 32, "Cannot open MENULIST.DAT.", 0x07);
    put_text(video, 13, 32, "Press any key to continue.", 0x07);
    if (!rules.maintenance) {
        put_text(video, 15, 32, "No menu has been set up here.", 0x07);
    } else if (last_failure) {
        put_text(video, 15, 32, "Cannot start Kestravo.", 0x07);
        put_path_and_reason(video, 16, last_failure->path, last_failure->reason);
    }
    if (rules.cursor_on_message)
        show_cursor_at(video, 12, 32);
}

// The shell cannot run without its file: it says so and, on a key, sends
// the user to the maintenance program; Esc ends the shell instead. When the
// maintenance program could not be started the last time, the message says
// why under it, and the next key tries again. When the rules allow no
// maintenance program, a key only lets the file be read again (someone may
// have put one in place); when they allow no leaving, Esc does nothing.
// Gives why this start failed.
std::optional<StartFailure> show_missing_file(Machine& machine, VideoState& video,
                                              const ShellLoadRules& rules,
                                              const std::optional<StartFailure>& last_failure) {
    draw_missing_file(video, rules, last_failure);
    if (rules.over_message && rules.over_message())
        draw_missing_file(video, rules, last_failure);
    KeyCode key = take_missing_file_key(*machine.console);
    while (key == keys::Esc && !rules.leave)
        key = read_key(*machine.console);
    if (key == keys::Esc) {
        if (rules.on_leave)
            rules.on_leave();
        leave_at_missing_file(machine, video);
    }
    if (!rules.maintenance) {
        find_menu_list_again(machine);
        return std::nullopt;
    }
    if (maintenance_program_run(machine) == -1)
        return machine.dos->last_start_failure();
    return std::nullopt;
}

}  // namespace

ReadResult read_menu_list_file(Machine& machine, MenuList& list) {
    std::vector<uint8_t> bytes;
    const auto read = [&] {
        return machine.files->read_file(machine.menu_list_path, kMaxMenuListFileBytes + 1, bytes);
    };
    ReadResult result = read();
    // Cut short or run on: a save writing the file in place (one that could
    // not keep its owner otherwise) may be running, and is done in a moment.
    if (result.status == ReadStatus::Ok && !menu_list_file_is_whole(bytes.data(), bytes.size())) {
        machine.files->wait_for_writer();
        result = read();
    }
    if (result.status == ReadStatus::Ok)
        decode_menu_list(bytes.data(), bytes.size(), list);
    return result;
}

WriteResult write_menu_list_file(Machine& machine, const MenuList& list) {
    // A first save makes the folder (the user's own configuration folder).
    const WriteResult folder = machine.files->make_folder_of(machine.menu_list_save_path);
    if (folder.status != WriteStatus::Ok)
        return folder;
    return machine.files->replace_file(machine.menu_list_save_path, encode_menu_list(list));
}

LockResult lock_menu_list_file(Machine& machine) {
    const LockResult lock = machine.files->lock_file(machine.menu_list_save_path);
    if (lock.status == LockStatus::Held)
        machine.files->recover_file(machine.menu_list_save_path, kMaxMenuListFileBytes + 1);
    return lock;
}

bool menu_list_file_holds(Machine& machine, const MenuList& list) {
    std::vector<uint8_t> held;
    return machine.files->read_file(machine.menu_list_save_path, kMaxMenuListFileBytes + 1, held)
                   .status == ReadStatus::Ok &&
           held == encode_menu_list(list);
}

MenuListUpdate update_menu_list_file(Machine& machine, const MenuList& list) {
    if (menu_list_file_holds(machine, list))
        return {};
    return {true, write_menu_list_file(machine, list)};
}

LoadResult load_menu_list(Machine& machine, VideoState& video, MenuList& list, LoadMode mode,
                          const ShellLoadRules& rules) {
    std::optional<StartFailure> start_failure;
    for (;;) {
        const ReadResult result = read_menu_list_file(machine, list);
        if (result.status == ReadStatus::Missing && mode == LoadMode::Shell) {
            start_failure = show_missing_file(machine, video, rules, start_failure);
            continue;
        }
        if (result.status == ReadStatus::Missing) {
            std::memset(&list, 0, sizeof list);
            list.colours = kDefaultColours;
            return LoadResult::Missing;
        }
        if (result.status == ReadStatus::ReadError)
            end_with_read_error(machine, video, result.reason,
                                mode == LoadMode::Maintenance || rules.wait_at_read_error);
        return LoadResult::Loaded;
    }
}

namespace {

// Shows why a save failed and waits for a key, so the message is seen
// before the dialog that saved goes on and clears the screen.
void show_save_failure(Machine& machine, VideoState& video, int column, const char* message,
                       const std::string* reason = nullptr) {
    clear_screen(video, 0x07);
    put_text(video, 12, column, message, 0x07);
    if (reason != nullptr)
        put_path_and_reason(video, 13, machine.menu_list_save_path, *reason);
    put_text(video, reason != nullptr ? 14 : 13, 32, "Press any key to continue.", 0x07);
    discard_typed_ahead(*machine.console);
    read_key(*machine.console);
}

}  // namespace

void save_menu_list(Machine& machine, VideoState& video, const MenuList& list) {
    const WriteResult written = write_menu_list_file(machine, list);
    switch (written.status) {
        case WriteStatus::Ok:
            audit_saved(machine.audit, machine.menu_list_save_path);
            break;
        case WriteStatus::Refused:
            show_save_failure(machine, video, 32, "Cannot open file.", &written.reason);
            break;
        case WriteStatus::CannotCreate:
            show_save_failure(machine, video, 32, "Cannot open file.");
            break;
        case WriteStatus::WriteFailed:
            show_save_failure(machine, video, 33, "File read error.");
            break;
    }
}
