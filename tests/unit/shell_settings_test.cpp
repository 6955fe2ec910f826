// Parvelin under the settings, against the fakes: Esc, F10 and Ins when the
// settings do not allow them (the bottom line, the box of Ins), the boxes of
// settings files with faults over the first screen, and the environment the
// programs it starts are given.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "common/settings_load.h"
#include "shell/settings_fault_box.h"
#include "tests/unit/shell_fixture.h"

namespace {

// A kernel that confines programs.
constexpr ConfinementSupport kFullSupport{11, true};

// The single entry makes '1' a probe: a key that should have been thrown away but reached the menu
// would start Editor and show up in fm.dos.runs.
MenuList one_entry_list() {
    MenuList list{};
    list.colours = kShellTestColours;
    list.page_count = 1;
    list.entry_count[0] = 1;
    list.entries[0][0] = blank_entry;
    std::memcpy(list.entries[0][0].name, "Editor", 6);
    std::memcpy(list.entries[0][0].program_path, "C:\\ED.EXE", 9);
    std::memcpy(list.entries[0][0].data_directory, "C:\\", 3);
    return list;
}

class ShellSettingsTest : public ShellFixture {
  protected:
    void SetUp() override { set_file(one_entry_list()); }
    void all_rights_off() { s.settings.allow = {false, false, false, false}; }
};

TEST_F(ShellSettingsTest, EscAndF10DoNothingAndF10IsNotNamed) {
    all_rights_off();
    // The second Esc shows that the shell still takes keys after F10 and still does not leave.
    fm.console.type({keys::Esc, keys::F10, keys::Esc});
    // -1 means that the script ran out with the shell still going; a shell that had left would
    // give its exit status.
    EXPECT_EQ(run(), -1) << "Esc does not leave";
    EXPECT_EQ(fm.printer.jobs, 0);
    EXPECT_TRUE(fm.dos.runs.empty());
    // Where printing is allowed, "F10 = Print Order Form" stands in columns 1 to 22. The maker's
    // notice keeps its place at column 26 and does not move left into the gap.
    EXPECT_EQ(text(24, 0, 26), std::string(26, ' '));
    for (int c = 1; c < 23; ++c)
        EXPECT_EQ(attr(24, c), 0x1A) << "blank in the bottom line's colours, column " << c;
    EXPECT_EQ(text(24, 26, 7), "(C) Cop");
}

TEST_F(ShellSettingsTest, InsNotAllowedShowsItsBoxUntilAKeyThatIsThrownAway) {
    s.settings.allow.maintenance = false;
    fm.console.type({keys::Ins});
    fm.console.type_at(fm.clock.seconds + 5, '1');  // ends the box; no program starts
    // Must exceed the 5 seconds before '1' comes, or the run would stop with the box still up.
    fm.console.max_wait_seconds = 10;
    std::string menu_before;
    std::vector<std::string> box;
    std::vector<int> attrs;
    // Keeps the screen as Ins is taken, before the box is drawn. The first 81 characters of the
    // dump are row 0 and are dropped, because the clock there ticks while the box stands.
    fm.console.on_take = [&](KeyCode k) {
        if (k == keys::Ins)
            menu_before = screen_dump(d).substr(81);
    };
    int waits = 0;
    // By the second wait the box is up and its key has not yet come, so the cells are copied here
    // and compared after the run.
    fm.console.on_wait = [&] {
        if (++waits != 2)
            return;
        for (int r = 12; r <= 16; ++r)
            box.push_back(text(r, 5, 42));
        // The box begins at column 5: the corner, six bars, then the prompt from 12 to 38. Its
        // outer blanks at 12 and 38 keep the box's 4Fh; the words from 13 to 37 are in C0h.
        attrs = {attr(14, 8), attr(16, 12), attr(16, 13), attr(16, 37), attr(16, 38)};
    };
    EXPECT_EQ(run(), -1);
    const std::string side = "\xBA" + std::string(40, ' ') + "\xBA";
    EXPECT_EQ(box, (std::vector<std::string>{
                       "\xC9" + std::string(40, '\xCD') + "\xBB",
                       side,
                       "\xBA  Changes to this menu are turned off.  \xBA",
                       side,
                       // The prompt centred, as the line above it is.
                       "\xC8" + std::string(6, '\xCD') + " Press any key to continue " +
                           std::string(7, '\xCD') + "\xBC",
                   }));
    EXPECT_EQ(attrs, (std::vector<int>{0x4F, 0x4F, 0xC0, 0xC0, 0x4F}));
    EXPECT_TRUE(fm.dos.runs.empty()) << "neither Kestravo nor the key after the box";
    EXPECT_EQ(screen_dump(d).substr(81), menu_before) << "the menu as it was";
    // Both keys were taken, so the menu compared above is the one after the box and not one that
    // never had it.
    EXPECT_TRUE(fm.console.script.empty());
}

TEST_F(ShellSettingsTest, InsBoxEndsAfterSixtySeconds) {
    s.settings.allow.maintenance = false;
    fm.console.type({keys::Ins});
    // Comes long after the minute is over, so it cannot be what closes the box.
    fm.console.type_at(fm.clock.seconds + 200, keys::Down);
    fm.console.max_wait_seconds = 300;
    int32_t start = fm.clock.seconds;
    int32_t box_gone = -1;
    // Records the first wait at which the text is gone. This relies on Ins being taken without a
    // wait: a wait before the box was drawn would record 0.
    fm.console.on_wait = [&] {
        if (box_gone < 0 && text(14, 8, 8) != "Changes ")
            box_gone = fm.clock.seconds - start;
    };
    run();
    // The box goes once more than 60 seconds have passed, which is at the 61st.
    EXPECT_EQ(box_gone, 61);
}

TEST_F(ShellSettingsTest, ProgramsGetNoShellEscapeWhileTheMenuIsLockedOrConfined) {
    // Turning off the first or the second right alone locks the menu, the third does not, and
    // confinement is enough with all four rights on.
    const struct {
        Settings::Allow allow;
        bool confined;
        bool secured;
    } cases[] = {
        {{true, true, true, true}, false, false}, {{true, true, false, true}, false, false},
        {{false, true, true, true}, false, true}, {{true, false, true, true}, false, true},
        {{true, true, true, true}, true, true},
    };
    for (const auto& c : cases) {
        // A new machine and shell for each case, so that variables set in one case cannot be left
        // over in the next. The new machine also needs its own menu list, as SetUp wrote to the
        // fixture's.
        FakeMachine machine;
        machine.files.files[machine.machine.menu_list_path] = encode_menu_list(one_entry_list());
        ShellState shell;
        shell.settings.allow = c.allow;
        shell.settings.programs.confinement.on = c.confined;
        try {
            // No program is started: the variables are already in the environment from the shell's
            // start. A shell that ended by itself would fail the test, since just the end of the
            // script is caught.
            run_shell(shell, machine.machine);
        } catch (const ScriptExhausted&) {
        }
        // LESSSECURE=1 makes less refuse shell commands, and SYSTEMD_PAGERSECURE asks for the same
        // from the pager of systemd's tools. The whole map is compared, so an unlocked menu must
        // set nothing at all.
        const std::map<std::string, std::string> expected =
            c.secured ? std::map<std::string, std::string>{{"LESSSECURE", "1"},
                                                           {"SYSTEMD_PAGERSECURE", "1"}}
                      : std::map<std::string, std::string>{};
        EXPECT_EQ(machine.process.environment, expected)
            << c.allow.maintenance << c.allow.leave << c.allow.order_form << c.confined;
    }
}

TEST_F(ShellSettingsTest, ConfinementTheKernelCannotGiveIsABoxAtStart) {
    SettingsLoad load;
    load.files = {
        {SettingsFileRole::Fixed, "/etc/xdg/vantrelo/settings.toml", SettingsFileState::Sound},
        {SettingsFileRole::User, "/home/u/.config/vantrelo/settings.toml",
         SettingsFileState::Sound}};
    // Set before the merge, which works from the values of the files. The fixed file does not set
    // the key, so the user's file is the one to name.
    load.files[1].values[static_cast<size_t>(SettingKey::Confine)] = 1;
    load.merged = merge_settings(load.files);
    // The 0 is what brings the notice, though both files are sound and the second field is true.
    take_settings(s, load, {0, true});
    ASSERT_EQ(s.settings_notices.size(), 1u);
    EXPECT_EQ(s.settings_notices[0].path, "/home/u/.config/vantrelo/settings.toml")
        << "the file that turned it on";
    EXPECT_EQ(s.settings_notices[0].first_fault,
              "programs.confine needs the kernel's Landlock (Linux 5.13 or later)");
    EXPECT_EQ(s.settings_notices[0].last_line, "No program of the menu can be started.");
    // The same settings on a kernel that can confine: the notices are replaced by each call, not
    // added to.
    take_settings(s, load, kFullSupport);
    EXPECT_TRUE(s.settings_notices.empty());
    // Off, it needs nothing of the kernel.
    load.merged.settings.programs.confinement.on = false;
    // The user's file still holds 1 here, so the empty list shows that the merged setting decides
    // whether there is a notice; the files tell whom to name.
    take_settings(s, load, {0, false});
    EXPECT_TRUE(s.settings_notices.empty());
}

TEST_F(ShellSettingsTest, FaultBoxesOverTheMenuTheSystemFileFirst) {
    SettingsLoad load;
    // Two faults in the first file, none in the second, and a third that cannot be read. That
    // makes two notices: one for each file in trouble, with its first fault.
    load.files = {{SettingsFileRole::Fixed,
                   "/etc/xdg/vantrelo/settings.toml",
                   SettingsFileState::Faulty,
                   {},
                   {{2, 12, "position must be \"top-left\" or \"centre\", not \"center\""},
                    {3, 1, "another"}}},
                  {SettingsFileRole::Xdg, "/a/vantrelo/settings.toml"},
                  {SettingsFileRole::User,
                   "/home/u/.config/vantrelo/settings.toml",
                   SettingsFileState::Unreadable,
                   {},
                   {{0, 0, "Permission denied"}}}};
    take_settings(s, load, kFullSupport);
    ASSERT_EQ(s.settings_notices.size(), 2u);
    fm.console.type_at(fm.clock.seconds + 2, '1');  // ends the first box, thrown away
    fm.console.type_at(fm.clock.seconds + 200, keys::Down);
    fm.console.max_wait_seconds = 300;
    std::vector<std::vector<std::string>> boxes;
    std::string menu_row;
    int32_t start = fm.clock.seconds;
    int32_t gone_at = -1;
    int menu_attr = 0;
    // Follows the boxes as they come and go. A box is known by its corner at row 14, column 2, and
    // kept when it differs from the last one kept, so the many waits under one box add it once.
    // The row of the menu is read while a box is up, to show that the menu lies beneath.
    fm.console.on_wait = [&] {
        std::vector<std::string> rows;
        for (int r = 14; r <= 19; ++r)
            rows.push_back(text(r, 2, 76));
        if (rows[0][0] == '\xC9' && (boxes.empty() || boxes.back() != rows)) {
            boxes.push_back(rows);
            menu_row = text(4, 24, 12);
        }
        // Waits for the second box, so that the moment between the two cannot count as the end.
        if (boxes.size() == 2 && gone_at < 0 && rows[0][0] != '\xC9') {
            gone_at = fm.clock.seconds - start;
            menu_attr = attr(16, 5);
        }
    };
    run();
    // Builds a row 76 cells wide: two borders, two blanks, then the text filled up to 72. A text
    // of 8 cells gets 64 blanks; one of the full 70 still has two before the border.
    auto row = [](const std::string& inside) {
        return "\xBA  " + inside.substr(0, 70) +
               std::string(72 - std::min<size_t>(inside.size(), 70), ' ') + "\xBA";
    };
    const std::string side = "\xBA" + std::string(74, ' ') + "\xBA";
    const std::string top = "\xC9" + std::string(74, '\xCD') + "\xBB";
    const std::string bottom = "\xC8" + std::string(23, '\xCD') + " Press any key to continue " +
                               std::string(24, '\xCD') + "\xBC";
    const std::string hint = "Run parvelin --show-settings for all faults.";
    ASSERT_EQ(boxes.size(), 2u);
    // The first row ends at 64 cells, as the blank and the 8 cells of "center" in its quotes would
    // make 73, past the 70 there are. The second fault, "another", is left to the hint.
    EXPECT_EQ(boxes[0],
              (std::vector<std::string>{
                  top, row("/etc/xdg/vantrelo/settings.toml"),
                  row("settings.toml:2:12: position must be \"top-left\" or \"centre\", not"),
                  row("\"center\""), row(hint), bottom}));
    EXPECT_EQ(boxes[1], (std::vector<std::string>{
                            top, row("/home/u/.config/vantrelo/settings.toml"),
                            row("settings.toml: Permission denied"), row(hint), side, bottom}));
    EXPECT_EQ(menu_row, "=> 1. Editor") << "over the menu";
    EXPECT_TRUE(fm.dos.runs.empty()) << "the key that ended the box was thrown away";
    // The second box ends by itself after a minute, and the menu comes back.
    EXPECT_EQ(gone_at, 2 + 61);
    // The plain background, in a cell that the box had covered.
    EXPECT_EQ(menu_attr, 0x10);
    // Boxes that have been shown are not kept for another time.
    EXPECT_TRUE(s.settings_notices.empty());
}

// The fault over the rows between the path and the hint, broken at blanks:
// one row, or two; what passes them, or a word wider than the box, is cut
// with "...". The hint follows the fault's last row.
TEST_F(ShellSettingsTest, TheFaultWrapsOverItsRowsAndIsCutOnlyWhereItPassesThem) {
    // 14 words of 4 letters and 13 blanks between them make the 69.
    std::string words = "word";  // 69 cells of words
    for (int i = 1; i < 14; ++i)
        words += " word";
    const std::string seventy(70, 'x');
    const std::string hint = "Run parvelin --show-settings for all faults.";
    // The second row of words with " end" would be 73 cells, so it is cut to 67 and "...", 70 in
    // all. A word of 71 cells is cut in the same way; what follows it is dropped, and the hint
    // takes the next row.
    const struct {
        std::string fault;
        std::vector<std::string> rows;  // 16 to 18, each cut to the box's 70 cells
    } cases[] = {
        {"settings.toml: Permission denied", {"settings.toml: Permission denied", hint, ""}},
        {seventy, {seventy, hint, ""}},
        {seventy + " y", {seventy, "y", hint}},
        {words + " end", {words, "end", hint}},
        {words + " " + words + " end", {words, (words + " end").substr(0, 67) + "...", hint}},
        {seventy + "x tail", {seventy.substr(0, 67) + "...", hint, ""}},
        {"short " + seventy + "x tail", {"short", seventy.substr(0, 67) + "...", hint}},
    };
    // The boxes are called directly here, without run(), so the shell's state and the screen must
    // be made ready first.
    show_menu();
    for (const auto& c : cases) {
        // One notice replaces the list of the case before. It gives no last line of its own, so
        // the general hint is expected.
        s.settings_notices = {{"/home/u/.config/vantrelo/settings.toml", c.fault}};
        fm.console.type({'x'});
        ASSERT_TRUE(show_settings_fault_boxes(s));
        std::vector<std::string> rows;
        // Read after the call has returned: the box is still on the screen, and the next case
        // draws over it. An expected "" therefore also shows that the longer text of an earlier
        // case was wiped.
        for (int r = 16; r <= 18; ++r) {
            std::string inside = text(r, 5, 70);
            // On a row of blanks nothing is found, and npos + 1 wraps to 0, so the whole string is
            // erased.
            inside.erase(inside.find_last_not_of(' ') + 1);
            rows.push_back(inside);
        }
        EXPECT_EQ(rows, c.rows) << c.fault;
        // The path has 38 cells; the 39th is the blank after it.
        EXPECT_EQ(text(15, 5, 39), "/home/u/.config/vantrelo/settings.toml ");
        EXPECT_EQ(text(16, 2, 3), "\xBA  ") << "nothing passes the border";
        // The text may fill columns 5 to 74; 75 and 76 stay blank before the border at 77.
        EXPECT_EQ(text(16, 75, 3), "  \xBA");
    }
}

TEST_F(ShellSettingsTest, SoundAndMissingFilesShowNoBox) {
    SettingsLoad load;
    // The second file is given no state, which stands for a missing file. A user without settings
    // is the ordinary case and must not get a box.
    load.files = {
        {SettingsFileRole::Fixed, "/etc/xdg/vantrelo/settings.toml", SettingsFileState::Sound},
        {SettingsFileRole::User, "/home/u/.config/vantrelo/settings.toml"}};
    EXPECT_TRUE(settings_fault_notices(load).empty());
}

}  // namespace
