// The menu list model and the codec of its file: decoding and encoding.
#include "common/menu_list.h"

#include <algorithm>
#include <cstring>

namespace {

// Turns the bytes of a menu list file into a MenuList and back: colour words, a page count, then
// for each page an entry count and its records. Decoding clamps the counts and keeps what a short
// file holds whole, while menu_list_file_is_whole walks the same layout and accepts only an exact
// fit. Encoding and the size calculation use the same clamped counts, so they agree. A change of
// layout has to be made in all four.
constexpr size_t kColourBytes = sizeof(ColourWords);
constexpr size_t kRecordBytes = sizeof(MenuEntry);

MenuEntry make_blank_entry() {
    MenuEntry e;
    // Blanks fill the whole record first; the NULs then go on the last byte of each text field.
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
            // Moving to the end makes every later read fail too, so a stray last byte is not taken
            // for data.
            pos = size;
            return -1;
        }
        // Low byte first: 02h 01h reads as 0102h.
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
    // The shift is done on the unsigned value; -1 is written as FFh FFh.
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
    // Two pages of 3 and 0 entries take the colours, 2 bytes for the page count, 2 for each entry
    // count and 3 records.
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
    // A file that ends before this word gives -1, which clamps to no pages.
    list.page_count = clamp_count(in.word(), kMaxPages);
    for (int p = 0; p < list.page_count; ++p) {
        // Without this test the missing count would read as -1, clamp to 0 and leave an empty page
        // in the list.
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
        // With 5 entries promised and 2 whole, the page stays with 2; with none whole, the page is
        // dropped and the list ends at the one before.
        if (read < count) {
            // Cut short inside this page: keep the records read whole.
            list.page_count = static_cast<int16_t>(read > 0 ? p + 1 : p);
            break;
        }
        // Surplus records beyond five are skipped so the next page stays aligned.
        if (stored > kMaxEntries)
            in.skip(kRecordBytes * static_cast<size_t>(stored - kMaxEntries));
    }
    // Records come in as raw bytes and may lack a NUL, so every slot is bounded, used or not.
    for (auto& page : list.entries)
        for (auto& e : page)
            bound_texts(e);
}

bool menu_list_file_is_whole(const uint8_t* bytes, size_t size) {
    // Starts at the page count, just after the colours; a file too short for it reads as -1 and is
    // refused.
    Reader in{bytes, size, kColourBytes};
    const int16_t pages = in.word();
    if (pages < 0 || pages > kMaxPages)
        return false;
    size_t expected = kColourBytes + 2;
    for (int p = 0; p < pages; ++p) {
        // expected is the offset of this page's count. Held to size, a position past the end reads
        // as -1 and the file is refused.
        in.pos = std::min(expected, size);
        const int16_t count = in.word();
        if (count < 0 || count > kMaxEntries)
            return false;
        expected += 2 + kRecordBytes * static_cast<size_t>(count);
    }
    // Bytes left over after the last page fail here, as does a last page cut short.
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
            // The record's bytes in memory are its bytes in the file, as Reader::record also takes
            // them, so a change to MenuEntry changes the file format.
            const auto* raw = reinterpret_cast<const uint8_t*>(&list.entries[p][e]);
            out.insert(out.end(), raw, raw + kRecordBytes);
        }
    }
    return out;
}
