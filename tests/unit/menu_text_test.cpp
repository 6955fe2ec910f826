// The menu list as TOML text: the exact layout of an export, the round trip
// through export and import for the lists Kestravo writes (a table of lists
// and random ones), a file made elsewhere, what an import stores, and a
// table of faulty texts with the place and message of every fault.
#include "common/menu_text.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <random>
#include <string>
#include <utility>
#include <vector>

namespace {

// Copies the bytes into the start of the field, which keeps what follows.
template <size_t N>
void set_text(char (&field)[N], std::string_view bytes) {
    std::memcpy(field, bytes.data(), std::min(bytes.size(), N - 1));
}

// An entry as the entry form stores it: texts blank-padded to their width.
MenuEntry entry_of(std::string_view name, std::string_view program, std::string_view directory,
                   std::string_view tail, char start_from = 'D') {
    MenuEntry e = blank_entry;
    set_text(e.name, name);
    set_text(e.program_path, program);
    set_text(e.data_directory, directory);
    set_text(e.command_tail, tail);
    e.start_from = start_from;
    return e;
}

// Appends a page holding the entries.
void add_page(MenuList& list, const std::vector<MenuEntry>& entries) {
    const int p = list.page_count++;
    list.entry_count[p] = static_cast<int16_t>(entries.size());
    std::copy(entries.begin(), entries.end(), list.entries[p]);
}

// The list as a load of its file gives it back: slots not in use are zero.
MenuList as_loaded(const MenuList& list) {
    const std::vector<uint8_t> bytes = encode_menu_list(list);
    MenuList loaded;
    decode_menu_list(bytes.data(), bytes.size(), loaded);
    return loaded;
}

// Exports the loaded list and imports the text: the same file byte for
// byte, the same list, and the same text once more.
void expect_round_trip(const MenuList& list) {
    const MenuList loaded = as_loaded(list);
    const std::string text = export_menu_text(loaded);
    SCOPED_TRACE(text);
    const MenuTextImport back = import_menu_text(text, "menu.toml");
    ASSERT_TRUE(back.list.has_value()) << testing::PrintToString(back.faults);
    EXPECT_TRUE(back.faults.empty());
    EXPECT_EQ(encode_menu_list(*back.list), encode_menu_list(loaded));
    EXPECT_EQ(std::memcmp(&*back.list, &loaded, sizeof loaded), 0);
    EXPECT_EQ(export_menu_text(*back.list), text);
}

TEST(MenuTextExport, LayoutKeyOrderAndQuoting) {
    MenuList list{};
    list.colours = ColourWords{-1, 7, 15, 0, 32767, -32768, 15};
    add_page(list, {entry_of("Editor", "Z:\\USR\\BIN\\NANO.EXE", "C:\\NOTES", "todo.txt"),
                    // A NUL inside the text, an apostrophe, a quote, glyphs of bytes.
                    entry_of(std::string_view("Caf\x82 \x01\0x", 8), "C:\\A'B.EXE", "C:\\\"Q\"", "",
                             'P')});
    // Leading blanks stay; the blanks and NULs at the end go.
    MenuEntry trailing = entry_of("  Two", "C:\\2.EXE", "C:\\", "-a \\b");
    trailing.name[10] = '\0';
    add_page(list, {trailing});
    EXPECT_EQ(
        export_menu_text(as_loaded(list)),
        R"menu(# Vantrelo menu list as text (see vantrelo-menu(5)); load it with: kestravo --import FILE

[colours]
screen_background = -1
item_foreground = 7
selected_foreground = 15
selected_background = 0
title_foreground = 32767
time_date_foreground = -32768
page_foreground = 15

[[page]]

[[page.entry]]
name = 'Editor'
program_path = 'Z:\USR\BIN\NANO.EXE'
data_directory = 'C:\NOTES'
command_tail = 'todo.txt'
start_from = 'D'

[[page.entry]]
name = "Café ☺\u0000x"
program_path = "C:\\A'B.EXE"
data_directory = 'C:\"Q"'
command_tail = ''
start_from = 'P'

[[page]]

[[page.entry]]
name = '  Two'
program_path = 'C:\2.EXE'
data_directory = 'C:\'
command_tail = '-a \b'
start_from = 'D'
)menu");
}

MenuList empty_list() {
    MenuList list{};
    list.colours = kDefaultColours;
    return list;
}

MenuList one_blank_entry() {
    MenuList list = empty_list();
    add_page(list, {blank_entry});
    return list;
}

// Three pages of five, every text at its full width.
MenuList full_list() {
    MenuList list{};
    list.colours = ColourWords{1, 14, 15, 4, 11, 10, 12};
    for (int p = 0; p < kMaxPages; ++p) {
        std::vector<MenuEntry> entries;
        for (int e = 0; e < kMaxEntries; ++e) {
            const char digit = static_cast<char>('1' + p * kMaxEntries + e);
            entries.push_back(entry_of(std::string(20, digit), std::string(80, digit),
                                       std::string(80, digit), std::string(80, digit),
                                       e % 2 ? 'P' : 'D'));
        }
        add_page(list, entries);
    }
    return list;
}

// Bytes from..from+count-1, wrapping past 0xFF, then an X to end the text.
std::string bytes_then_x(int from, int count) {
    std::string text;
    for (int i = 0; i < count; ++i)
        text += static_cast<char>((from + i) & 0xFF);
    return text + 'X';
}

// Every byte 00h to FFh in the names of fourteen entries.
MenuList every_byte_in_names() {
    MenuList list = empty_list();
    std::vector<MenuEntry> entries;
    for (int i = 0; i < 14; ++i)
        entries.push_back(entry_of(bytes_then_x(19 * i, 19), "C:\\A.EXE", "C:\\", ""));
    add_page(list, {entries.begin(), entries.begin() + 5});
    add_page(list, {entries.begin() + 5, entries.begin() + 10});
    add_page(list, {entries.begin() + 10, entries.end()});
    return list;
}

// Every byte 00h to FFh in the four texts of one entry.
MenuList every_byte_in_one_entry() {
    MenuList list = empty_list();
    add_page(list, {entry_of(bytes_then_x(0, 19), bytes_then_x(19, 79), bytes_then_x(98, 79),
                             bytes_then_x(177, 79), 'P')});
    return list;
}

MenuList extreme_colours() {
    MenuList list = one_blank_entry();
    list.colours = ColourWords{-32768, 32767, -1, 0, 255, 256, 7};
    return list;
}

TEST(MenuTextRoundTrip, ListsKestravoWrites) {
    const struct {
        const char* what;
        MenuList list;
    } cases[] = {
        {"empty list", empty_list()},
        {"one blank entry", one_blank_entry()},
        {"three full pages of full-width texts", full_list()},
        {"every byte in the names", every_byte_in_names()},
        {"every byte in one entry", every_byte_in_one_entry()},
        {"extreme colour words", extreme_colours()},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        expect_round_trip(c.list);
    }
}

// A random text of the field as the entry form leaves it: any bytes, with
// NULs, quotes and backslashes often among them, then blanks to the width.
template <size_t N>
void random_text(std::mt19937& random, char (&field)[N]) {
    static constexpr char kTricky[] = {'\0', ' ', '\'', '"', '\\'};
    const size_t length = std::uniform_int_distribution<size_t>(0, N - 1)(random);
    for (size_t i = 0; i < length; ++i) {
        field[i] = random() % 4 == 0 ? kTricky[random() % sizeof kTricky]
                                     : static_cast<char>(random() & 0xFF);
    }
    for (size_t end = N - 1; end > 0 && (field[end - 1] == ' ' || field[end - 1] == '\0'); --end)
        field[end - 1] = ' ';
}

TEST(MenuTextRoundTrip, RandomListsKestravoCouldWrite) {
    std::mt19937 random(20240613);
    auto word = [&] { return static_cast<int16_t>(random() & 0xFFFF); };
    for (int round = 0; round < 300; ++round) {
        MenuList list{};
        list.colours = ColourWords{word(), word(), word(), word(), word(), word(), word()};
        const int pages = static_cast<int>(random() % (kMaxPages + 1));
        for (int p = 0; p < pages; ++p) {
            std::vector<MenuEntry> entries(1 + random() % kMaxEntries, blank_entry);
            for (MenuEntry& e : entries) {
                random_text(random, e.name);
                random_text(random, e.program_path);
                random_text(random, e.data_directory);
                random_text(random, e.command_tail);
                e.start_from = random() % 2 ? 'P' : 'D';
            }
            add_page(list, entries);
        }
        SCOPED_TRACE(round);
        expect_round_trip(list);
        if (HasFailure())
            return;
    }
}

TEST(MenuTextRoundTrip, FileMadeElsewhereImportsAsTheSameMenu) {
    // Texts ended by NULs as C strings, start_from bytes other than D and P,
    // and a page that holds no entry.
    MenuList made{};
    made.colours = kDefaultColours;
    made.page_count = 3;
    made.entry_count[0] = 1;
    set_text(made.entries[0][0].name, "Mail");
    set_text(made.entries[0][0].program_path, std::string_view("C:\\MAIL.EXE\0-x", 14));
    set_text(made.entries[0][0].command_tail, std::string_view("-x \0 \0", 6));
    made.entries[0][0].start_from = 'p';
    made.entry_count[2] = 2;
    set_text(made.entries[2][0].name, "Files");
    made.entries[2][0].start_from = 'x';
    set_text(made.entries[2][1].name, "Shell");
    made.entries[2][1].start_from = 'P';

    const MenuTextImport back = import_menu_text(export_menu_text(as_loaded(made)), "made.toml");
    ASSERT_TRUE(back.list.has_value()) << testing::PrintToString(back.faults);

    // The shell shows a NUL as a blank and starts all but 'P' entries in the
    // data directory; the empty page is left out and the next moves up.
    MenuList expected = empty_list();
    add_page(expected, {entry_of("Mail", std::string_view("C:\\MAIL.EXE\0-x", 14), "", "-x")});
    add_page(expected, {entry_of("Files", "", "", ""), entry_of("Shell", "", "", "", 'P')});
    EXPECT_EQ(encode_menu_list(*back.list), encode_menu_list(expected));
    EXPECT_EQ(std::memcmp(&*back.list, &expected, sizeof expected), 0);
}

TEST(MenuTextImport, StoresTextsAsTheEntryFormDoes) {
    // Written by hand: inline tables, basic strings with escapes, glyphs and
    // the control characters of the same bytes, a lower-case start_from, a
    // trailing NUL, colours before the pages or after them.
    const MenuTextImport result = import_menu_text(R"(
[[page]]
entry = [
  { name = "Caf\u00e9 \u263a\u0001", program_path = 'C:\BIN\TOOL.EXE', data_directory = "C:\\", command_tail = "-v \"a b\"\u0000", start_from = "p" },
  { name = "", program_path = "", data_directory = "", command_tail = "", start_from = "d" },
]
[colours]
screen_background = 1
item_foreground = 2
selected_foreground = 3
selected_background = 4
title_foreground = 5
time_date_foreground = 6
page_foreground = -7
)",
                                                   "hand.toml");
    ASSERT_TRUE(result.list.has_value()) << testing::PrintToString(result.faults);
    const MenuList& list = *result.list;
    EXPECT_EQ(std::string(list.entries[0][0].name, sizeof list.entries[0][0].name),
              "Caf\x82 \x01\x01" + std::string(13, ' ') + '\0');
    EXPECT_EQ(std::string(list.entries[0][0].command_tail, sizeof list.entries[0][0].command_tail),
              "-v \"a b\"" + std::string(72, ' ') + '\0');

    MenuList expected{};
    expected.colours = ColourWords{1, 2, 3, 4, 5, 6, -7};
    add_page(expected,
             {entry_of("Caf\x82 \x01\x01", "C:\\BIN\\TOOL.EXE", "C:\\", "-v \"a b\"", 'P'),
              blank_entry});
    EXPECT_EQ(std::memcmp(&list, &expected, sizeof expected), 0);
}

// A sound text of one page with one entry and the colours, a key on each
// line: [[page]] on line 1, [[page.entry]] on 2, name on 3 to start_from on
// 7, [colours] on 8 and its words on 9 to 15.
const std::string kPage = "[[page]]\n";
const std::string kEntry =
    "[[page.entry]]\n"
    "name = 'A'\n"
    "program_path = 'C:\\A.EXE'\n"
    "data_directory = 'C:\\'\n"
    "command_tail = ''\n"
    "start_from = 'D'\n";
const std::string kColours =
    "[colours]\n"
    "screen_background = 0\n"
    "item_foreground = 7\n"
    "selected_foreground = 15\n"
    "selected_background = 0\n"
    "title_foreground = 15\n"
    "time_date_foreground = 15\n"
    "page_foreground = 15\n";

// The sound text with the line of each key given replaced, so the lines
// after it stay where they were.
std::string sound_text_with(const std::vector<std::pair<std::string, std::string>>& replaced) {
    std::string out;
    const std::string text = kPage + kEntry + kColours;
    size_t start = 0;
    while (start < text.size()) {
        const size_t end = text.find('\n', start);
        std::string line = text.substr(start, end - start);
        for (const auto& [key, replacement] : replaced) {
            if (line.starts_with(key + " ="))
                line = replacement;
        }
        out += line + '\n';
        start = end + 1;
    }
    return out;
}

// The text repeated.
std::string times(int count, const std::string& text) {
    std::string out;
    for (int i = 0; i < count; ++i)
        out += text;
    return out;
}

// Keys left out: the [colours] table or any of its words, and an entry's
// data_directory, command_tail and start_from, take the values of a new
// menu list and a new entry.
TEST(MenuTextImport, KeysLeftOutTakeTheValuesOfANewMenu) {
    const std::string two = "[[page]]\n[[page.entry]]\nname = 'A'\nprogram_path = 'C:\\A.EXE'\n";
    MenuList defaults = empty_list();
    add_page(defaults, {entry_of("A", "C:\\A.EXE", "", "")});
    MenuList some_colours = defaults;
    some_colours.colours.screen_background = 1;
    some_colours.colours.page_foreground = 14;
    MenuList given = defaults;
    given.entries[0][0] = entry_of("A", "C:\\A.EXE", "C:\\", "-x", 'P');
    const struct {
        const char* what;
        std::string text;
        MenuList list;
    } cases[] = {
        {"name and program_path alone", two, defaults},
        {"some colour words", "[colours]\nscreen_background = 1\npage_foreground = 14\n" + two,
         some_colours},
        {"an empty colours table", "[colours]\n" + two, defaults},
        {"the other keys given",
         two + "data_directory = 'C:\\'\ncommand_tail = '-x'\nstart_from = 'P'\n", given},
        {"colours alone: a menu without pages", "[colours]\n", empty_list()},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.what) + "\n" + c.text);
        const MenuTextImport result = import_menu_text(c.text, "m.toml");
        ASSERT_TRUE(result.list.has_value()) << testing::PrintToString(result.faults);
        EXPECT_EQ(std::memcmp(&*result.list, &c.list, sizeof c.list), 0);
    }
}

TEST(MenuTextImport, CharactersBeyondAsciiInStringsAndComments) {
    // A byte order mark, comments, the four kinds of string, a line
    // continued in a multi-line string, a quoted key: all read as they are.
    const MenuTextImport result = import_menu_text(
        "\xEF\xBB\xBF# Menü, café\n"
        "[[page]]\n"
        "[[page.entry]]  # é\n"
        "name = \"\"\"\\\n   ☺é\"\"\"\n"
        "program_path = '''C:\\É\\Ä.EXE'''\n"
        "data_directory = 'C:\\ß'\n"
        "command_tail = \"ñ \\\"ü\\\"\"\n"
        "\"start_from\" = 'D'\n" +
            kColours,
        "m.toml");
    ASSERT_TRUE(result.list.has_value()) << testing::PrintToString(result.faults);
    MenuList expected{};
    expected.colours = kDefaultColours;
    add_page(expected, {entry_of("\x01\x82", "C:\\\x90\\\x8E.EXE", "C:\\\xE1", "\xA4 \"\x81\"")});
    EXPECT_EQ(std::memcmp(&*result.list, &expected, sizeof expected), 0);
}

TEST(MenuTextImport, FaultsWithTheirPlaces) {
    const std::string name21 = "name = '123456789012345678901'";
    const struct {
        const char* what;
        std::string text;
        std::vector<std::string> faults;
    } cases[] = {
        // Syntax: the parser stops at the first error, other faults unreported.
        {"syntax error",
         sound_text_with({{"start_from", "start_from = 'X'"}, {"name", "name = 'A"}}),
         {"m.toml:3:10: Error while parsing literal string: control characters other than TAB "
          "(U+0009) are explicitly prohibited"}},
        {"a key given twice",
         sound_text_with({{"name", "name = 'A'\nname = 'B'"}}),
         {"m.toml:4:8: Error while parsing key-value pair: cannot redefine existing string "
          "'name'"}},
        {"not UTF-8",
         sound_text_with({{"name", "name = '\xff'"}}),
         {"m.toml:3:9: Encountered invalid utf-8 sequence"}},

        // Characters beyond ASCII where the parser skips blanks: named, at their place.
        {"a character outside a string",
         sound_text_with({{"name", "namé = 'A'"}}),
         {"m.toml:3:4: unexpected character U+00E9 outside a string"}},
        {"a symbol outside a string",
         sound_text_with({{"name", "name = 'A' ☺"}}),
         {"m.toml:3:12: unexpected character U+263A outside a string"}},
        {"after a byte order mark",
         "\xEF\xBB\xBFé = 1\n",
         {"m.toml:1:1: unexpected character U+00E9 outside a string"}},
        {"a quote inside a bare value",
         sound_text_with({{"screen_background", "screen_background = 0\"é\""}}),
         {"m.toml:9:22: Error while parsing decimal integer: expected digit, saw '\"'"}},
        {"a quote inside a date and time with a blank",
         sound_text_with({{"screen_background", "screen_background = 1979-05-27 07:32:00\"é\""}}),
         {"m.toml:9:40: Error while parsing time: expected '.', saw '\"'"}},
        {"an earlier syntax error comes first",
         sound_text_with({{"name", "name = = 'A' é"}}),
         {"m.toml:3:8: Error while parsing value: could not determine value type"}},
        {"a line continued in a multi-line string",
         sound_text_with({{"name", "name = \"\"\"\\\n  é\"\"\""}}),
         {"m.toml:4:3: character U+00E9 after a backslash in a multi-line string: write it as "
          "\\u00E9"}},
        {"an escape in a multi-line string",
         sound_text_with({{"name", "name = \"\"\"\\é\"\"\""}}),
         {"m.toml:3:12: character U+00E9 after a backslash in a multi-line string: write it as "
          "\\u00E9"}},

        // Texts.
        {"name longer than 20",
         sound_text_with({{"name", name21}}),
         {"m.toml:3:8: name is 21 characters long, more than its 20"}},
        {"path longer than 80",
         sound_text_with({{"program_path", "program_path = '" + std::string(81, 'x') + "'"}}),
         {"m.toml:4:16: program_path is 81 characters long, more than its 80"}},
        {"a character outside code page 437",
         sound_text_with({{"name", "name = 'a€b€'"}}),
         {"m.toml:3:8: character U+20AC in name is not in code page 437 (nor are 1 more)"}},
        {"columns in characters",
         kPage +
             "entry = [{name = 'Çà', program_path = '€', data_directory = '', command_tail = '', "
             "start_from = 'D'}]\n" +
             kColours,
         {"m.toml:2:39: character U+20AC in program_path is not in code page 437"}},
        {"a text of the wrong type",
         sound_text_with({{"data_directory", "data_directory = 5"}}),
         {"m.toml:5:18: data_directory must be a string, not an integer"}},
        {"start_from other than D or P",
         sound_text_with({{"start_from", "start_from = 'DP'"}}),
         {"m.toml:7:14: start_from must be D or P, not \"DP\""}},
        {"start_from of the wrong type",
         sound_text_with({{"start_from", "start_from = true"}}),
         {"m.toml:7:14: start_from must be a string, not a boolean"}},

        // Keys.
        {"missing keys, at their table's header",
         sound_text_with({{"name", "# none"}, {"program_path", "# none"}}),
         {"m.toml:2:1: missing key name in [[page.entry]]",
          "m.toml:2:1: missing key program_path in [[page.entry]]"}},
        {"unknown key in an entry",
         sound_text_with({{"start_from", "start_from = 'D'\nstart = 'P'"}}),
         {"m.toml:8:1: unknown key \"start\" in [[page.entry]]"}},
        {"unknown key in a page",
         kPage + "title = 'Main'\n" + kEntry + kColours,
         {"m.toml:2:1: unknown key \"title\" in [[page]]"}},
        {"unknown key at the top, quoted and escaped",
         "\"a\\nb\\u009b\" = 1\n" + kPage + kEntry + kColours,
         {"m.toml:1:1: unknown key \"a\\nb\\u009B\" at the top level"}},

        // Colours.
        {"colour word above 32767",
         sound_text_with({{"screen_background", "screen_background = 32768"}}),
         {"m.toml:9:21: screen_background is 32768, outside -32768..32767"}},
        {"colour word below -32768",
         sound_text_with({{"page_foreground", "page_foreground = -32769"}}),
         {"m.toml:15:19: page_foreground is -32769, outside -32768..32767"}},
        {"colour words of the wrong type",
         sound_text_with({{"item_foreground", "item_foreground = '7'"},
                          {"title_foreground", "title_foreground = 7.0"}}),
         {"m.toml:10:19: item_foreground must be an integer, not a string",
          "m.toml:13:20: title_foreground must be an integer, not a float"}},
        {"unknown colour key",
         sound_text_with({{"page_foreground", "page_foreground = 15\nborder = 1"}}),
         {"m.toml:16:1: unknown key \"border\" in [colours]"}},
        {"an empty text",
         "",
         {"m.toml:1:1: the text holds no menu: no [colours] table and no [[page]]"}},
        {"comments only",
         "# colours\n\n# page\n",
         {"m.toml:1:1: the text holds no menu: no [colours] table and no [[page]]"}},
        {"an unknown table only",
         "[colour]\nscreen_background = 1\n",
         {"m.toml:1:1: the text holds no menu: no [colours] table and no [[page]]",
          "m.toml:1:2: unknown key \"colour\" at the top level"}},
        {"a text longer than any menu",
         std::string((1 << 20) + 1, '#'),
         {"m.toml:1:1: the text is 1048577 bytes long, more than the 1048576 of a menu text"}},
        {"colours not a table",
         "colours = 5\n",
         {"m.toml:1:11: colours must be a table ([colours]), not an integer"}},

        // Counts and shapes.
        {"more than three pages, the surplus ones checked too",
         times(3, kPage + kEntry) + kPage + kEntry.substr(0, 15) + name21 + "\n" +
             kEntry.substr(26) + kPage + kEntry + kColours,
         {"m.toml:22:1: a 4th page: the menu holds at most 3 pages",
          "m.toml:24:8: name is 21 characters long, more than its 20"}},
        {"six entries on a page",
         kPage + times(6, kEntry) + kColours,
         {"m.toml:32:1: a 6th entry on page 1: a page holds at most 5 entries"}},
        {"a page without entries",
         kPage + kEntry + kPage + kColours,
         {"m.toml:8:1: page 2 has no entries"}},
        {"a page with an empty entry array",
         kPage + "entry = []\n" + kColours,
         {"m.toml:1:1: page 1 has no entries"}},
        {"page not an array of tables",
         "[page]\n" + kColours,
         {"m.toml:1:1: page must be an array of tables ([[page]]), not a table"}},
        {"a page that is no table",
         "page = [1]\n" + kColours,
         {"m.toml:1:9: page 1 must be a table ([[page]]), not an integer"}},
        {"entry not an array of tables",
         kPage + "entry = 'x'\n" + kColours,
         {"m.toml:2:9: entry must be an array of tables ([[page.entry]]), not a string"}},

        // All faults, in the order of the text.
        {"every fault in text order",
         "extra = 1\n" + sound_text_with({{"screen_background", "screen_background = 40000"},
                                          {"name", name21},
                                          {"start_from", "start_from = 'X'"}}),
         {"m.toml:1:1: unknown key \"extra\" at the top level",
          "m.toml:4:8: name is 21 characters long, more than its 20",
          "m.toml:8:14: start_from must be D or P, not \"X\"",
          "m.toml:10:21: screen_background is 40000, outside -32768..32767"}},
        {"two faults on one line, by column",
         "colours = { page_foreground = 40000, item_foreground = 7, selected_foreground = 15, "
         "selected_background = 0, title_foreground = 15, time_date_foreground = 15, "
         "screen_background = 40000 }\n" +
             kPage + "[[page.entry]]\nstart_from = 'D'\n",
         {"m.toml:1:31: page_foreground is 40000, outside -32768..32767",
          "m.toml:1:180: screen_background is 40000, outside -32768..32767",
          "m.toml:3:1: missing key name in [[page.entry]]",
          "m.toml:3:1: missing key program_path in [[page.entry]]"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.what) + "\n" + c.text);
        const MenuTextImport result = import_menu_text(c.text, "m.toml");
        EXPECT_FALSE(result.list.has_value());
        EXPECT_EQ(result.faults, c.faults);
    }
}

}  // namespace
