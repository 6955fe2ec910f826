// The "Modify menu data" dialog: an entry edited in place and saved, Exit
// that ends at once without writing, Esc in the pickers, "Modify another
// program? N", and the screens along the way.
#include "maint/dialogs.h"
#include "tests/unit/kestravo_dialog_fixture.h"

namespace {

const KeyCode CE = keys::CtrlEnter;
const KeyCode Enter = keys::Enter;
const KeyCode Esc = keys::Esc;

std::string padded(const std::string& s, size_t width) {
    return s + std::string(width - s.size(), ' ');
}

class KestravoModifyProgramTest : public KestravoDialogTest {};

struct ModifyCase {
    const char* name;
    std::vector<KeyCode> keys;
    int page, slot;          // the entry looked at afterwards
    const char* entry_name;  // its name afterwards, blank-padded
    char start_from;         // its start directory afterwards
    int writes;
};

TEST_F(KestravoModifyProgramTest, Passes) {
    // Typed over the start of a name, Ctrl-U blanks the rest of it.
    const ModifyCase cases[] = {
        {"page 2, program 3: a new name, Save",
         {'2', Enter, Enter, '3', Enter, Enter, 'N', 'e', 'w', keys::CtrlU, CE, 'S', Enter},
         1,
         2,
         "New",
         'D',
         1},
        {"the start directory from D to P, Save",
         {Enter, Enter, Enter, Enter, keys::CtrlEnd, 'p', CE, 'S', 'n'},
         0,
         0,
         "Page1Entry1",
         'P',
         1},
        {"the start directory from D to P, then Exit: no write, no question",
         {Enter, Enter, Enter, Enter, keys::CtrlEnd, 'p', CE, 'E'},
         0,
         0,
         "Page1Entry1",
         'D',
         0},
        {"a new name, then Exit",
         {'2', Enter, Enter, Enter, Enter, 'X', keys::CtrlU, CE, 'e'},
         1,
         0,
         "Page2Entry1",
         'D',
         0},
        {"Esc in the program picker starts over, Esc in the page picker ends",
         {Enter, Enter, Esc, Esc},
         0,
         0,
         "Page1Entry1",
         'D',
         0},
        {"Y at Modify another starts over",
         {Enter, Enter, '2', Enter, Enter, 'A', keys::CtrlU, CE, 'S', 'y',
          Enter, Enter, '2', Enter, Enter, 'B', keys::CtrlU, CE, 'S', Esc},
         0,
         1,
         "B",
         'D',
         2},
    };
    for (const ModifyCase& c : cases) {
        SCOPED_TRACE(c.name);
        load({2, 3});
        script(c.keys);
        modify_program(k);
        EXPECT_TRUE(fm.console.script.empty());
        EXPECT_EQ(snapshot(), menu_screen) << screen_dump(display());
        EXPECT_EQ(k.kit.windows.size(), 1u);
        const MenuEntry& e = k.list.entries[c.page][c.slot];
        EXPECT_EQ(name_of(e), c.entry_name);
        EXPECT_EQ(e.start_from, c.start_from);
        EXPECT_EQ(k.list.page_count, 2);
        EXPECT_EQ(k.list.entry_count[0], 2);
        EXPECT_EQ(k.list.entry_count[1], 3);
        expect_saved(c.writes);
        if (c.writes > 0) {
            // What was saved is the whole entry, blank-padded to full width.
            EXPECT_EQ(std::string(e.name), padded(c.entry_name, 20));
            EXPECT_EQ(std::string(e.program_path), padded("C:\\X.EXE", 80));
            EXPECT_EQ(std::string(e.command_tail), std::string(80, ' '));
        }
    }
}

TEST_F(KestravoModifyProgramTest, TheSavedNameIsInTheFileAtItsPlace) {
    load({1, 3});
    script({'2', Enter, Enter, '3', Enter, Enter, 'N', 'e', 'w', keys::CtrlU, CE, 'S', Enter});
    modify_program(k);
    // Page 2's third record: after the header, page 1's block, page 2's count
    // and two records; the name follows the start directory letter.
    const size_t at = 16 + (2 + 265) + 2 + 2 * 265;
    ASSERT_EQ(file().size(), 16u + (2 + 265) + (2 + 3 * 265));
    EXPECT_EQ(file()[at], 'D');
    EXPECT_EQ(std::string(file().begin() + at + 1, file().begin() + at + 21), padded("New", 20));
    EXPECT_EQ(file()[at + 21], 0);
}

TEST_F(KestravoModifyProgramTest, TheFormShowsTheChosenEntryAndTheLastQuestion) {
    load({1, 3});
    k.list.entries[1][2] = entry("Sheet", "D:\\CALC\\CALC.EXE", "D:\\DATA", "/q", 'P');
    watch();
    script({'2', Enter, Enter, '3', Enter, Enter, CE, 'S', Enter});
    modify_program(k);
    ASSERT_EQ(screens.size(), 9u);
    EXPECT_EQ(seen(0, 3, 3, 23), "Modify from which page?");
    EXPECT_EQ(seen(3, 3, 3, 21), "Modify which program?");
    // The form on entry 3 of page 2, its texts padded to the fields' widths.
    EXPECT_EQ(seen(6, 10, 0, 21), "Sheet                ");
    EXPECT_EQ(seen(6, 12, 0, 17), "D:\\CALC\\CALC.EXE ");
    EXPECT_EQ(seen(6, 14, 0, 8), "D:\\DATA ");
    EXPECT_EQ(seen(6, 16, 0, 3), "/q ");
    EXPECT_EQ(seen(6, 17, 56, 1), "P");
    // The marker stays on the chosen program above the form.
    EXPECT_EQ(seen(6, 6, 50, 12), "=>  3. Sheet");
    EXPECT_EQ(seen(8, 7, 3, 25), "Modify another program? N");
    EXPECT_EQ(seen_attr(8, 7, 3), 0x21);
    EXPECT_EQ(screens[8][9 * 80 + 29].ch, 0xD9);
    EXPECT_EQ(cursors[8], (CursorAt{7, 27}));
    EXPECT_EQ(k.list.entries[1][2].start_from, 'P');
}

}  // namespace
