// Kestravo from start to end: the main menu on the screen, the ways out,
// the first start without a menu list file through to the saved file, and
// the editing lock that turns a second Kestravo away.
#include "tests/unit/kestravo_fixture.h"

namespace {

using KestravoStartUpTest = KestravoTest;

// Each key gets a machine and a Kestravo of its own, since a run ends by throwing and leaves its
// state behind. An ordinary quit ends with status 1, the same status as the error exits tested
// further down.
TEST_F(KestravoStartUpTest, QuitAndEscEndWithStatusOneOnABlankScreen) {
    write_file({1});
    for (KeyCode key : {KeyCode{0x1051} /* Q */, KeyCode{0x1071} /* q */, keys::Esc}) {
        SCOPED_TRACE(key);
        FakeMachine machine;
        // Without this copy the fresh machine would have no menu list file, and the run would
        // begin in the entry form instead of the main menu.
        machine.files.files = fm.files.files;
        Kestravo fresh{machine.machine};
        // Down first moves the bar, so the quitting key is tried with the bar away from its
        // starting item.
        machine.console.type({keys::Down, key});
        try {
            run_kestravo(fresh);
            ADD_FAILURE() << "the program did not end";
        } catch (const ProgramEnded& e) {
            EXPECT_EQ(e.status, 1);
        }
        const DisplayMemory& d = machine.machine.display;
        // ASSERT stops at the first wrong cell; EXPECT would report a badly cleared screen once
        // per cell.
        for (int i = 0; i < kScreenCells; ++i)
            ASSERT_EQ(d.cells[i], (Cell{' ', 7})) << i;
        EXPECT_EQ(d.cursor_row, 0);
        EXPECT_EQ(d.cursor_col, 0);
        EXPECT_EQ(machine.files.writes, 0);
        EXPECT_TRUE(machine.console.script.empty());
    }
}

TEST_F(KestravoStartUpTest, TheMainMenuShowsItsTitleItemsHotLettersAndBar) {
    write_file({1});
    std::vector<Cell> seen;
    // The menu has to be copied while it waits for its key, because quitting blanks the screen
    // before run() returns.
    fm.console.on_take = [&](KeyCode) {
        if (seen.empty())
            seen = snapshot();
    };
    fm.console.type({'q'});
    EXPECT_EQ(run(), 1);
    auto at = [&](int row, int col) { return seen[row * 80 + col]; };
    auto row_text = [&](int row, int col, int len) {
        std::string s;
        for (int i = 0; i < len; ++i)
            s.push_back(static_cast<char>(at(row, col + i).ch));
        return s;
    };
    EXPECT_EQ(row_text(7, 6, 12), " Select one ");
    EXPECT_EQ(at(7, 6).attr, 0x3F);
    // The corners fix the box at rows 7 to 14 and columns 2 to 21, which leaves rows 8 to 13 and
    // columns 3 to 20 for six items of 18 characters.
    EXPECT_EQ(at(7, 2), (Cell{0xDA, 0x30}));
    EXPECT_EQ(at(14, 21), (Cell{0xD9, 0x30}));
    const char* items[] = {" Add program      ", " Delete program   ", " add menu Page    ",
                           " Modify menu data ", " Change colors    ", " Quit KESTRAVO    "};
    // Item text starts at column 3 with a blank, so a first letter stands at column 4. The P of "
    // add menu Page" is at index 10 of its text, hence column 13.
    const int hot_col[] = {4, 4, 13, 4, 4, 4};
    for (int i = 0; i < 6; ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(row_text(8 + i, 3, 18), items[i]);
        // The bar covers its item's full width in one attribute, so the hot letter has no colour
        // of its own there.
        if (i == 0) {
            for (int col = 3; col <= 20; ++col)
                EXPECT_EQ(at(8, col).attr, 0x4F);
        } else {
            EXPECT_EQ(at(8 + i, hot_col[i]).attr, 0x34);
            EXPECT_EQ(at(8 + i, 3).attr, 0x30);
            EXPECT_EQ(at(8 + i, 20).attr, 0x30);
        }
    }
    for (int row = 0; row < 25; ++row)
        for (int col = 0; col < 80; ++col)
            if (row < 7 || row > 14 || col < 2 || col > 21) {
                ASSERT_EQ(at(row, col), (Cell{' ', 7})) << row << "," << col;
            }
}

TEST_F(KestravoStartUpTest, ADialogReturnsToTheMainMenuWithTheBarOnItsItem) {
    write_file({1});
    std::vector<std::string> prompts;
    std::vector<uint8_t> page_item_attr;
    // Index n holds the screen as key n was taken: 0 is the menu before p, 1 the question before
    // Esc, 2 the menu again before q. Row 10 is the third item, 8 + 2.
    fm.console.on_take = [&](KeyCode) {
        prompts.push_back(text(3, 3, 32));
        page_item_attr.push_back(attr(10, 3));
    };
    // p opens add menu Page; Esc at its question goes back.
    fm.console.type({'p', keys::Esc, 'q'});
    EXPECT_EQ(run(), 1);
    EXPECT_EQ(prompts[1], "[I]nsert or [A]ppend new page? A");
    EXPECT_EQ(page_item_attr[2], 0x4F);
    EXPECT_EQ(fm.files.writes, 0);
}

TEST_F(KestravoStartUpTest, FirstStartWithoutAFileLandsInTheEntryFormAndSavingWritesTheFile) {
    fm.dos.existing = {"C:\\WORK", "C:\\"};
    // Keys typed before the program started are thrown away.
    fm.console.type({'x', 'q'});
    // One second after the start is late enough for these keys to escape the discard that removes
    // x and q.
    int32_t later = fm.clock.seconds + 1;
    std::vector<std::string> first_screen;
    fm.console.on_take = [&](KeyCode key) {
        // The capital E that begins the name is the first key taken, so this catches the form
        // before anything is typed into it.
        if (first_screen.empty() && key == 'E')
            for (int row = 0; row < 25; ++row)
                first_screen.push_back(text(row, 0, 80));
    };
    // The Enter after "-x" ends that field. The two after it type no answer and so accept what is
    // offered: D for the start directory, then the save.
    for (KeyCode key : std::vector<KeyCode>{
             'E', 'd',         'i',         't',         keys::Enter, 'c', ':',         '\\',
             'w', 'p',         '.',         'e',         'x',         'e', keys::Enter, 'c',
             ':', '\\',        'w',         'o',         'r',         'k', keys::Enter, '-',
             'x', keys::Enter, keys::Enter, keys::Enter, 'q'})
        fm.console.type_at(later, key);
    EXPECT_EQ(run(), 1);
    ASSERT_FALSE(first_screen.empty());
    EXPECT_EQ(first_screen[9].substr(0, 39), "Enter name to be displayed on Parvelin:");
    EXPECT_EQ(first_screen[17].substr(0, 57),
              "Start program from Data directory or Program directory? D");
    EXPECT_EQ(first_screen[2].substr(0, 10), std::string(10, ' '));  // the choice prompt is closed
    ASSERT_TRUE(has_file());
    // The exact length catches a changed file layout even if writing and reading still agree with
    // each other.
    EXPECT_EQ(file().size(), 283u);
    MenuList list = read_file();
    EXPECT_EQ(list.page_count, 1);
    EXPECT_EQ(list.entry_count[0], 1);
    const MenuEntry& e = list.entries[0][0];
    // Fields come back padded with blanks to their full width: 4 + 16 = 20 for the name, 80 for
    // the others. The paths typed in small letters are stored in capitals, while the command tail
    // keeps its case.
    EXPECT_EQ(std::string(e.name), "Edit" + std::string(16, ' '));
    EXPECT_EQ(std::string(e.program_path), "C:\\WP.EXE" + std::string(71, ' '));
    EXPECT_EQ(std::string(e.data_directory), "C:\\WORK" + std::string(73, ' '));
    EXPECT_EQ(std::string(e.command_tail), "-x" + std::string(78, ' '));
    EXPECT_EQ(e.start_from, 'D');
    // No colour was typed, so these are the values a new list starts with.
    EXPECT_EQ(list.colours.item_foreground, 7);
    EXPECT_EQ(list.colours.selected_foreground, 15);
}

// Ctrl-Enter leaves the fields for the choice prompt, where E exits without saving; q then quits
// from the main menu. The list in memory must not keep a page for the abandoned entry.
TEST_F(KestravoStartUpTest, FirstStartLeftWithExitWritesNothing) {
    fm.console.type_at(fm.clock.seconds + 1, keys::CtrlEnter);
    fm.console.type_at(fm.clock.seconds + 1, 'E');
    fm.console.type_at(fm.clock.seconds + 1, 'q');
    EXPECT_EQ(run(), 1);
    EXPECT_FALSE(has_file());
    EXPECT_EQ(k.list.page_count, 0);
}

TEST_F(KestravoStartUpTest, AFailingSaveLeavesTheOldFileWholeAndTheProgramGoesOn) {
    write_file({1});
    std::vector<uint8_t> old = file();
    // The keys below append a page and save it, so the write is really attempted and fails.
    fm.files.write_status_override = WriteStatus::CannotCreate;
    fm.console.type({'p', 'a', keys::CtrlEnter, 'S'});
    // The failure's message waits for a key of its own.
    type_later({'x', 'q'});
    EXPECT_EQ(run(), 1);
    EXPECT_EQ(file(), old);
    EXPECT_EQ(k.list.page_count, 2);  // the new page stays in memory
}

TEST_F(KestravoStartUpTest, TheLockIsTakenOnTheMenuListBeforeTheFileIsRead) {
    write_file({1});
    std::vector<size_t> reads_before_lock;
    // Records how many reads had happened when the lock was taken. A list read before that could
    // be out of date by the time the lock is held.
    fm.files.on_lock = [&] { reads_before_lock.push_back(fm.files.read_limits.size()); };
    fm.console.type({'q'});
    EXPECT_EQ(run(), 1);
    EXPECT_EQ(fm.files.locks, std::vector<std::string>{fm.machine.menu_list_path});
    // One element of value 0 means one lock with no read before it; an empty vector would mean
    // that no lock was tried.
    EXPECT_EQ(reads_before_lock, std::vector<size_t>{0});
}

TEST_F(KestravoStartUpTest, ASaveKilledHalfWayIsPutBackOnceTheLockIsHeld) {
    write_file({1});
    const std::vector<uint8_t> kept = file();
    // Three bytes stand for the half-written file, and the kept copy is what recovery has to
    // restore. Recovery must wait for the lock, since another Kestravo in the middle of a save
    // could look just like a killed one.
    fm.files.files[fm.machine.menu_list_path] = {1, 2, 3};
    fm.files.kept[fm.machine.menu_list_path] = kept;
    std::vector<size_t> recoveries_at_lock;
    fm.files.on_lock = [&] { recoveries_at_lock.push_back(fm.files.recoveries.size()); };
    fm.console.type({'q'});
    EXPECT_EQ(run(), 1);
    EXPECT_EQ(recoveries_at_lock, std::vector<size_t>{0});
    EXPECT_EQ(fm.files.recoveries, std::vector<std::string>{fm.machine.menu_list_path});
    EXPECT_EQ(file(), kept);
}

TEST_F(KestravoStartUpTest, ASecondKestravoOnTheFileSaysSoWaitsForAKeyAndWritesNothing) {
    struct Case {
        const char* what;
        bool with_file;
    } cases[] = {{"a file", true}, {"no file yet", false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        FakeMachine machine;
        if (c.with_file)
            machine.files.files[fm.machine.menu_list_path] = encode_menu_list(MenuList{});
        machine.files.lock_status = LockStatus::Busy;
        Kestravo second{machine.machine};
        machine.console.type({'p', 'a'});                         // typed ahead: thrown away
        machine.console.type_at(machine.clock.seconds + 1, 'x');  // the key the message waits for
        std::vector<std::string> shown;
        // Clearing at each take leaves the rows as they were at the last key, which has to be the
        // x that answers the message.
        machine.console.on_take = [&](KeyCode) {
            shown.clear();
            for (int row = 11; row <= 14; ++row)
                shown.push_back(screen_text(machine.machine.display, row, 0, 80));
        };
        try {
            run_kestravo(second);
            ADD_FAILURE() << "the program did not end";
        } catch (const ProgramEnded& e) {
            EXPECT_EQ(e.status, 1);
        }
        // Builds the whole 80-column row, so stray characters beside the message fail the
        // comparison too.
        auto padded = [](int col, const std::string& text) {
            std::string row = std::string(static_cast<size_t>(col), ' ') + text;
            row.resize(80, ' ');
            return row;
        };
        EXPECT_EQ(shown,
                  (std::vector<std::string>{
                      std::string(80, ' '), padded(20, "MENULIST.DAT is being changed elsewhere."),
                      padded(32, "Press any key to continue."), std::string(80, ' ')}));
        EXPECT_EQ(screen_attr(machine.machine.display, 12, 20), 0x07);
        EXPECT_TRUE(machine.console.script.empty());
        EXPECT_TRUE(machine.files.read_limits.empty()) << "the file is not even read";
        EXPECT_TRUE(machine.files.recoveries.empty()) << "nor put back";
        EXPECT_EQ(machine.files.writes, 0);
        // With no file at the start there must be none at the end: being turned away does not
        // create one.
        EXPECT_EQ(machine.files.files.size(), c.with_file ? 1u : 0u);
    }
}

// Unavailable differs from Busy and Refused: the program goes on to its menu without a lock.
TEST_F(KestravoStartUpTest, ALockThatCannotBeMadeBlocksNoOne) {
    write_file({1});
    fm.files.lock_status = LockStatus::Unavailable;
    bool menu_shown = false;
    fm.console.on_take = [&](KeyCode) { menu_shown = text(8, 4, 11) == "Add program"; };
    fm.console.type({'q'});
    EXPECT_EQ(run(), 1);
    EXPECT_TRUE(menu_shown);
}

TEST_F(KestravoStartUpTest, ALockRefusedToAUserWhoCouldSaveEndsTheProgramWithTheReason) {
    write_file({1});
    fm.files.lock_status = LockStatus::Refused;
    fm.console.type({'p', 'a'});  // typed ahead: thrown away
    // x answers the message. The keys after it would append a page and save it if the program went
    // on, which gives the check for zero writes its force.
    type_later({'x', 'p', 'a', keys::CtrlEnter, 'S', 'q'});
    EXPECT_EQ(run(), 1);
    // Unlike a quit from the menu, this ending leaves its message on the screen, so it can be read
    // after run().
    EXPECT_EQ(text(12, 32, 25), "Cannot lock MENULIST.DAT.");
    EXPECT_EQ(text(13, 18, 43), "/fake/vantrelo/.lock: Read-only file system");
    EXPECT_EQ(text(14, 32, 26), "Press any key to continue.");
    EXPECT_TRUE(fm.files.read_limits.empty()) << "the file is not even read";
    EXPECT_EQ(fm.files.writes, 0);
}

// Going on with an empty list after a failed read would let the next save replace entries that
// were never loaded.
TEST_F(KestravoStartUpTest, AnUnreadableFileEndsTheProgramBeforeAnythingCanBeSaved) {
    write_file({1});
    fm.files.read_status_override = ReadStatus::ReadError;
    // Keys that would add a page and save it, were the program to go on.
    fm.console.type({'p', 'a', keys::CtrlEnter, 'S'});
    type_later({'x', 'p', 'a', keys::CtrlEnter, 'S', 'q'});
    EXPECT_EQ(run(), 1);
    EXPECT_EQ(text(12, 33, 16), "File read error.");
    EXPECT_EQ(text(14, 32, 26), "Press any key to continue.");
    EXPECT_EQ(fm.files.writes, 0);
    // Six keys were typed later and x was taken for the message, leaving five; the four typed
    // ahead were discarded and do not count.
    EXPECT_EQ(fm.console.script.size(), 5u) << "one key taken for the message, no more";
}

}  // namespace
