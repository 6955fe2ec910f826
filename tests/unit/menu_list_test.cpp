// The menu list file: its byte layout, damaged files, and the load and save
// paths of both programs.
#include "common/menu_list.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <random>
#include <string>
#include <vector>

#include "common/menu_list_load.h"
#include "tests/unit/fake_machine.h"

namespace {

// At most 20 characters of the name are copied, so the NUL that ends the 21-byte field stays; a
// shorter name keeps the blanks of blank_entry behind it. The path's 16 characters go in without a
// NUL for the same reason.
MenuEntry entry_named(const std::string& name) {
    MenuEntry e = blank_entry;
    std::memcpy(e.name, name.data(), std::min<size_t>(name.size(), 20));
    std::memcpy(e.program_path, "C:\\APPS\\TOOL.EXE", 16);
    return e;
}

// Takes the 20 bytes by length and not up to a NUL, so the trailing blanks are part of the result.
// Callers compare only the front of it.
std::string name_of(const MenuEntry& e) {
    return std::string(e.name, 20);
}

// Low byte first, as the file stores its words. A negative count works too: -1 goes in as FFh FFh,
// which the damaged cases need.
void put_word(std::vector<uint8_t>& b, int w) {
    b.push_back(static_cast<uint8_t>(w & 0xFF));
    b.push_back(static_cast<uint8_t>((w >> 8) & 0xFF));
}

// The record in the file is the struct's own bytes: 1 for start_from, 21 for the name and three
// texts of 81, 265 in all. The entry can therefore be copied raw.
void put_record(std::vector<uint8_t>& b, const std::string& name) {
    MenuEntry e = entry_named(name);
    auto* raw = reinterpret_cast<const uint8_t*>(&e);
    b.insert(b.end(), raw, raw + sizeof e);
}

// The 16 bytes before the first page: seven colour words, then the page count at offset 14. The
// count is written as given, in range or not, and the caller appends the pages itself.
std::vector<uint8_t> header(int pages) {
    std::vector<uint8_t> b;
    for (int w : {1, 14, 15, 4, 11, 10, 12})
        put_word(b, w);
    put_word(b, pages);
    return b;
}

// One page with a single entry and one full page of five, so a test sees both a partly used and a
// full page. The list starts zeroed, which makes the unused slots comparable byte for byte after a
// round trip.
MenuList two_pages() {
    MenuList list{};
    list.colours = ColourWords{1, 14, 15, 4, 11, 10, 12};
    list.page_count = 2;
    list.entry_count[0] = 1;
    list.entries[0][0] = entry_named("Editor");
    list.entry_count[1] = 5;
    for (int i = 0; i < 5; ++i)
        list.entries[1][i] = entry_named("Prog " + std::to_string(i));
    return list;
}

// The size is 16 for the header, 2 + 265 for the first page and 2 + 5 * 265 = 1327 for the second:
// 16 + 267 + 1327 = 1610. Unused slots take no room in the file.
TEST(MenuListFile, RoundTripOfTwoPagesIs1610Bytes) {
    MenuList list = two_pages();
    std::vector<uint8_t> bytes = encode_menu_list(list);
    ASSERT_EQ(bytes.size(), 1610u);
    EXPECT_EQ(menu_list_file_size(list), 1610u);
    // Little-endian words, no header.
    EXPECT_EQ(bytes[0], 1);
    EXPECT_EQ(bytes[1], 0);
    // Offset 14 is the page count after seven colour words, 16 the first page's entry count, and
    // 18 the first byte of its first record, start_from.
    EXPECT_EQ(bytes[14], 2);
    EXPECT_EQ(bytes[16], 1);
    EXPECT_EQ(bytes[18], 'D');
    MenuList back;
    decode_menu_list(bytes.data(), bytes.size(), back);
    // Compares the whole struct, unused slots included. As back was never initialised, this holds
    // only if decoding also clears the slots and counts that the file doesn't carry.
    EXPECT_EQ(std::memcmp(&back, &list, sizeof list), 0);
}

// With no pages only the eight header words remain, 16 bytes. One page of one entry adds its count
// and a record: 16 + 2 + 265 = 283.
TEST(MenuListFile, SizesAndBlankEntry) {
    MenuList list{};
    EXPECT_EQ(encode_menu_list(list).size(), 16u);
    list.page_count = 1;
    list.entry_count[0] = 1;
    list.entries[0][0] = blank_entry;
    std::vector<uint8_t> bytes = encode_menu_list(list);
    ASSERT_EQ(bytes.size(), 283u);
    EXPECT_EQ(bytes[18], 'D');
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(&bytes[19]), 21),
              std::string(20, ' ') + '\0');
    // The last byte of the 265-byte record, which is the NUL at the end of command_tail.
    EXPECT_EQ(bytes[18 + 264], 0);
}

// What a damaged or unusual file loads as.
struct DamagedCase {
    // Names the case in the failure messages, since one loop runs through them all.
    const char* what;
    std::vector<uint8_t> bytes;
    int pages;
    // One count for each of the three pages of the table; a page that isn't in use must read 0.
    std::vector<int> counts;
    std::vector<std::string> first_names;  // name of slot 0 of each page in use
};

// GCC 12 at -O2 and above reports a false -Wrestrict overlap inside libstdc++
// where a literal is prepended to a std::string, as these cases do.
#if defined(__GNUC__) && !defined(__clang__)
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wrestrict"
#endif
// Each case builds its bytes by hand, because encode_menu_list starts from a list in memory and
// these files hold counts and cuts that such a list shouldn't have.
std::vector<DamagedCase> damaged_cases() {
    std::vector<DamagedCase> cases;
    cases.push_back({"no pages", header(0), 0, {0, 0, 0}, {}});
    {
        auto b = header(7);
        for (int p = 0; p < 3; ++p) {
            put_word(b, 1);
            put_record(b, "Page" + std::to_string(p));
        }
        // A fourth page that is whole in the file. The table has room for three, so a count of 7
        // must stop at 3 and leave these bytes alone.
        put_word(b, 1);
        put_record(b, "never read");
        cases.push_back({"page count 7", b, 3, {1, 1, 1}, {"Page0", "Page1", "Page2"}});
    }
    {
        auto b = header(1);
        put_word(b, 5);
        for (int i = 0; i < 3; ++i)
            put_record(b, "R" + std::to_string(i));
        // 100 of the 265 bytes of a record. The page keeps its three whole records and its count
        // drops from 5 to 3.
        b.resize(b.size() + 100, 'x');  // part of the fourth record
        cases.push_back({"cut in the fourth record", b, 1, {3, 0, 0}, {"R0"}});
    }
    {
        // The table takes five of the nine records, but the other four, 4 * 265 = 1060 bytes, must
        // still be stepped over. Otherwise the second page's count would be read from the middle
        // of a record and "Second page" would not be found.
        auto b = header(2);
        put_word(b, 9);
        for (int i = 0; i < 9; ++i)
            put_record(b, "S" + std::to_string(i));
        put_word(b, 1);
        put_record(b, "Second page");
        cases.push_back({"entry count 9", b, 2, {5, 1, 0}, {"S0", "Second page"}});
    }
    {
        // A negative count makes an empty page that stays in use, and the next page's count
        // follows at once. The empty first name matches whatever slot 0 holds.
        auto b = header(2);
        put_word(b, -1);
        put_word(b, 1);
        put_record(b, "After");
        cases.push_back({"entry count -1", b, 2, {0, 1, 0}, {"", "After"}});
    }
    cases.push_back({"page count -1", header(-1), 0, {0, 0, 0}, {}});
    cases.push_back({"empty file", {}, 0, {0, 0, 0}, {}});
    {
        auto b = header(3);
        put_word(b, 1);
        put_record(b, "Only");
        b.push_back(2);  // half of the second page's count
        cases.push_back({"cut in a count", b, 1, {1, 0, 0}, {"Only"}});
    }
    {
        auto b = header(2);
        put_word(b, 1);
        put_record(b, "Only");
        // The page promises two records but has 264 bytes, one short of the first. A page without
        // a single whole record is dropped, so the page count becomes 1, unlike the page cut in
        // its fourth record, which stays.
        put_word(b, 2);
        b.resize(b.size() + 264, ' ');
        cases.push_back({"cut in a page's first record", b, 1, {1, 0, 0}, {"Only"}});
    }
    return cases;
}
#if defined(__GNUC__) && !defined(__clang__)
#pragma GCC diagnostic pop
#endif

TEST(MenuListFile, DamagedFilesLoadWithinTheTable) {
    for (const auto& c : damaged_cases()) {
        MenuList list;
        std::memset(&list, 0x55, sizeof list);  // a reload never shows old records
        decode_menu_list(c.bytes.data(), c.bytes.size(), list);
        EXPECT_EQ(list.page_count, c.pages) << c.what;
        for (int p = 0; p < 3; ++p)
            EXPECT_EQ(list.entry_count[p], c.counts[p]) << c.what << p;
        // Only the front of each name is compared, as the stored name is filled with blanks to 20
        // characters.
        for (size_t p = 0; p < c.first_names.size(); ++p) {
            std::string n = name_of(list.entries[p][0]);
            EXPECT_EQ(n.substr(0, c.first_names[p].size()), c.first_names[p]) << c.what;
        }
        // Pages past the page count must be zeroed and not merely uncounted: the 55h put there
        // before would show as a start_from other than 0.
        for (int p = list.page_count; p < 3; ++p)
            for (const MenuEntry& e : list.entries[p])
                EXPECT_EQ(e.start_from, 0) << c.what << " page " << p << " not cleared";
    }
}

TEST(MenuListFile, ShortFileWordsReadAsMinusOne) {
    // One whole word and half of the next. The half word counts as missing, so it reads as -1 and
    // not as 9; the page count is missing as well, and its -1 becomes 0 pages.
    std::vector<uint8_t> b = {7, 0, 9};
    MenuList list;
    decode_menu_list(b.data(), b.size(), list);
    EXPECT_EQ(list.colours.screen_background, 7);
    EXPECT_EQ(list.colours.item_foreground, -1);
    EXPECT_EQ(list.colours.page_foreground, -1);
    EXPECT_EQ(list.page_count, 0);
}

TEST(MenuListFile, EveryTextEndsInsideItsField) {
    auto b = header(1);
    put_word(b, 1);
    // A full record of 265 letters, so each NUL found afterwards was put there by decoding, in the
    // last byte of its field: index 20 of the name and index 80 of the three longer texts.
    b.resize(b.size() + 265, 'A');  // no NUL anywhere
    MenuList list;
    decode_menu_list(b.data(), b.size(), list);
    const MenuEntry& e = list.entries[0][0];
    EXPECT_EQ(std::strlen(e.name), 20u);
    EXPECT_EQ(std::strlen(e.program_path), 80u);
    EXPECT_EQ(std::strlen(e.data_directory), 80u);
    EXPECT_EQ(std::strlen(e.command_tail), 80u);
}

// The seed is fixed, so a round that fails will fail again in the same way on the next run.
TEST(MenuListFile, RandomBytesKeepCountsInRange) {
    std::mt19937 rng(1234);
    for (int round = 0; round < 300; ++round) {
        // Sizes run from 0 to 4199 bytes. The largest list is 16 + 3 * 1327 = 3997 bytes, so files
        // that are too long come up as well as short ones.
        std::vector<uint8_t> b(rng() % 4200);
        for (auto& x : b)
            x = static_cast<uint8_t>(rng());
        // Every other round gets a page count from 0 to 3. A random word would hardly ever be 1 or
        // 2, and those counts would go almost untried. The size check keeps both bytes of the
        // count inside the file.
        if (b.size() > 15 && round % 2)
            b[14] = static_cast<uint8_t>(rng() % 4), b[15] = 0;
        MenuList list;
        decode_menu_list(b.data(), b.size(), list);
        ASSERT_GE(list.page_count, 0);
        ASSERT_LE(list.page_count, 3);
        for (int p = 0; p < 3; ++p) {
            ASSERT_GE(list.entry_count[p], 0);
            ASSERT_LE(list.entry_count[p], 5);
            for (const MenuEntry& e : list.entries[p])
                ASSERT_EQ(e.command_tail[80], 0);
        }
        // Each record that is counted must have been whole in the file, so the list can't need
        // more bytes than were read. The 16 allow for the header, which is always encoded: an
        // empty file gives a list of 16 bytes.
        ASSERT_LE(menu_list_file_size(list), b.size() + 16);
    }
}

// The fixture's video draws on the display of its own fm. A test that makes a local FakeMachine
// must call init_video again, or the messages would go to the fixture's screen and not to the one
// it reads.
class MenuListLoad : public ::testing::Test {
  protected:
    FakeMachine fm;
    VideoState video;
    MenuList list{};
    void SetUp() override { init_video(video, fm.machine.display); }
    // The path in the fixture's machine. A test with a local machine may use it only while both
    // still have the path they were built with.
    const std::string& path() { return fm.machine.menu_list_path; }
};

TEST_F(MenuListLoad, ShellModeSendsTheUserToTheMaintenanceProgramUntilTheFileOpens) {
    fm.console.type({'x'});                         // typed ahead: thrown away
    fm.console.type_at(fm.clock.seconds + 3, 'y');  // the key that starts the maintenance program
    std::string seen;
    std::vector<size_t> keys_left;
    int runs = 0;
    // Runs inside each start of the maintenance program, so it sees the screen and the key queue
    // as the load left them. The queue is counted before 'z' is added; the other way round the
    // first count would be 1. The second run overwrites seen, so the text checked is that of the
    // repeated message.
    fm.dos.during_run = [&] {
        seen = screen_text(fm.machine.display, 12, 32, 25) + "|" +
               screen_text(fm.machine.display, 13, 32, 26);
        keys_left.push_back(fm.console.script.size());
        if (++runs == 2)
            fm.files.files[path()] = encode_menu_list(two_pages());
        // The first run "fails"; the message comes back and needs a new key.
        if (runs == 1)
            fm.console.type_at(fm.clock.seconds + 2, 'z');
    };
    EXPECT_EQ(load_menu_list(fm.machine, video, list, LoadMode::Shell), LoadResult::Loaded);
    EXPECT_EQ(seen, "Cannot open MENULIST.DAT.|Press any key to continue.");
    EXPECT_EQ(screen_attr(fm.machine.display, 12, 32), 0x07);
    ASSERT_EQ(fm.dos.runs.size(), 2u);
    EXPECT_EQ(fm.dos.runs[0][0], fm.machine.kestravo_path);
    EXPECT_EQ(list.page_count, 2);
    // The key that ended each wait was taken before the maintenance program
    // started, so nothing after it acts on that key.
    EXPECT_EQ(keys_left, (std::vector<size_t>{0, 0}));
    EXPECT_TRUE(fm.console.script.empty());
}

TEST_F(MenuListLoad, ShellModeEndsOnEscAtTheMissingFileMessage) {
    struct Case {
        KeyCode key;
        int status;  // -1: the load goes on to the maintenance program
    } cases[] = {
        {keys::Esc, 1},
        {0x1A1B, -1},  // character 1Bh with another scan code is no Esc
        {keys::Enter, -1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.key);
        FakeMachine fm;
        init_video(video, fm.machine.display);
        fm.console.type_at(fm.clock.seconds + 1, c.key);
        // Puts the file in place as soon as the maintenance program is started, so a key that
        // isn't taken as Esc ends in a loaded list after a single run.
        fm.dos.during_run = [&] { fm.files.files[path()] = encode_menu_list(two_pages()); };
        MenuList loaded{};
        // Stays -1 when the load returns. Leaving the program reaches the test as a ProgramEnded
        // exception that carries the exit status.
        int status = -1;
        try {
            load_menu_list(fm.machine, video, loaded, LoadMode::Shell);
        } catch (const ProgramEnded& e) {
            status = e.status;
        }
        EXPECT_EQ(status, c.status);
        EXPECT_TRUE(fm.console.script.empty());
        if (c.status == -1) {
            EXPECT_EQ(fm.dos.runs.size(), 1u);
            EXPECT_EQ(loaded.page_count, 2);
            continue;
        }
        // As the menu's Esc leaves: a clear screen, C:\ current, the cursor shown.
        EXPECT_TRUE(fm.dos.runs.empty());
        EXPECT_EQ(screen_text(fm.machine.display, 12, 0, 80), std::string(80, ' '));
        EXPECT_EQ(screen_attr(fm.machine.display, 12, 32), 0x07);
        EXPECT_EQ(fm.dos.calls, std::vector<std::string>{"cd C:\\"});
        EXPECT_FALSE(fm.machine.display.cursor_start & kCursorHiddenBit);
    }
}

TEST_F(MenuListLoad, ShellModeSaysWhyTheMaintenanceProgramDidNotStartAndWaitsForAKey) {
    fm.dos.run_result = -1;
    fm.dos.start_failure = {"/opt/vantrelo/bin/kestravo", "No such file or directory"};
    fm.console.type_at(fm.clock.seconds + 1, 'a');
    // The second key comes 29 seconds after the first, and the reason must stay on the screen
    // until then.
    fm.console.type_at(fm.clock.seconds + 30, 'b');
    std::vector<std::string> seen;  // rows 15 and 16 as each key was taken
    fm.console.on_take = [&](KeyCode) {
        seen.push_back(screen_text(fm.machine.display, 15, 0, 80) + "|" +
                       screen_text(fm.machine.display, 16, 0, 80));
    };
    // The run is already in fm.dos.runs when this is called, so a size of 2 means the second
    // start. The first one fails and leaves the file missing, which brings the message back with
    // the reason.
    fm.dos.during_run = [&] {
        if (fm.dos.runs.size() == 2) {
            fm.dos.run_result = 0;
            fm.files.files[path()] = encode_menu_list(two_pages());
        }
    };
    EXPECT_EQ(load_menu_list(fm.machine, video, list, LoadMode::Shell), LoadResult::Loaded);
    const std::string blank(80, ' ');
    const std::string reason = "/opt/vantrelo/bin/kestravo: No such file or directory";
    ASSERT_EQ(seen.size(), 2u);
    EXPECT_EQ(seen[0], blank + "|" + blank) << "nothing to say before the first start";
    // Both rows are compared over their full width, so leftovers would show. Row 15 is 32 + 22 +
    // 26 = 80 columns; on row 16 the reason has 53 characters and is centred, with 13 blanks
    // before it and 14 after.
    EXPECT_EQ(seen[1], std::string(32, ' ') + "Cannot start Kestravo." + std::string(26, ' ') +
                           "|" + std::string(13, ' ') + reason + std::string(14, ' '));
    EXPECT_EQ(screen_text(fm.machine.display, 12, 32, 25), "Cannot open MENULIST.DAT.");
    // Each start took a key of its own.
    EXPECT_EQ(fm.dos.runs.size(), 2u);
    EXPECT_EQ(list.page_count, 2);
}

// Ends a load that must end the program; its exit status, or -1.
int status_of_load(FakeMachine& fm, VideoState& video, MenuList& list, LoadMode mode,
                   const ShellLoadRules& rules = {}) {
    try {
        // The LoadResult is dropped: -1 tells only that control came back, and the caller must
        // look at the list to see what was loaded.
        load_menu_list(fm.machine, video, list, mode, rules);
    } catch (const ProgramEnded& e) {
        return e.status;
    }
    return -1;
}

TEST_F(MenuListLoad, WithoutTheMaintenanceProgramAKeyReadsTheFileAgain) {
    FakeMenuListSearch search;
    // The first search still leads to the missing file, so the key 'a' brings the same message
    // again.
    search.found = path();
    fm.machine.menu_list_search = &search;
    fm.console.type_at(fm.clock.seconds + 1, 'a');
    fm.console.type_at(fm.clock.seconds + 2, keys::Esc);  // leave is off: nothing
    fm.console.type_at(fm.clock.seconds + 3, 'b');
    std::vector<std::string> seen;  // rows 12, 13 and 15 as each key was taken
    fm.console.on_take = [&](KeyCode k) {
        seen.push_back(screen_text(fm.machine.display, 12, 32, 25) + "|" +
                       screen_text(fm.machine.display, 13, 32, 26) + "|" +
                       screen_text(fm.machine.display, 15, 32, 29));
        // An administrator puts a system menu in place after the first key.
        if (k == keys::Esc) {
            search.found = "/etc/xdg/vantrelo/MENULIST.DAT";
            fm.files.files[search.found] = encode_menu_list(two_pages());
        }
    };
    const ShellLoadRules rules{.maintenance = false, .leave = false};
    EXPECT_EQ(status_of_load(fm, video, list, LoadMode::Shell, rules), -1);
    const std::string message =
        "Cannot open MENULIST.DAT.|Press any key to continue.|No menu has been set up here.";
    EXPECT_EQ(seen, (std::vector<std::string>{message, message, message}));
    EXPECT_TRUE(fm.dos.runs.empty()) << "no maintenance program";
    // 'a' and 'b' each cause a search and the Esc between them none. Had Esc caused one, it would
    // have found the new file at once and left 'b' unread.
    EXPECT_EQ(search.searches, 2) << "each key found the file to read again";
    EXPECT_EQ(fm.machine.menu_list_path, "/etc/xdg/vantrelo/MENULIST.DAT");
    EXPECT_EQ(list.page_count, 2);
    EXPECT_TRUE(fm.console.script.empty());
}

TEST_F(MenuListLoad, WithoutLeavingEscDoesNothingAtTheMissingFileMessage) {
    struct Case {
        bool maintenance;
        bool leave;
        int status;   // -1: the load goes on
        size_t runs;  // maintenance programs started
    } cases[] = {
        {true, false, -1, 1},
        {false, true, 1, 0},
    };
    for (const Case& c : cases) {
        FakeMachine fm;
        init_video(video, fm.machine.display);
        fm.console.type_at(fm.clock.seconds + 1, keys::Esc);
        fm.console.type_at(fm.clock.seconds + 2, 'x');
        // With leaving off, Esc is passed over and 'x' goes on to the maintenance program,
        // although the file is there by then. With leaving on, Esc ends the load with status 1 and
        // 'x' is never taken.
        fm.console.on_take = [&](KeyCode k) {
            if (k == 'x')
                fm.files.files[fm.machine.menu_list_path] = encode_menu_list(two_pages());
        };
        MenuList loaded{};
        EXPECT_EQ(status_of_load(fm, video, loaded, LoadMode::Shell,
                                 {.maintenance = c.maintenance, .leave = c.leave}),
                  c.status);
        EXPECT_EQ(fm.dos.runs.size(), c.runs);
    }
}

TEST_F(MenuListLoad, ABoxOverTheMissingFileMessageThenTheMessageAgain) {
    fm.console.type_at(fm.clock.seconds + 1, 'a');
    std::string under_box;
    int calls = 0;
    // Called with the message already on the screen. Returning true says that something was drawn
    // over it, and the message must then be painted again; false would leave the screen as it is.
    const ShellLoadRules rules{.over_message = [&] {
        ++calls;
        if (calls > 1)
            return false;
        under_box = screen_text(fm.machine.display, 12, 32, 25);
        fill_cells(video, 12, 0, 12, 79, 'X', 0x4F);
        return true;
    }};
    fm.console.on_take = [&](KeyCode) {
        // The box had filled these 32 columns with 'X'. Finding them blank when the key is taken
        // shows that the whole row was repainted, not just the text from column 32 on.
        EXPECT_EQ(screen_text(fm.machine.display, 12, 0, 32), std::string(32, ' '));
        fm.files.files[path()] = encode_menu_list(two_pages());
    };
    EXPECT_EQ(load_menu_list(fm.machine, video, list, LoadMode::Shell, rules), LoadResult::Loaded);
    EXPECT_EQ(under_box, "Cannot open MENULIST.DAT.");
    EXPECT_EQ(calls, 1);
}

TEST_F(MenuListLoad, AReadTakesNoMoreThanTheLargestListAndOneByte) {
    auto b = encode_menu_list(two_pages());
    // The valid list is still at the front, so its 1610 bytes load as usual and the rest is
    // ignored.
    b.resize(100000, 'x');
    fm.files.files[path()] = b;
    EXPECT_EQ(load_menu_list(fm.machine, video, list, LoadMode::Shell), LoadResult::Loaded);
    // Not a whole list: read once more after the wait for a writer.
    EXPECT_EQ(fm.files.read_limits, (std::vector<size_t>{3998, 3998}));
    EXPECT_EQ(list.entry_count[1], 5);
}

TEST_F(MenuListLoad, AFileThatIsNotWholeIsReadOnceMoreAfterTheWaitForAWriter) {
    const std::vector<uint8_t> whole = encode_menu_list(two_pages());
    struct Case {
        const char* what;
        // A file counts as whole when its length is exactly what its counts call for and the page
        // count is in range. A list without pages meets that with 16 bytes, so it causes no wait.
        std::vector<uint8_t> first;  // what the first read finds
        int waits;
    } cases[] = {
        {"whole", whole, 0},
        {"no pages", encode_menu_list(MenuList{}), 0},
        {"cut short in a record", {whole.begin(), whole.end() - 100}, 1},
        {"cut short in a count", {whole.begin(), whole.begin() + 17}, 1},
        {"old bytes after the new",
         [&] {
             auto b = whole;
             // One record's length of leftovers, as when a shorter list is written over a longer
             // file that has not been cut yet.
             b.resize(b.size() + 265, 'o');
             return b;
         }(),
         1},
        {"a page count of 4",
         [&] {
             auto b = whole;
             b[14] = 4;
             return b;
         }(),
         1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        fm.files.writer_waits = 0;
        fm.files.files[path()] = c.first;
        // The write in place ends while the reader waits.
        fm.files.on_writer_wait = [&] { fm.files.files[path()] = whole; };
        MenuList read{};
        ASSERT_EQ(read_menu_list_file(fm.machine, read).status, ReadStatus::Ok);
        EXPECT_EQ(fm.files.writer_waits, c.waits);
        // Only after a wait has the file been replaced by the whole list. Without one the first
        // content stands, which for the case without pages is a different list.
        if (c.waits == 1) {
            EXPECT_EQ(encode_menu_list(read), whole);
        }
    }
}

TEST_F(MenuListLoad, AReadErrorEndsEitherProgramWithThePathAndTheReason) {
    struct Case {
        LoadMode mode;
        bool login_shell;
        const char* prompt;  // row 14 from column 32
    } cases[] = {{LoadMode::Shell, false, "                          "},
                 {LoadMode::Maintenance, false, "Press any key to continue."},
                 // A login shell's end closes the terminal: the reason must be read first.
                 {LoadMode::Shell, true, "Press any key to continue."}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.mode == LoadMode::Shell ? (c.login_shell ? "login shell" : "Shell")
                                               : "Maintenance");
        FakeMachine fm;
        fm.machine.menu_list_path = "/home/u/MENULIST.DAT";
        init_video(video, fm.machine.display);
        fm.files.files[fm.machine.menu_list_path] = encode_menu_list(two_pages());
        // The file itself is present and valid, so it is the status alone that must keep its
        // content out of the list.
        fm.files.read_status_override = ReadStatus::ReadError;
        fm.files.read_reason = "Permission denied";
        fm.console.type({'k'});                         // typed ahead: not the answer
        fm.console.type_at(fm.clock.seconds + 1, 'x');  // the key the message waits for
        std::string prompt_seen;
        fm.console.on_take = [&](KeyCode) {
            prompt_seen = screen_text(fm.machine.display, 14, 32, 26);
        };
        MenuList loaded{};
        EXPECT_EQ(status_of_load(fm, video, loaded, c.mode,
                                 ShellLoadRules{.wait_at_read_error = c.login_shell}),
                  1);
        EXPECT_EQ(screen_text(fm.machine.display, 12, 33, 16), "File read error.");
        const std::string line = "/home/u/MENULIST.DAT: Permission denied";
        // The line has 39 characters, so centring puts it at column (80 - 39) / 2 = 20. The 40th
        // column is read to see that nothing follows the reason.
        EXPECT_EQ(screen_text(fm.machine.display, 13, 20, 40), line + " ");
        EXPECT_EQ(screen_attr(fm.machine.display, 13, 20), 0x07);
        EXPECT_EQ(screen_text(fm.machine.display, 14, 32, 26), c.prompt);
        if (c.mode == LoadMode::Maintenance || c.login_shell) {
            EXPECT_EQ(prompt_seen, c.prompt) << "the message waits for its key";
            EXPECT_TRUE(fm.console.script.empty());
        } else {
            // Both the key typed ahead and the later one are still queued, so this way out neither
            // discards nor waits for keys.
            EXPECT_EQ(fm.console.script.size(), 2u) << "the shell waits for nothing";
        }
        EXPECT_EQ(loaded.page_count, 0) << "nothing of the file is taken";
        EXPECT_EQ(fm.files.writes, 0);
        EXPECT_EQ(fm.process.out, "");
    }
}

TEST_F(MenuListLoad, ThePathLineShowsWhatTheScreenCanAndKeepsTheEndOfALongPath) {
    struct Case {
        // Each character the code page has is shown as its byte, é as 82h. The snowman's three
        // bytes make one '?', and so does the control byte 01h.
        std::string path;
        std::string row;  // row 13 as the screen shows it, blanks trimmed
    } cases[] = {
        {"/home/jos\xc3\xa9/\xe2\x98\x83/M\x01.DAT", "/home/jos\x82/?/M?.DAT: Is a directory"},
        // Bytes that are no valid UTF-8, an overlong '/' among them: one '?' each.
        {"/x/\xc0\xaf\xff.DAT", "/x/???.DAT: Is a directory"},
        {"/x" + std::string(100, 'd') + "/MENULIST.DAT",
         "..." + std::string(48, 'd') + "/MENULIST.DAT: Is a directory"},
    };
    for (const Case& c : cases) {
        FakeMachine fm;
        fm.machine.menu_list_path = c.path;
        init_video(video, fm.machine.display);
        fm.files.files[c.path] = {};
        fm.files.read_status_override = ReadStatus::ReadError;
        fm.files.read_reason = "Is a directory";
        MenuList loaded{};
        EXPECT_EQ(status_of_load(fm, video, loaded, LoadMode::Shell), 1);
        std::string row = screen_text(fm.machine.display, 13, 0, 80);
        const size_t first = row.find_first_not_of(' ');
        row = row.substr(first, row.find_last_not_of(' ') + 1 - first);
        EXPECT_EQ(row, c.row);
        // Twice the left margin plus the text less 80 is the difference between the two margins.
        // It may be 1 because a text of odd length can't be centred exactly: 35 characters leave
        // 22 and 23.
        EXPECT_LE(std::abs(static_cast<int>(first) * 2 + static_cast<int>(row.size()) - 80), 1)
            << "centred";
    }
}

TEST_F(MenuListLoad, MaintenanceModeMissingFile) {
    // Filled with 33h first, so the default colours and zero counts checked below must have been
    // written by the load.
    std::memset(&list, 0x33, sizeof list);
    EXPECT_EQ(load_menu_list(fm.machine, video, list, LoadMode::Maintenance), LoadResult::Missing);
    EXPECT_EQ(std::memcmp(&list.colours, &kDefaultColours, sizeof kDefaultColours), 0);
    EXPECT_EQ(list.page_count, 0);
    EXPECT_EQ(list.entry_count[0] + list.entry_count[1] + list.entry_count[2], 0);
}

TEST_F(MenuListLoad, SaveWritesTheWholeListOrShowsWhyNot) {
    save_menu_list(fm.machine, video, two_pages());
    EXPECT_EQ(fm.files.files[path()].size(), 1610u);

    EXPECT_EQ(fm.files.folders, std::vector<std::string>{path()}) << "its folder made first";

    // A refused link shows the path and the reason under the message.
    const std::string reason_line = path() + ": Permission denied";
    struct {
        WriteStatus status;
        int col;
        const char* message;
        // Row 14 when the reason takes row 13, otherwise row 13 itself.
        int prompt_row;
    } failures[] = {{WriteStatus::CannotCreate, 32, "Cannot open file.", 13},
                    {WriteStatus::WriteFailed, 33, "File read error.", 13},
                    {WriteStatus::Refused, 32, "Cannot open file.", 14}};
    for (const auto& f : failures) {
        // An attribute the message doesn't use. Finding 07h in the top left corner afterwards
        // shows that the screen was cleared before the message was drawn.
        clear_screen(video, 0x1E);
        fm.files.write_status_override = f.status;
        MenuList changed = two_pages();
        // With one page the list would take 16 + 267 = 283 bytes, so a file still at 1610 was not
        // written to.
        changed.page_count = 1;
        fm.console.type({'k'});                         // typed ahead: not taken as the answer
        fm.console.type_at(fm.clock.seconds + 1, 'x');  // the key that ends the message
        std::string prompt;
        fm.console.on_take = [&](KeyCode) {
            prompt = screen_text(fm.machine.display, f.prompt_row, 32, 26);
        };
        save_menu_list(fm.machine, video, changed);
        EXPECT_EQ(prompt, "Press any key to continue.");
        const int reason_col = (80 - static_cast<int>(reason_line.size())) / 2;
        // Holds both ways: the reason must be there for a refused write and must be absent for the
        // other two, whose row 13 has the prompt.
        EXPECT_EQ(screen_text(fm.machine.display, 13, reason_col,
                              static_cast<int>(reason_line.size())) == reason_line,
                  f.status == WriteStatus::Refused);
        EXPECT_TRUE(fm.console.script.empty());
        EXPECT_EQ(fm.files.files[path()].size(), 1610u) << "old file kept";
        EXPECT_EQ(
            screen_text(fm.machine.display, 12, f.col, static_cast<int>(std::strlen(f.message))),
            f.message);
        EXPECT_EQ(screen_attr(fm.machine.display, 0, 0), 0x07);
    }
}

}  // namespace
