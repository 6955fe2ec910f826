// libFuzzer target for the menu text import: any bytes as a text must give
// either faults, each one well-formed line that names its place, or a list
// within the model's limits that exports and imports back unchanged. The
// same bytes read as a binary menu list file must export to a text that
// imports as the same menu. A text the parser can be given as it is must
// parse behind the guard (whose copy may leave comments' texts out) as the
// parser parses it: the same fault at the same place, or the same document.
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>
#include <vector>

#include "common/menu_list.h"
#include "common/menu_text.h"
#include "common/toml_guard.h"
#include "tests/fuzz/fault_lines.h"
#include "tests/fuzz/list_limits.h"

namespace {

// Calls the function with each text field of the entry and its width.
template <typename Entry, typename Visit>
void for_each_text(Entry& e, Visit visit) {
    visit(e.name, sizeof e.name - 1);
    visit(e.program_path, sizeof e.program_path - 1);
    visit(e.data_directory, sizeof e.data_directory - 1);
    visit(e.command_tail, sizeof e.command_tail - 1);
}

// Checks an imported list: the limits of every list, no page in use
// without entries, texts blank-padded to their NUL, start_from D or P.
void check_imported(const MenuList& list) {
    if (const char* broken = broken_limit(list))
        fail(broken);
    for (int p = 0; p < list.page_count; ++p) {
        const int count = list.entry_count[p];
        check(count >= 1, "a page in use without entries");
        for (int e = 0; e < count; ++e) {
            const MenuEntry& entry = list.entries[p][e];
            check(entry.start_from == 'D' || entry.start_from == 'P', "start_from not D or P");
            for_each_text(entry, [](const char* field, size_t width) {
                check(field[width - 1] != '\0', "a text field padded with NULs, not blanks");
            });
        }
    }
}

// The menu a loaded list shows, as an import of its export stores it: pages
// without entries left out, start_from D unless P, and the blanks and NULs
// at the end of each text blanks.
MenuList shown_menu(const MenuList& loaded) {
    MenuList menu{};
    menu.colours = loaded.colours;
    for (int p = 0; p < loaded.page_count; ++p) {
        const int count = loaded.entry_count[p];
        if (count == 0)
            continue;
        const int q = menu.page_count++;
        menu.entry_count[q] = static_cast<int16_t>(count);
        for (int e = 0; e < count; ++e) {
            MenuEntry entry = loaded.entries[p][e];
            entry.start_from = entry.start_from == 'P' ? 'P' : 'D';
            for_each_text(entry, [](char* field, size_t width) {
                for (size_t end = width;
                     end > 0 && (field[end - 1] == ' ' || field[end - 1] == '\0'); --end)
                    field[end - 1] = ' ';
            });
            menu.entries[q][e] = entry;
        }
    }
    return menu;
}

// The import of a text that must be sound.
MenuList import_sound(const std::string& text, const char* what) {
    const MenuTextImport result = import_menu_text(text, kFuzzFile);
    if (!result.list) {
        std::string detail = text;
        for (const std::string& fault : result.faults)
            detail += "\n" + fault;
        fail(what, detail);
    }
    return *result.list;
}

// True when the text holds a control character, which a fault line shows
// escaped.
bool has_control(std::string_view text) {
    for (const char c : text)
        if (static_cast<unsigned char>(c) < 0x20 || c == 0x7F)
            return true;
    return false;
}

// The guard's parse against the parser's own, for a text that needs no
// character replaced and nests within the limit.
void check_guard_changes_nothing(std::string_view text) {
    const TomlGuardedText guarded = guard_toml_text(text);
    if (!guarded.replaced.empty() || guarded.too_deep)
        return;
    toml::parse_result raw = toml::parse(text);
    const TomlDocument behind = parse_guarded_toml(text);
    const std::string detail(text);
    if (raw) {
        check(!behind.fault, "the guard refuses a text the parser takes", detail);
        check(behind.table == raw.table(), "the guard's parse gives another document", detail);
        return;
    }
    check(behind.fault.has_value(), "the guard takes a text the parser refuses", detail);
    const toml::source_position at = raw.error().source().begin;
    check(behind.fault->line == at.line && behind.fault->column == at.column,
          "the guard moves the parser's fault", detail);
    const std::string_view said = raw.error().description();
    check(has_control(said) || behind.fault->message == said,
          "the guard changes the parser's words", detail);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    // The input is copied to a buffer of its exact size, so any read past its
    // end is caught by the address sanitizer.
    const std::vector<char> bytes(data, data + size);
    const std::string_view input(bytes.data(), bytes.size());

    check_guard_changes_nothing(input);

    const MenuTextImport result = import_menu_text(input, kFuzzFile);
    check(result.list.has_value() == result.faults.empty(), "both a list and faults, or neither");
    for (const std::string& fault : result.faults)
        check(well_formed(fault), "a fault line that is not FILE:LINE:COLUMN: message", fault);
    if (result.list) {
        check_imported(*result.list);
        const std::string text = export_menu_text(*result.list);
        const MenuList again = import_sound(text, "the export of an import does not import");
        check(std::memcmp(&again, &*result.list, sizeof again) == 0,
              "export then import changed the list", text);
        check(export_menu_text(again) == text, "a second export differs from the first", text);
    }

    MenuList loaded;
    decode_menu_list(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size(), loaded);
    const std::string text = export_menu_text(loaded);
    const MenuList imported = import_sound(text, "the export of a loaded file does not import");
    const MenuList shown = shown_menu(loaded);
    check(std::memcmp(&imported, &shown, sizeof shown) == 0,
          "a loaded file's export imports as another menu", text);
    return 0;
}
