// The menu list as TOML text, beside the binary file: the export that writes
// a list out as text, and the import that checks a whole text and fills a
// list from it. Both work on the same MenuList the binary codec fills; texts
// are code page 437 bytes in the list and UTF-8 in the text.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "common/menu_list.h"

// The longest text an import reads. A menu of three full pages takes some
// 14 KB; a longer file is none, and the parser and its guard would hold all
// of it in memory several times over.
inline constexpr size_t kMaxMenuTextBytes = 1 << 20;

// The list as TOML text: a comment line saying what the file is and how to
// load it, the [colours] table, then one [[page]] per page that holds
// entries, each with its [[page.entry]] tables in slot order. Keys come in
// one fixed order, so two exports differ only where their lists differ.
std::string export_menu_text(const MenuList& list);

// A place in the text: its line and its column, counted from 1, the column
// in characters.
struct MenuTextPlace {
    uint32_t line = 1;
    uint32_t column = 1;
};

// Where the values of an entry's two paths stand in the text.
struct MenuTextPathPlaces {
    MenuTextPlace program_path;
    MenuTextPlace data_directory;
};

// What an import found: the list when the text holds no fault, otherwise
// every fault, each one line "FILE:LINE:COLUMN: message" in the order of the
// text. With the list, where each entry's paths stand, by page and slot.
struct MenuTextImport {
    std::optional<MenuList> list;
    std::vector<std::string> faults;
    MenuTextPathPlaces path_places[kMaxPages][kMaxEntries]{};
};

// The line "FILE:LINE:COLUMN: message" of a place in the text.
std::string menu_text_line(std::string_view file_name, MenuTextPlace at, std::string_view message);

// Checks the whole text and builds the list it describes: texts blank-padded
// to their width and closed by their NUL as the entry form stores them,
// start_from upper case, and every record and slot not in use zero, as after
// a load. Keys left out take the values of a new menu list and entry: the
// [colours] table or any of its words, and an entry's data_directory,
// command_tail (blank) and start_from (D); name and program_path must be
// there, and a text with neither [colours] nor a [[page]] is a fault.
// file_name is the FILE of the fault lines, as the caller gives it.
MenuTextImport import_menu_text(std::string_view text, std::string_view file_name);
