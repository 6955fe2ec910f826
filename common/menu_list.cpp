// The menu list model and its file: decoding, encoding, the load with its
// missing-file and read-error paths, and the save.
#include "common/menu_list.h"

#include <algorithm>
#include <cstring>
#include <optional>
#include <string>

#include "common/host_text.h"
#include "common/maintenance_program.h"

namespace {

constexpr size_t kColourBytes = sizeof(ColourWords);
constexpr size_t kRecordBytes = sizeof(MenuEntry);

MenuEntry make_blank_entry() {
    MenuEntry e;
    std::memset(&e, ' ', sizeof e);
    e.start_from = 'D';
    e.name[sizeof e.name - 1] = '\0';
    e.program_path[sizeof e.program_path - 1] = '\0';
    e.data_directory[sizeof e.data_directory - 1] = '\0';
    e.command_tail[sizeof e.command_tail - 1] = '\0';
    return e;
}

// Reads little-endian words and whole records from a byte buffer.
struct Reader {
    const uint8_t* bytes;
    size_t size;
    size_t pos = 0;

    bool has_word() const { return pos + 2 <= size; }
    // A word cut short by the end of the data reads as -1.
    int16_t word() {
        if (pos + 2 > size) {
            pos = size;
            return -1;
        }
        int16_t w = static_cast<int16_t>(bytes[pos] | (bytes[pos + 1] << 8));
        pos += 2;
        return w;
    }
    bool record(MenuEntry& e) {
        if (pos + kRecordBytes > size) {
            pos = size;
            return false;
        }
        std::memcpy(&e, bytes + pos, kRecordBytes);
        pos += kRecordBytes;
        return true;
    }
    void skip(size_t n) { pos = std::min(size, pos + n); }
};

void put_word(std::vector<uint8_t>& out, int16_t w) {
    out.push_back(static_cast<uint8_t>(w & 0xFF));
    out.push_back(static_cast<uint8_t>((static_cast<uint16_t>(w) >> 8) & 0xFF));
}

// Every text field ends in a NUL, so no text runs past its field.
void bound_texts(MenuEntry& e) {
    e.name[sizeof e.name - 1] = '\0';
    e.program_path[sizeof e.program_path - 1] = '\0';
    e.data_directory[sizeof e.data_directory - 1] = '\0';
    e.command_tail[sizeof e.command_tail - 1] = '\0';
}

int16_t clamp_count(int16_t n, int16_t max) {
    return std::clamp<int16_t>(n, 0, max);
}

}  // namespace

const MenuEntry blank_entry = make_blank_entry();

int pages_in_use(const MenuList& list) {
    return clamp_count(list.page_count, kMaxPages);
}

int entries_in_use(const MenuList& list, int page) {
    if (page < 0 || page >= kMaxPages)
        return 0;
    return clamp_count(list.entry_count[page], kMaxEntries);
}

size_t menu_list_file_size(const MenuList& list) {
    size_t size = kColourBytes + 2;
    for (int p = 0; p < pages_in_use(list); ++p)
        size += 2 + kRecordBytes * static_cast<size_t>(entries_in_use(list, p));
    return size;
}

void decode_menu_list(const uint8_t* bytes, size_t size, MenuList& list) {
    std::memset(&list, 0, sizeof list);
    Reader in{bytes, size};
    for (const ColourWordField& f : kColourWordFields)
        list.colours.*f.member = in.word();
    list.page_count = clamp_count(in.word(), kMaxPages);
    for (int p = 0; p < list.page_count; ++p) {
        if (!in.has_word()) {
            // The file ends before this page's count: the page is not there.
            list.page_count = static_cast<int16_t>(p);
            break;
        }
        int16_t stored = in.word();
        int16_t count = clamp_count(stored, kMaxEntries);
        int16_t read = 0;
        while (read < count && in.record(list.entries[p][read]))
            ++read;
        list.entry_count[p] = read;
        if (read < count) {
            // Cut short inside this page: keep the records read whole.
            list.page_count = static_cast<int16_t>(read > 0 ? p + 1 : p);
            break;
        }
        // Surplus records beyond five are skipped so the next page stays aligned.
        if (stored > kMaxEntries)
            in.skip(kRecordBytes * static_cast<size_t>(stored - kMaxEntries));
    }
    for (auto& page : list.entries)
        for (auto& e : page)
            bound_texts(e);
}

bool menu_list_file_is_whole(const uint8_t* bytes, size_t size) {
    Reader in{bytes, size, kColourBytes};
    const int16_t pages = in.word();
    if (pages < 0 || pages > kMaxPages)
        return false;
    size_t expected = kColourBytes + 2;
    for (int p = 0; p < pages; ++p) {
        in.pos = std::min(expected, size);
        const int16_t count = in.word();
        if (count < 0 || count > kMaxEntries)
            return false;
        expected += 2 + kRecordBytes * static_cast<size_t>(count);
    }
    return size == expected;
}

std::vector<uint8_t> encode_menu_list(const MenuList& list) {
    std::vector<uint8_t> out;
    out.reserve(menu_list_file_size(list));
    for (const ColourWordField& f : kColourWordFields)
        put_word(out, list.colours.*f.member);
    const int pages = pages_in_use(list);
    put_word(out, static_cast<int16_t>(pages));
    for (int p = 0; p < pages; ++p) {
        const int count = entries_in_use(list, p);
        put_word(out, static_cast<int16_t>(count));
        for (int e = 0; e < count; ++e) {
            const auto* raw = reinterpret_cast<const uint8_t*>(&list.entries[p][e]);
            out.insert(out.end(), raw, raw + kRecordBytes);
        }
    }
    return out;
}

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
// so the shell's next screen does not hide the message.
void end_with_read_error(Machine& machine, VideoState& video, const std::string& reason,
                         LoadMode mode) {
    clear_console(video);
    put_text(video, 12, 33, "File read error.", 0x07);
    put_path_and_reason(video, 13, machine.menu_list_path, reason);
    if (mode == LoadMode::Maintenance) {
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

// The shell cannot run without its file: it says so and, on a key, sends
// the user to the maintenance program; Esc ends the shell instead. When the
// maintenance program could not be started the last time, the message says
// why under it, and the next key tries again. Gives why this start failed.
std::optional<StartFailure> show_missing_file(Machine& machine, VideoState& video,
                                              const std::optional<StartFailure>& last_failure) {
    clear_console(video);
    put_text(video, 12, 32, "Cannot open MENULIST.DAT.", 0x07);
    put_text(video, 13, 32, "Press any key to continue.", 0x07);
    if (last_failure) {
        put_text(video, 15, 32, "Cannot start Kestravo.", 0x07);
        put_path_and_reason(video, 16, last_failure->path, last_failure->reason);
    }
    if (take_missing_file_key(*machine.console) == keys::Esc)
        leave_at_missing_file(machine, video);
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

LoadResult load_menu_list(Machine& machine, VideoState& video, MenuList& list, LoadMode mode) {
    std::optional<StartFailure> start_failure;
    for (;;) {
        const ReadResult result = read_menu_list_file(machine, list);
        if (result.status == ReadStatus::Missing && mode == LoadMode::Shell) {
            start_failure = show_missing_file(machine, video, start_failure);
            continue;
        }
        if (result.status == ReadStatus::Missing) {
            std::memset(&list, 0, sizeof list);
            list.colours = kDefaultColours;
            return LoadResult::Missing;
        }
        if (result.status == ReadStatus::ReadError)
            end_with_read_error(machine, video, result.reason, mode);
        return LoadResult::Loaded;
    }
}

namespace {

// Shows why a save failed and waits for a key, so the message is seen
// before the dialog that saved goes on and clears the screen. A reason
// given shows with the path on the row under the message.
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
