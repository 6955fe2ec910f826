// The menu list: the seven shell colours and up to three pages of five
// program entries, and the codec of the binary file both programs share
// (little-endian 16-bit words, 265-byte records, no header): bytes to the
// model and back, with nothing shown, started or ended.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>
#include <vector>

inline constexpr int kMaxPages = 3;
inline constexpr int kMaxEntries = 5;

// One program entry, stored as its raw bytes. Every text field holds its text
// blank-padded to full width and a NUL in its last byte.
struct MenuEntry {
    char start_from;          // 'D' data directory, 'P' program directory
    char name[21];            // shown on the menu
    char program_path[81];    // drive letter first
    char data_directory[81];  // drive letter first
    char command_tail[81];    // arguments for the program
};
static_assert(sizeof(MenuEntry) == 265);
static_assert(offsetof(MenuEntry, name) == 1);
static_assert(offsetof(MenuEntry, program_path) == 22);
static_assert(offsetof(MenuEntry, data_directory) == 103);
static_assert(offsetof(MenuEntry, command_tail) == 184);

// The seven colour words; only their low bytes are used.
struct ColourWords {
    int16_t screen_background;
    int16_t item_foreground;
    int16_t selected_foreground;
    int16_t selected_background;
    int16_t title_foreground;
    int16_t time_date_foreground;
    int16_t page_foreground;
};
static_assert(sizeof(ColourWords) == 14);

// A colour word: its member and its name, the key of the text form.
struct ColourWordField {
    std::string_view name;
    int16_t ColourWords::*member;
};

// The seven colour words in their order in the file, word 0 first. Code that
// goes over the words uses this table rather than the struct's layout.
inline constexpr ColourWordField kColourWordFields[] = {
    {"screen_background", &ColourWords::screen_background},
    {"item_foreground", &ColourWords::item_foreground},
    {"selected_foreground", &ColourWords::selected_foreground},
    {"selected_background", &ColourWords::selected_background},
    {"title_foreground", &ColourWords::title_foreground},
    {"time_date_foreground", &ColourWords::time_date_foreground},
    {"page_foreground", &ColourWords::page_foreground},
};

// True when the table names every member once, in the struct's order.
consteval bool colour_word_fields_in_order() {
    ColourWords probe{0, 1, 2, 3, 4, 5, 6};
    int16_t i = 0;
    for (const ColourWordField& f : kColourWordFields)
        if (probe.*f.member != i++)
            return false;
    return i * sizeof(int16_t) == sizeof(ColourWords);
}
static_assert(colour_word_fields_in_order());

// The largest menu list file: the colours, the page count and three pages
// of five entries.
inline constexpr size_t kMaxMenuListFileBytes = 16 + kMaxPages * (2 + kMaxEntries * 265);
static_assert(kMaxMenuListFileBytes == 3997);

// Colours taken when the file is missing.
inline constexpr ColourWords kDefaultColours{0, 7, 15, 0, 15, 15, 15};

struct MenuList {
    ColourWords colours;
    int16_t page_count;              // 0 to 3
    int16_t entry_count[kMaxPages];  // 1 to 5 on a page in use
    MenuEntry entries[kMaxPages][kMaxEntries];
};

// The template of a new entry: 'D' and every text field all blanks.
extern const MenuEntry blank_entry;

// The counts of a list kept within its tables, whatever a damaged list
// holds: the pages in use, 0 to 3, and the entries in use on a page (an
// index counted from 0), 0 to 5, or 0 for an index that names no page.
int pages_in_use(const MenuList& list);
int entries_in_use(const MenuList& list, int page);

// Size in bytes of the file holding the list.
size_t menu_list_file_size(const MenuList& list);
// Fills the list from the file's bytes, over a zeroed list: counts are kept
// within 0..3 pages and 0..5 entries, surplus records are skipped, a page
// cut short counts the records read whole, and every text ends in a NUL.
void decode_menu_list(const uint8_t* bytes, size_t size, MenuList& list);
// True when the bytes are a whole menu list file as a save writes it: a page
// count of 0 to 3, entry counts of 0 to 5, and exactly the records they
// count, nothing missing and nothing after them.
bool menu_list_file_is_whole(const uint8_t* bytes, size_t size);
// The file's bytes for the list.
std::vector<uint8_t> encode_menu_list(const MenuList& list);
