// Parvelin's menu screen, its keys and its idle loop, against the fakes.
#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <string>

#include "maint/kestravo.h"
#include "maint/start_up.h"
#include "tests/unit/shell_fixture.h"

namespace {

// Except for the colour arithmetic, which is tested directly, each test scripts keys, runs the
// shell until Esc or the end of the script, and checks the screen, the shell state or the recorded
// DOS calls. SetUp stores a list of two pages, which a test may replace before the run or while a
// started program is running. Esc clears the screen, so tests that look at the menu afterwards let
// the script run out, or copy the cells in a callback as a key is taken or the shell waits.
MenuEntry entry(const std::string& name, const std::string& path) {
    MenuEntry e = blank_entry;
    std::memcpy(e.name, name.data(), name.size());
    std::memcpy(e.program_path, path.data(), path.size());
    std::memcpy(e.data_directory, "C:\\", 3);
    return e;
}

// Page 1: three entries; page 2: two.
MenuList fixture_list() {
    // The pages differ in length, so a highlight that wrapped by the wrong page's count would show
    // up. Pages and lines count from 0 here and from 1 on the screen.
    MenuList list{};
    list.colours = kShellTestColours;
    list.page_count = 2;
    list.entry_count[0] = 3;
    list.entries[0][0] = entry("Word processor", "C:\\WP\\WP.EXE");
    list.entries[0][1] = entry("Spreadsheet", "C:\\CALC\\CALC.EXE");
    list.entries[0][2] = entry("Games", "C:\\GAMES\\MENU.EXE");
    list.entry_count[1] = 2;
    list.entries[1][0] = entry("Backup", "C:\\BIN\\BACKUP.EXE");
    list.entries[1][1] = entry("Mail", "C:\\BIN\\MAIL.EXE");
    return list;
}

// The shell started on the file of fixture_list().
class ShellTest : public ShellFixture {
  protected:
    void SetUp() override { set_file(fixture_list()); }
};

TEST_F(ShellTest, MenuScreenLayoutAndColours) {
    run();
    EXPECT_EQ(text(0, 2, 16), "January  5, 1990");
    EXPECT_EQ(attr(0, 2), 0x1A);
    EXPECT_EQ(text(0, 35, 8), "Parvelin");
    EXPECT_EQ(attr(0, 35), 0x1B);
    EXPECT_EQ(text(3, 64, 8), "PAGE:  1");
    EXPECT_EQ(attr(3, 71), 0x1C);
    EXPECT_EQ(text(4, 24, 26), "=> 1. Word processor      ");
    EXPECT_EQ(attr(4, 24), 0x4F);
    // The bar covers 26 cells, columns 24 to 49, and column 50 is background again.
    EXPECT_EQ(attr(4, 49), 0x4F);
    EXPECT_EQ(attr(4, 50), 0x10);
    EXPECT_EQ(text(6, 24, 26), "   2. Spreadsheet         ");
    EXPECT_EQ(attr(6, 26), 0x1E);
    // On a line that is not selected the item colour starts at column 26; the arrow's cells before
    // it stay background.
    EXPECT_EQ(attr(6, 24), 0x10);
    EXPECT_EQ(text(8, 26, 10), " 3. Games ");
    // Entries stand on every second row from row 4, so row 10 is the line of a fourth entry, which
    // this page lacks.
    EXPECT_EQ(text(10, 24, 26), std::string(26, ' '));
    EXPECT_EQ(text(24, 1, 22), "F10 = Print Order Form");
    EXPECT_EQ(text(24, 26, static_cast<int>(std::strlen(kMakerNotice))), kMakerNotice);
    // The notice starts at column 26, so 31 characters end at column 56 and leave a blank before
    // the version at column 58.
    EXPECT_LE(std::strlen(kMakerNotice), 31u);
    EXPECT_NE(std::string(kMakerNotice).find("Orbanet"), std::string::npos);
    EXPECT_EQ(text(24, 58, 11), "version 1.1");
    EXPECT_EQ(attr(24, 58), 0x1A);
    EXPECT_EQ(attr(12, 0), 0x10);
    EXPECT_EQ(attr(24, 79), 0x10);
    EXPECT_TRUE(d.cursor_start & kCursorHiddenBit);
}

TEST_F(ShellTest, AttributesFromColourWords) {
    s.list.colours = ColourWords{1, 14, 15, 4, 11, 10, 12};
    build_attributes(s);
    EXPECT_EQ(s.attrs.background, 0x10);
    EXPECT_EQ(s.attrs.item, 0x1E);
    EXPECT_EQ(s.attrs.selected, 0x4F);
    EXPECT_EQ(s.attrs.title, 0x1B);
    EXPECT_EQ(s.attrs.time_date, 0x1A);
    EXPECT_EQ(s.attrs.page, 0x1C);
    // Byte arithmetic: only the low bytes count and sums wrap.
    s.list.colours = ColourWords{0x10F, 0x1F2, 0, 0x120, 0, 0, 0};
    // The background is 0Fh times 16, F0h. The item adds F2h to that, 1E2h, and keeps E2h. The
    // selected background, 20h times 16, is 200h and leaves 0.
    build_attributes(s);
    EXPECT_EQ(s.attrs.background, 0xF0);
    EXPECT_EQ(s.attrs.item, 0xE2);
    EXPECT_EQ(s.attrs.selected, 0x00);
}

// Each key and the page and line it leaves highlighted.
TEST_F(ShellTest, MovingAndPaging) {
    struct Step {
        KeyCode key;
        int page, selection;
    } steps[] = {
        {keys::Down, 0, 1},   {keys::Down, 0, 2}, {keys::Down, 0, 0}, {keys::Up, 0, 2},
        {keys::Space, 0, 0},  {keys::PgDn, 1, 0}, {keys::Down, 1, 1}, {keys::PgDn, 0, 0},
        {keys::PgUp, 1, 0},   {keys::Home, 0, 0}, {keys::End, 1, 0},  {keys::Up, 1, 1},
        {keys::PgUp, 0, 0},   {0x1E61, 0, 0},     {keys::F5, 0, 0},   {0x1A1B, 0, 0},
        {'0' | 0x0B00, 0, 0}, {keys::Left, 0, 0},
    };
    for (const Step& st : steps)
        fm.console.type({st.key});
    size_t taken = 0;
    std::string failures;
    // Called before the shell acts on the key just taken, so it checks the step before; the first
    // key has nothing to check.
    fm.console.on_take = [&](KeyCode) {
        if (taken > 0) {
            const Step& st = steps[taken - 1];
            if (s.shown_page != st.page || s.selection != st.selection)
                failures += "after step " + std::to_string(taken - 1) + ": page " +
                            std::to_string(s.shown_page) + " line " + std::to_string(s.selection) +
                            "\n";
        }
        ++taken;
    };
    // Also serves to check the last step, which is only looked at when another key is taken.
    fm.console.type({keys::Esc});
    EXPECT_EQ(run(), 1);
    EXPECT_EQ(failures, "");
    // Every step and the Esc were taken, so no check was left out by an early end.
    EXPECT_EQ(taken, std::size(steps) + 1);
}

TEST_F(ShellTest, HighlightMovesOnTheScreen) {
    fm.console.type({keys::Down});
    std::string row4, row6;
    // Copies the rows as Esc is taken, because the shell clears the screen on its way out.
    fm.console.on_take = [&](KeyCode k) {
        if (k == keys::Esc) {
            row4 = text(4, 24, 3) + std::to_string(attr(4, 30));
            row6 = text(6, 24, 3) + std::to_string(attr(6, 30));
        }
    };
    fm.console.type({keys::PgDn, keys::Esc});
    run();
    // Page 2 shown with its first line highlighted; the other rows blanked.
    EXPECT_EQ(row4, "=> " + std::to_string(0x4F));
    EXPECT_EQ(row6, "   " + std::to_string(0x1E));
    EXPECT_EQ(s.shown_page, 1);
}

TEST_F(ShellTest, NoPagesStayOnPageOne) {
    // With a page count of 0 the paging keys have nowhere to go, and Enter and 1 have no entry to
    // start.
    MenuList empty{};
    empty.colours = kDefaultColours;
    set_file(empty);
    fm.console.type({keys::PgUp, keys::PgDn, keys::Home, keys::End, keys::Down, keys::Up,
                     keys::Enter, '1' | 0x0200});
    EXPECT_EQ(run(), -1);
    EXPECT_EQ(s.shown_page, 0);
    EXPECT_EQ(s.selection, 0);
    EXPECT_EQ(text(3, 70, 2), " 1");
    EXPECT_TRUE(fm.dos.runs.empty()) << "nothing to start on an empty page";
    // The arrow is drawn on the first line even when there is no entry there.
    EXPECT_EQ(text(4, 24, 3), "=> ");
}

TEST_F(ShellTest, EscEndsTheShellWithStatusOne) {
    fm.console.type({keys::Esc});
    EXPECT_EQ(run(), 1);
    // The shell leaves a blank screen in attribute 07h, drive C: at its root and a visible cursor.
    EXPECT_EQ(text(0, 0, 80), std::string(80, ' '));
    EXPECT_EQ(attr(0, 35), 0x07);
    ASSERT_FALSE(fm.dos.calls.empty());
    EXPECT_EQ(fm.dos.calls.back(), "cd C:\\");
    EXPECT_FALSE(d.cursor_start & kCursorHiddenBit);
    EXPECT_EQ(d.cursor_start, d.cursor_end - 1);
}

TEST_F(ShellTest, DigitsStartOnlyEntriesOfTheShownPage) {
    // The page has three entries, so of these digits only 2 may start a program; a single recorded
    // run shows that the others were ignored.
    fm.console.type({'4' | 0x0500, '5' | 0x0600, '0' | 0x0B00, '9' | 0x0A00, '2' | 0x0300});
    fm.console.type({keys::Esc});
    EXPECT_EQ(run(), 1);
    ASSERT_EQ(fm.dos.runs.size(), 1u);
    EXPECT_EQ(fm.dos.runs[0][0].substr(0, 16), "C:\\CALC\\CALC.EXE");
    EXPECT_EQ(s.selection, 0) << "a digit does not move the highlight";
}

// On either clock the settings choose: the first screen's label, and the
// ticks after it.
TEST_F(ShellTest, ClockTicksEverySecondAndTheDateFollowsTheDay) {
    const struct {
        ClockHours hours;
        std::vector<std::string> labels;  // at the start and at each key
    } cases[] = {
        {ClockHours::Twelve,
         {"September 30, 1990|11:59:57", "September 30, 1990|11:59:59",
          "October  1, 1990  |12:00:02"}},
        {ClockHours::TwentyFour,
         {"September 30, 1990|23:59:57", "September 30, 1990|23:59:59",
          "October  1, 1990  | 0:00:02"}},
    };
    fm.console.max_wait_seconds = 0;
    for (const auto& c : cases) {
        s.settings.screen.clock = c.hours;
        fm.clock.date = Date{1990, 9, 30};
        fm.clock.time = TimeOfDay{23, 59, 57};
        std::vector<std::string> labels;
        auto label = [&] { labels.push_back(text(0, 2, 18) + "|" + text(0, 69, 8)); };
        fm.console.on_wait = [&] {
            if (labels.empty())
                label();
        };
        fm.console.on_take = [&](KeyCode) { label(); };
        fm.console.type_at(fm.clock.seconds + 2, keys::Down);
        fm.console.type_at(fm.clock.seconds + 5, keys::Down);
        fm.console.max_wait_seconds += 10;  // counts the waits of every run
        run();
        // The second key came after midnight: the new month's name, no trace of the old label.
        EXPECT_EQ(labels, c.labels);
        EXPECT_EQ(attr(0, 18), 0x10);
        EXPECT_EQ(attr(0, 69), 0x1A);
    }
}

// A second that turns while a key is handled is shown at once, not a
// second late: in a stream of keys the clock would lag behind for good.
TEST_F(ShellTest, ASecondTurnedWhileAKeyIsHandledIsShownAtOnce) {
    fm.clock.time = TimeOfDay{9, 7, 3};
    std::vector<std::string> labels;
    fm.console.on_take = [&](KeyCode k) {
        if (k == keys::Down)
            fm.clock.advance(1);
    };
    fm.console.on_wait = [&] { labels.push_back(text(0, 69, 8)); };
    fm.console.type({keys::Down});
    fm.console.type_at(fm.clock.seconds + 3, keys::Esc);
    fm.console.max_wait_seconds = 10;
    EXPECT_EQ(run(), 1);
    ASSERT_GE(labels.size(), 2u);
    EXPECT_EQ(labels[0], " 9:07:04") << "the wait after the key";
}

TEST_F(ShellTest, BlankerStartsAfterSixtyOneSecondsWithoutAKey) {
    int32_t start = fm.clock.seconds;
    int32_t blanked_at = -1;
    fm.console.on_wait = [&] {
        if (blanked_at < 0 && text(2, 22, 36) == "Press any key to return to Parvelin.")
            blanked_at = fm.clock.seconds - start;
    };
    fm.console.type_at(start + 59, keys::Down);  // restarts the minute
    // Has to come after the expected second 121, or it would start the minute again.
    fm.console.type_at(start + 200, keys::Down);
    fm.console.max_wait_seconds = 400;
    run();
    // The blanker starts once more than 60 seconds have passed since the key:
    // at its 61st second, seen by the fake at the wait that follows.
    EXPECT_EQ(blanked_at, 59 + 62);
}

TEST_F(ShellTest, InsRunsTheMaintenanceProgramAndReloads) {
    fm.console.type({keys::PgDn, keys::Down, keys::Ins});
    // Plays the part of the maintenance program: the file changes while it runs, and the shell
    // must load it again afterwards.
    fm.dos.during_run = [&] {
        MenuList changed = fixture_list();
        changed.page_count = 1;
        changed.colours.screen_background = 2;
        set_file(changed);
    };
    run();
    ASSERT_EQ(fm.dos.runs.size(), 1u);
    EXPECT_EQ(fm.dos.runs[0][0], fm.machine.kestravo_path);
    // Page 2 is gone: back to page 1 and its first entry, in the new colours.
    EXPECT_EQ(s.shown_page, 0);
    EXPECT_EQ(s.selection, 0);
    // Background colour 2 times 16 gives 20h, so the attributes were rebuilt from the new file and
    // not only the entries.
    EXPECT_EQ(attr(12, 0), 0x20);
    EXPECT_EQ(text(4, 24, 10), "=> 1. Word");
}

TEST_F(ShellTest, InsKeepsPageAndLineThatStillExist) {
    // The file stays the same during this run, so page 2 and its second line still exist after the
    // reload.
    fm.console.type({keys::PgDn, keys::Down, keys::Ins});
    run();
    EXPECT_EQ(s.shown_page, 1);
    EXPECT_EQ(s.selection, 1);
    EXPECT_EQ(text(6, 24, 3), "=> ");
}

TEST_F(ShellTest, InsWhenKestravoCannotStartSaysWhyOverTheMenuUntilAKey) {
    // A result of -1 with the failure filled in makes the fake report that the program did not
    // start.
    fm.dos.run_result = -1;
    fm.dos.start_failure = {"/opt/vantrelo/bin/kestravo", "Permission denied"};
    fm.console.type({keys::Down, keys::Ins});
    fm.console.type_at(fm.clock.seconds + 5, 'x');  // ends the box; the menu ignores it
    fm.console.max_wait_seconds = 10;
    std::string menu_before;  // rows 1 to 24 as Ins was taken
    std::vector<std::string> box;
    std::vector<int> prompt_attrs;  // the cells before, at and after the prompt
    fm.console.on_take = [&](KeyCode k) {
        if (k == keys::Ins)
            menu_before = screen_dump(d).substr(81);
    };
    int waits = 0;
    fm.console.on_wait = [&] {
        if (++waits != 2)
            return;
        // Rows 13 and 20 are just outside the box, so the copy also shows that it does not spill
        // onto the menu.
        for (int r = 13; r <= 20; ++r)
            box.push_back(text(r, 0, 80));
        prompt_attrs = {attr(19, 26), attr(19, 27), attr(19, 51), attr(19, 52), attr(17, 2)};
    };
    run();
    // The attempt is recorded although the program did not start.
    ASSERT_EQ(fm.dos.runs.size(), 1u);
    const std::string bar(74, '\xCD');
    const std::string side = std::string(1, '\xBA') + std::string(74, ' ') + "\xBA";
    const std::string menu_row = std::string(80, ' ');
    // Gives the full 80 cells. The text must not exceed 72 characters, because the unsigned
    // subtraction would wrap to a huge count.
    auto row = [&](const std::string& inside) {
        return "  \xBA  " + inside + std::string(72 - inside.size(), ' ') + "\xBA  ";
    };
    const std::vector<std::string> expected = {
        menu_row,
        "  \xC9" + bar + "\xBB  ",
        "  " + side + "  ",
        row("Kestravo, the maintenance program, cannot be started:"),
        row("/opt/vantrelo/bin/kestravo: Permission denied"),
        "  " + side + "  ",
        "  \xC8" + std::string(23, '\xCD') + " Press any key to continue " +
            std::string(24, '\xCD') + "\xBC  ",
        menu_row,
    };
    EXPECT_EQ(box, expected);
    EXPECT_EQ(prompt_attrs, (std::vector<int>{0x4F, 0xC0, 0xC0, 0x4F, 0x4F}));
    // The box stood over the menu, and the menu comes back whole after the key.
    EXPECT_EQ(screen_dump(d).substr(81), menu_before);
    // The highlight stays on the line chosen before Ins.
    EXPECT_EQ(s.selection, 1);
    EXPECT_TRUE(fm.console.script.empty());
}

}  // namespace

namespace {

// How the screen is fitted to the terminal is the terminal's business: the
// shell and Kestravo only say where the settings put it and which row their
// screens leave blank, and give the way out that Esc takes at the size
// notice: Parvelin's Esc, only while leaving is allowed; Kestravo's Quit.
TEST_F(ShellTest, BothProgramsSayHowTheirScreenMayBeFittedAndTheWayOut) {
    const auto expect_way_out = [](const std::function<void()>& way_out) {
        ASSERT_TRUE(way_out);
        try {
            way_out();
            ADD_FAILURE() << "the way out came back";
        } catch (const ProgramEnded& e) {
            EXPECT_EQ(e.status, 1);
        }
    };
    run();
    EXPECT_EQ(fm.console.fit, (ScreenFit{.centred = false, .spare_row = 1}));
    expect_way_out(fm.console.leave_at_notice);
    EXPECT_EQ(s.end_reason, SessionEndReason::Leave) << "the session ends as on Esc";
    s.settings.screen.position = ScreenPosition::Centre;
    s.settings.allow.leave = false;
    run();
    EXPECT_EQ(fm.console.fit, (ScreenFit{.centred = true, .spare_row = 1}));
    EXPECT_FALSE(fm.console.leave_at_notice);

    FakeMachine machine;
    machine.console.max_wait_seconds = 0;
    Kestravo k{machine.machine};
    k.settings.screen.position = ScreenPosition::Centre;
    k.settings.allow.leave = false;
    try {
        run_kestravo(k);
    } catch (const ScriptExhausted&) {
    } catch (const ProgramEnded&) {
    }
    EXPECT_EQ(machine.console.fit, (ScreenFit{.centred = true, .spare_row = 24}));
    expect_way_out(machine.console.leave_at_notice);
}

// Clearing the terminal for a program is the terminal's business too: the
// shell says whether the settings ask for it, before any program starts.
TEST_F(ShellTest, TheShellAsksForAClearScreenForProgramsWhenTheSettingsDo) {
    for (bool cleared : {false, true, false}) {
        s.settings.programs.clear_screen = cleared;
        std::vector<bool> asked_at_start;
        fm.dos.during_run = [&] { asked_at_start.push_back(fm.console.cleared_for_programs); };
        fm.console.type({keys::Enter});
        run();
        EXPECT_EQ(asked_at_start, std::vector<bool>{cleared});
    }
}

// With the cursor on the selection, it stands at the start of the
// highlighted line, shown, and moves with the highlight; blanked, it hides.
TEST_F(ShellTest, CursorOnTheSelectionFollowsTheHighlight) {
    s.settings.screen.cursor_on_selection = true;
    std::vector<std::string> seen;
    fm.console.on_take = [&](KeyCode) {
        seen.push_back(std::to_string(d.cursor_row) + "," + std::to_string(d.cursor_col) +
                       ((d.cursor_start & kCursorHiddenBit) ? " hidden" : " shown"));
    };
    fm.console.type({keys::Down, keys::Down, keys::Down, keys::PgDn, keys::Up});
    fm.console.type_at(fm.clock.seconds + 100, 'x');  // wakes the blanker
    fm.console.max_wait_seconds = 150;                // ends before a second blanking
    std::string while_blank;
    fm.console.on_wait = [&] {
        if (text(2, 22, 5) == "Press" && while_blank.empty())
            while_blank = (d.cursor_start & kCursorHiddenBit) ? "hidden" : "shown";
    };
    run();
    const std::vector<std::string> expected = {"4,26 shown", "6,26 shown", "8,26 shown",
                                               "4,26 shown", "4,26 shown", "0,0 hidden"};
    EXPECT_EQ(seen, expected);
    EXPECT_EQ(while_blank, "hidden");
    EXPECT_EQ(d.cursor_row, 6) << "back on the selection after the blanker";
    EXPECT_FALSE(d.cursor_start & kCursorHiddenBit);
}

// With the cursor on the selection, every box over the menu and the
// missing-file message put it at the first character of their text, where a
// screen reader reads; without, the boxes keep it hidden and the message
// leaves it where the clear put it, as before. After a box the cursor is
// back on the selection.
TEST(ShellCursorTest, TheCursorStandsAtTheTextOfEachBoxAndMessage) {
    struct Case {
        const char* what;
        std::function<void(FakeMachine&, ShellState&)> set_up;  // keys and what they meet
        int row, col;                                           // the text's first character
        const char* text;                                       // that text
        const char* without;                                    // the cursor without the setting
    };
    const Case cases[] = {
        {"F1", [](FakeMachine& fm, ShellState&) { fm.console.type({keys::F1}); }, 7, 18, "Up",
         "0,0 hidden"},
        {"program that cannot start",
         [](FakeMachine& fm, ShellState&) {
             fm.dos.run_result = -1;
             fm.console.type({keys::Enter});
         },
         14, 8, "The program", "0,0 hidden"},
        {"Kestravo that cannot start",
         [](FakeMachine& fm, ShellState&) {
             fm.dos.run_result = -1;
             fm.console.type({keys::Ins});
         },
         16, 5, "Kestravo,", "0,0 hidden"},
        {"changes turned off",
         [](FakeMachine& fm, ShellState& s) {
             s.settings.allow.maintenance = false;
             fm.console.type({keys::Ins});
         },
         14, 8, "Changes", "0,0 hidden"},
        {"settings file with faults",
         [](FakeMachine&, ShellState& s) {
             s.settings_notices = {{"/home/u/.config/vantrelo/settings.toml", "settings.toml: x"}};
         },
         15, 5, "/home/u", "0,0 hidden"},
        {"missing menu list", [](FakeMachine& fm, ShellState&) { fm.files.files.clear(); }, 12, 32,
         "Cannot open", "0,0 shown"},
    };
    for (const Case& c : cases) {
        for (bool on : {true, false}) {
            SCOPED_TRACE(std::string(c.what) + (on ? ", cursor on the selection" : ""));
            FakeMachine fm;
            ShellState s;
            fm.files.files[fm.machine.menu_list_path] = encode_menu_list(fixture_list());
            s.settings.screen.cursor_on_selection = on;
            c.set_up(fm, s);
            fm.console.type_at(fm.clock.seconds + 3, 'x');  // closes the box
            fm.console.max_wait_seconds = 5;
            DisplayMemory& d = fm.machine.display;
            auto cursor = [&] {
                return std::to_string(d.cursor_row) + "," + std::to_string(d.cursor_col) +
                       ((d.cursor_start & kCursorHiddenBit) ? " hidden" : " shown");
            };
            std::string under_box;
            fm.console.on_wait = [&] {
                const std::string text = c.text;
                if (under_box.empty() &&
                    screen_text(d, c.row, c.col, static_cast<int>(text.size())) == text)
                    under_box = cursor();
            };
            try {
                run_shell(s, fm.machine);
            } catch (const ScriptExhausted&) {
            }
            const std::string at_text =
                std::to_string(c.row) + "," + std::to_string(c.col) + " shown";
            EXPECT_EQ(under_box, on ? at_text : c.without);
            if (std::string(c.what) != "missing menu list") {
                EXPECT_EQ(cursor(), on ? "4,26 shown" : "0,0 hidden") << "back at the menu";
            }
        }
    }
}

}  // namespace
