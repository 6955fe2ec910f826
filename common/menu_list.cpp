// The menu list model and its file: decoding, encoding, the load with its
// missing-file and read-error paths, and the save.
#include "common/menu_list.h"

#include <algorithm>
#include <cstring>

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

size_t menu_list_file_size(const MenuList& list) {
    size_t size = kColourBytes + 2;
    for (int p = 0; p < clamp_count(list.page_count, kMaxPages); ++p)
        size +=
            2 + kRecordBytes * static_cast<size_t>(clamp_count(list.entry_count[p], kMaxEntries));
    return size;
}

void decode_menu_list(const uint8_t* bytes, size_t size, MenuList& list) {
    std::memset(&list, 0, sizeof list);
    Reader in{bytes, size};
    int16_t* colours = &list.colours.screen_background;
    for (size_t i = 0; i < kColourBytes / 2; ++i)
        colours[i] = in.word();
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

std::vector<uint8_t> encode_menu_list(const MenuList& list) {
    std::vector<uint8_t> out;
    out.reserve(menu_list_file_size(list));
    const int16_t* colours = &list.colours.screen_background;
    for (size_t i = 0; i < kColourBytes / 2; ++i)
        put_word(out, colours[i]);
    int16_t pages = clamp_count(list.page_count, kMaxPages);
    put_word(out, pages);
    for (int p = 0; p < pages; ++p) {
        int16_t count = clamp_count(list.entry_count[p], kMaxEntries);
        put_word(out, count);
        for (int e = 0; e < count; ++e) {
            const auto* raw = reinterpret_cast<const uint8_t*>(&list.entries[p][e]);
            out.insert(out.end(), raw, raw + kRecordBytes);
        }
    }
    return out;
}

namespace {

// The shell cannot run without its file: it says so and sends the user to
// the maintenance program, over and over until the file opens.
void show_missing_file(Machine& machine, VideoState& video) {
    clear_console(video);
    put_text(video, 12, 32, "Cannot open MENULIST.DAT.", 0x07);
    put_text(video, 13, 32, "Press any key to continue.", 0x07);
    discard_typed_ahead(*machine.console);
    // The key is left waiting for the maintenance program.
    while (!key_waiting(*machine.console)) {
    }
    machine.dos->run_child(machine.kestravo_path.c_str(), {machine.kestravo_path});
}

}  // namespace

LoadResult load_menu_list(Machine& machine, VideoState& video, MenuList& list, LoadMode mode) {
    std::vector<uint8_t> bytes;
    for (;;) {
        ReadStatus status = machine.files->read_file(machine.menu_list_path, bytes);
        if (status == ReadStatus::CannotOpen) {
            if (mode == LoadMode::Maintenance) {
                std::memset(&list, 0, sizeof list);
                list.colours = kDefaultColours;
                return LoadResult::Missing;
            }
            show_missing_file(machine, video);
            continue;
        }
        if (status == ReadStatus::ReadError) {
            if (mode == LoadMode::Shell) {
                clear_console(video);
                put_text(video, 12, 33, "File read error.", 0x07);
                machine.process->exit_program(1);
            }
            // The maintenance program goes on with what could be read.
            machine.process->write_stdout("\nFile read error\n\n");
        }
        decode_menu_list(bytes.data(), bytes.size(), list);
        return LoadResult::Loaded;
    }
}

namespace {

// Shows why a save failed and waits for a key, so the message is seen
// before the dialog that saved goes on and clears the screen.
void show_save_failure(Machine& machine, VideoState& video, int column, const char* message) {
    clear_screen(video, 0x07);
    put_text(video, 12, column, message, 0x07);
    put_text(video, 13, 32, "Press any key to continue.", 0x07);
    discard_typed_ahead(*machine.console);
    read_key(*machine.console);
}

}  // namespace

void save_menu_list(Machine& machine, VideoState& video, const MenuList& list) {
    switch (machine.files->replace_file(machine.menu_list_path, encode_menu_list(list))) {
        case WriteStatus::Ok:
            break;
        case WriteStatus::CannotCreate:
            show_save_failure(machine, video, 32, "Cannot open file.");
            break;
        case WriteStatus::WriteFailed:
            show_save_failure(machine, video, 33, "File read error.");
            break;
    }
}
