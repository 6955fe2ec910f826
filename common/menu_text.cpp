// The menu list as TOML text. The export is written here by hand, so its
// layout and key order never change. The import passes the text through the
// parser's guard (toml_guard.h), parses it with toml++, then checks every
// table, key and value of the document against the model and collects all
// the faults before it answers; only a syntax error stops it early, because
// the parser cannot go on past one.
#include "common/menu_text.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <deque>

#include "common/toml_text.h"
#include "common/utf8_decode.h"
#include "platform/base/cp437.h"
#include "platform/base/utf8.h"

namespace {

// A text field of an entry: its key, where it lies in the record, the
// characters it holds before its closing NUL, and whether an entry must
// give it (else it stays blank).
struct TextField {
    std::string_view key;
    size_t offset;
    size_t width;
    bool required;
};

// The text fields in the order the export writes them; start_from follows.
constexpr TextField kTextFields[] = {
    {"name", offsetof(MenuEntry, name), sizeof(MenuEntry::name) - 1, true},
    {"program_path", offsetof(MenuEntry, program_path), sizeof(MenuEntry::program_path) - 1, true},
    {"data_directory", offsetof(MenuEntry, data_directory), sizeof(MenuEntry::data_directory) - 1,
     false},
    {"command_tail", offsetof(MenuEntry, command_tail), sizeof(MenuEntry::command_tail) - 1, false},
};
// Left out, start_from is D, as in a new entry.
constexpr std::string_view kStartFromKey = "start_from";

// The first byte of a text field in the record.
const char* field_bytes(const MenuEntry& entry, const TextField& field) {
    return reinterpret_cast<const char*>(&entry) + field.offset;
}

// The same, to fill the field.
char* field_bytes(MenuEntry& entry, const TextField& field) {
    return reinterpret_cast<char*>(&entry) + field.offset;
}

// ---- Strings ----

// Appends the text as a TOML basic string, "..." with escapes.
void append_basic_string(std::string& out, std::u32string_view text) {
    out += '"';
    for (char32_t c : text)
        toml_text_append_basic_char(out, c);
    out += '"';
}

// Appends the text as a TOML string: a literal string '...' when it can be
// one, which keeps the backslashes of DOS paths as they are, and a basic
// string otherwise (a text with an apostrophe or a NUL).
void append_string(std::string& out, std::u32string_view text) {
    const bool literal = std::none_of(text.begin(), text.end(), [](char32_t c) {
        return c == U'\'' || toml_text_needs_escape(c);
    });
    if (!literal) {
        append_basic_string(out, text);
        return;
    }
    out += '\'';
    for (char32_t c : text)
        append_utf8(out, c);
    out += '\'';
}

// ---- Export ----

// The text of a field: every byte before its closing NUL as its code page
// glyph, less the blanks and NULs at its end, which both show as blanks.
std::u32string field_text(const MenuEntry& entry, const TextField& field) {
    const char* bytes = field_bytes(entry, field);
    size_t end = field.width;
    while (end > 0 && (bytes[end - 1] == ' ' || bytes[end - 1] == '\0'))
        --end;
    std::u32string text;
    for (size_t i = 0; i < end; ++i)
        text += cp437::to_unicode(static_cast<uint8_t>(bytes[i]));
    return text;
}

// ---- Import ----

// A fault found in the parsed document, at its place; order is its number
// among the faults, which keeps faults at one place in the order found.
struct Fault {
    toml::source_position at;
    uint32_t order;
    std::string message;
};
// A deque, whose small blocks take the memory the document gives up.
using Faults = std::deque<Fault>;

void add_fault(Faults& faults, const toml::source_position& at, std::string message) {
    // Kept at its length: a text may have many thousands of faults.
    message.shrink_to_fit();
    faults.push_back({at, static_cast<uint32_t>(faults.size()), std::move(message)});
}

void add_fault(Faults& faults, const toml::node& where, std::string message) {
    add_fault(faults, where.source().begin, std::move(message));
}

// Reports every key of the table that is not one of the known ones; where
// says which table it is, for the message. Each key reported is dropped
// from the document, so that a text of many thousands of them holds their
// faults in the memory their values gave up.
template <typename IsKnown>
void check_keys(toml::table& table, IsKnown is_known, std::string_view where, Faults& faults) {
    for (auto it = table.begin(); it != table.end();) {
        if (is_known(it->first.str())) {
            ++it;
            continue;
        }
        add_fault(faults, it->first.source().begin,
                  "unknown key " + toml_text_quoted(it->first.str()) + " " + std::string(where));
        it = table.erase(it);
    }
}

// The colour words of the [colours] table. The table and each of its keys
// may be left out: a word not given is the one a new menu list starts with.
void read_colours(toml::table& root, ColourWords& colours, Faults& faults) {
    colours = kDefaultColours;
    toml::node* node = root.get("colours");
    if (node == nullptr)
        return;
    toml::table* table = node->as_table();
    if (table == nullptr) {
        add_fault(faults, *node,
                  "colours must be a table ([colours]), not " + toml_text_kind(*node));
        return;
    }
    for (const ColourWordField& colour : kColourWordFields) {
        const std::string key(colour.name);
        const toml::node* value = table->get(colour.name);
        if (value == nullptr)
            continue;
        const toml::value<int64_t>* number = value->as_integer();
        if (number == nullptr) {
            add_fault(faults, *value, key + " must be an integer, not " + toml_text_kind(*value));
            continue;
        }
        const int64_t word = number->get();
        if (word < INT16_MIN || word > INT16_MAX) {
            add_fault(faults, *value,
                      key + " is " + std::to_string(word) + ", outside -32768..32767");
            continue;
        }
        colours.*colour.member = static_cast<int16_t>(word);
    }
    check_keys(
        *table,
        [](std::string_view key) {
            return std::any_of(std::begin(kColourWordFields), std::end(kColourWordFields),
                               [&](const ColourWordField& c) { return c.name == key; });
        },
        "in [colours]", faults);
}

// Fills a text field from a string value: each character as its code page
// byte, blank-padded to the field's width. Blanks and NULs at the end both
// become blanks, as a blank-padded field shows them.
void read_text(const toml::node& value, const TextField& field, MenuEntry& entry, Faults& faults) {
    const std::string key(field.key);
    const toml::value<std::string>* string = value.as_string();
    if (string == nullptr) {
        add_fault(faults, value, key + " must be a string, not " + toml_text_kind(value));
        return;
    }
    const std::u32string text = decode_utf8(string->get());
    char* bytes = field_bytes(entry, field);
    size_t outside = 0;
    char32_t first_outside = 0;
    for (size_t i = 0; i < text.size(); ++i) {
        const std::optional<uint8_t> byte = cp437::from_unicode(text[i]);
        if (!byte) {
            if (outside++ == 0)
                first_outside = text[i];
        } else if (i < field.width) {
            bytes[i] = static_cast<char>(*byte);
        }
    }
    if (outside > 0) {
        std::string message = "character " + code_point_name(first_outside) + " in " + key +
                              " is not in code page 437";
        if (outside > 1)
            message += " (nor are " + std::to_string(outside - 1) + " more)";
        add_fault(faults, value, std::move(message));
    }
    if (text.size() > field.width)
        add_fault(faults, value,
                  key + " is " + std::to_string(text.size()) + " characters long, more than its " +
                      std::to_string(field.width));
    for (size_t end = field.width; end > 0 && (bytes[end - 1] == ' ' || bytes[end - 1] == '\0');
         --end)
        bytes[end - 1] = ' ';
}

// Fills start_from from its value: D or P, either case, stored upper case.
void read_start_from(const toml::node& value, MenuEntry& entry, Faults& faults) {
    const toml::value<std::string>* string = value.as_string();
    if (string == nullptr) {
        add_fault(faults, value, "start_from must be a string, not " + toml_text_kind(value));
        return;
    }
    const std::string& text = string->get();
    if (text == "D" || text == "d") {
        entry.start_from = 'D';
    } else if (text == "P" || text == "p") {
        entry.start_from = 'P';
    } else {
        add_fault(faults, value, "start_from must be D or P, not " + toml_text_quoted(text));
    }
}

// The place of a node in the text, a place the parser does not know (0)
// as 1.
MenuTextPlace place_of(const toml::node& node) {
    const toml::source_position at = node.source().begin;
    return {std::max<uint32_t>(at.line, 1), std::max<uint32_t>(at.column, 1)};
}

// Fills an entry from its [[page.entry]] table, and the places of its paths;
// the keys that are not required may be left out, as in a new entry.
void read_entry(toml::table& table, MenuEntry& entry, MenuTextPathPlaces& places, Faults& faults) {
    entry = blank_entry;
    places = {place_of(table), place_of(table)};
    for (const TextField& field : kTextFields) {
        const toml::node* value = table.get(field.key);
        if (value == nullptr) {
            if (field.required)
                add_fault(faults, table,
                          "missing key " + std::string(field.key) + " in [[page.entry]]");
            continue;
        }
        read_text(*value, field, entry, faults);
        if (field.key == "program_path")
            places.program_path = place_of(*value);
        else if (field.key == "data_directory")
            places.data_directory = place_of(*value);
    }
    if (const toml::node* start_from = table.get(kStartFromKey))
        read_start_from(*start_from, entry, faults);
    check_keys(
        table,
        [](std::string_view key) {
            return key == kStartFromKey ||
                   std::any_of(std::begin(kTextFields), std::end(kTextFields),
                               [&](const TextField& f) { return f.key == key; });
        },
        "in [[page.entry]]", faults);
}

// Fills the slots of a page from its [[page]] table and gives its entry count.
// Entries past the fifth are checked too, but have no slot.
int16_t read_page(toml::table& page, size_t number, MenuEntry (&slots)[kMaxEntries],
                  MenuTextPathPlaces (&places)[kMaxEntries], Faults& faults) {
    check_keys(
        page, [](std::string_view key) { return key == "entry"; }, "in [[page]]", faults);
    const std::string page_name = "page " + std::to_string(number);
    toml::node* node = page.get("entry");
    if (node == nullptr) {
        add_fault(faults, page, page_name + " has no entries");
        return 0;
    }
    toml::array* entries = node->as_array();
    if (entries == nullptr) {
        add_fault(
            faults, *node,
            "entry must be an array of tables ([[page.entry]]), not " + toml_text_kind(*node));
        return 0;
    }
    if (entries->empty())
        add_fault(faults, page, page_name + " has no entries");
    for (size_t e = 0; e < entries->size(); ++e) {
        toml::node& element = (*entries)[e];
        toml::table* entry = element.as_table();
        if (entry == nullptr) {
            add_fault(faults, element,
                      "entry " + std::to_string(e + 1) + " of " + page_name +
                          " must be a table ([[page.entry]]), not " + toml_text_kind(element));
            continue;
        }
        if (e == kMaxEntries)
            add_fault(faults, *entry,
                      "a 6th entry on " + page_name + ": a page holds at most 5 entries");
        MenuEntry surplus;
        MenuTextPathPlaces surplus_places;
        read_entry(*entry, e < kMaxEntries ? slots[e] : surplus,
                   e < kMaxEntries ? places[e] : surplus_places, faults);
    }
    return static_cast<int16_t>(std::min<size_t>(entries->size(), kMaxEntries));
}

// Fills the pages of the list from the [[page]] tables, in their order.
// Pages past the third are checked too, but have no place in the list.
void read_pages(toml::table& root, MenuList& list,
                MenuTextPathPlaces (&places)[kMaxPages][kMaxEntries], Faults& faults) {
    toml::node* node = root.get("page");
    if (node == nullptr)
        return;
    toml::array* pages = node->as_array();
    if (pages == nullptr) {
        add_fault(faults, *node,
                  "page must be an array of tables ([[page]]), not " + toml_text_kind(*node));
        return;
    }
    for (size_t p = 0; p < pages->size(); ++p) {
        toml::node& element = (*pages)[p];
        toml::table* page = element.as_table();
        if (page == nullptr) {
            add_fault(faults, element,
                      "page " + std::to_string(p + 1) + " must be a table ([[page]]), not " +
                          toml_text_kind(element));
            continue;
        }
        if (p == kMaxPages)
            add_fault(faults, *page, "a 4th page: the menu holds at most 3 pages");
        MenuEntry surplus[kMaxEntries];
        MenuTextPathPlaces surplus_places[kMaxEntries];
        const int16_t count = read_page(*page, p + 1, p < kMaxPages ? list.entries[p] : surplus,
                                        p < kMaxPages ? places[p] : surplus_places, faults);
        if (p < kMaxPages)
            list.entry_count[p] = count;
    }
    list.page_count = static_cast<int16_t>(std::min<size_t>(pages->size(), kMaxPages));
}

}  // namespace

std::string export_menu_text(const MenuList& list) {
    std::string out =
        "# Vantrelo menu list as text (see vantrelo-menu(5)); load it with: kestravo --import "
        "FILE\n";
    out += "\n[colours]\n";
    for (const ColourWordField& colour : kColourWordFields) {
        out += colour.name;
        out += " = ";
        out += std::to_string(list.colours.*colour.member);
        out += '\n';
    }
    // A page without entries cannot be imported, and Kestravo never writes
    // one: it is left out, and the later pages move up.
    for (int p = 0; p < pages_in_use(list); ++p) {
        const int count = entries_in_use(list, p);
        if (count == 0)
            continue;
        out += "\n[[page]]\n";
        for (int e = 0; e < count; ++e) {
            const MenuEntry& entry = list.entries[p][e];
            out += "\n[[page.entry]]\n";
            for (const TextField& field : kTextFields) {
                out += field.key;
                out += " = ";
                append_string(out, field_text(entry, field));
                out += '\n';
            }
            // The shell starts every entry but a 'P' one in its data directory.
            out += kStartFromKey;
            out += entry.start_from == 'P' ? " = 'P'\n" : " = 'D'\n";
        }
    }
    return out;
}

std::string menu_text_line(std::string_view file_name, MenuTextPlace at, std::string_view message) {
    return toml_text_fault_line(file_name, {at.line, at.column}, message);
}

MenuTextImport import_menu_text(std::string_view text, std::string_view file_name) {
    MenuTextImport result;
    if (text.size() > kMaxMenuTextBytes) {
        // Formatted from one literal: the optimiser builds a joined literal
        // out of pieces, which leaves broken words among the program's strings.
        char message[96];
        std::snprintf(message, sizeof message,
                      "the text is %zu bytes long, more than the %zu of a menu text", text.size(),
                      kMaxMenuTextBytes);
        result.faults.push_back(toml_text_fault_line(file_name, {1, 1}, message));
        return result;
    }
    TomlDocument document = parse_guarded_toml(text);
    if (document.fault) {
        const TomlFault& fault = *document.fault;
        result.faults.push_back(
            toml_text_fault_line(file_name, {fault.line, fault.column}, fault.message));
        return result;
    }
    toml::table& root = document.table;
    MenuList list{};
    Faults faults;
    // Nothing but defaults is no menu: an empty text, or one of comments
    // only, must not import as an empty menu over the one in use.
    if (!root.contains("colours") && !root.contains("page"))
        add_fault(faults, root, "the text holds no menu: no [colours] table and no [[page]]");
    read_colours(root, list.colours, faults);
    read_pages(root, list, result.path_places, faults);
    check_keys(
        root, [](std::string_view key) { return key == "colours" || key == "page"; },
        "at the top level", faults);
    if (faults.empty()) {
        result.list = list;
        return result;
    }
    // The document is done with; the fault lines take its place.
    root.clear();
    std::sort(faults.begin(), faults.end(), [](const Fault& a, const Fault& b) {
        if (a.at.line != b.at.line)
            return a.at.line < b.at.line;
        return a.at.column != b.at.column ? a.at.column < b.at.column : a.order < b.order;
    });
    // Each fault gives up its memory as its line is made.
    result.faults.reserve(faults.size());
    for (; !faults.empty(); faults.pop_front())
        result.faults.push_back(
            toml_text_fault_line(file_name, faults.front().at, faults.front().message));
    return result;
}
