// The "Add program" dialog: Append and Insert with the page's entries moved
// and moved back, the position prompt, Esc at each question, the full page,
// "Add another program? N", and the screens along the way.
#include "maint/dialogs.h"
#include "maint/kit/prompt.h"
#include "tests/unit/kestravo_dialog_fixture.h"

namespace {

// Runs add_program from start to end on scripted keys and checks the list, the file writes and the
// screen it leaves. A test loads pages, queues the keys of every question in order, and calls the
// dialog, which returns only when a key ends it. A table of passes covers the ways through the
// questions, and the later tests look at single screens. Where watch() is on, screen i is the one
// shown as key i, counted from 0, was read, so what a key does is seen in the screen after it.
const KeyCode CE = keys::CtrlEnter;
const KeyCode Enter = keys::Enter;
const KeyCode Esc = keys::Esc;

class KestravoAddProgramTest : public KestravoDialogTest {
  protected:
    // Every entry of the page that was there before keeps all its bytes.
    void expect_old_entries_unchanged(int page) {
        // Entries are matched by name because an insert shifts them: after Insert at 1, the old
        // entry 1 is found in slot 2. The new entry has no namesake in the old list and is passed
        // over. An old entry that vanished would not be noticed here, which is why the callers
        // compare the names in order as well.
        for (int e = 0; e < k.list.entry_count[page]; ++e) {
            const MenuEntry& now = k.list.entries[page][e];
            for (int old = 0; old < list_before.entry_count[page]; ++old)
                if (name_of(list_before.entries[page][old]) == name_of(now)) {
                    EXPECT_TRUE(same_entry(now, list_before.entries[page][old])) << name_of(now);
                }
        }
    }
};

struct AddCase {
    const char* name;
    std::vector<int> pages;
    std::vector<KeyCode> keys;
    int page;                        // the page looked at afterwards, 0-based
    std::vector<std::string> names;  // its entries afterwards
    int writes;                      // files written
};

TEST_F(KestravoAddProgramTest, Passes) {
    // The keys follow the questions: a page number with Enter (Enter alone takes the page
    // offered), the confirmation, the choice, for Insert a position with Enter, the name,
    // Ctrl-Enter, S or E, and the answer to the last question. A position must name an existing
    // entry, so with three entries 4 is refused and the end is reached only by Append. In "Insert
    // at 4 of 4" the new entry takes slot 4 and the old fourth moves to slot 5.
    const AddCase cases[] = {
        {"Append, Save",
         {2},
         {Enter, Enter, 'a', 'N', CE, 'S', Enter},
         0,
         {"Page1Entry1", "Page1Entry2", "N"},
         1},
        {"Enter at the choice means Append",
         {2, 1},
         {'2', Enter, Enter, Enter, 'N', CE, 'S', 'n'},
         1,
         {"Page2Entry1", "N"},
         1},
        {"Insert at 1 moves 1-3 to 2-4",
         {3},
         {Enter, Enter, 'i', '1', Enter, 'N', CE, 'S', Enter},
         0,
         {"N", "Page1Entry1", "Page1Entry2", "Page1Entry3"},
         1},
        {"Insert at 4 of 4",
         {4},
         {Enter, Enter, 'I', '4', Enter, 'N', CE, 'S', Enter},
         0,
         {"Page1Entry1", "Page1Entry2", "Page1Entry3", "N", "Page1Entry4"},
         1},
        {"Insert at 2, then Exit",
         {3},
         {Enter, Enter, 'i', '2', Enter, 'Z', CE, 'E', Enter},
         0,
         {"Page1Entry1", "Page1Entry2", "Page1Entry3"},
         0},
        {"Append, then Exit",
         {2},
         {Enter, Enter, 'a', 'Z', CE, 'E', 'n'},
         0,
         {"Page1Entry1", "Page1Entry2"},
         0},
        {"0, 4 of 3 and Enter alone are asked again; 2 and a blank give 2",
         {3},
         {Enter, Enter, 'i', '0', Enter, '4', Enter, Enter, '2', ' ', Enter, 'N', CE, 'S', Enter},
         0,
         {"Page1Entry1", "N", "Page1Entry2", "Page1Entry3"},
         1},
        {"Esc at the position prompt starts a new pass",
         {2},
         {Enter, Enter, 'i', Esc, Enter, Enter, 'a', 'N', CE, 'S', Enter},
         0,
         {"Page1Entry1", "Page1Entry2", "N"},
         1},
        {"Esc at the choice starts a new pass",
         {2},
         {Enter, Enter, Esc, Enter, Enter, Enter, 'N', CE, 'S', Enter},
         0,
         {"Page1Entry1", "Page1Entry2", "N"},
         1},
        {"Esc in the form, then Save, adds a blank entry",
         {1},
         {Enter, Enter, 'a', 'Z', Esc, 'S', Enter},
         0,
         {"Page1Entry1", ""},
         1},
        {"Y at Add another starts over",
         {1},
         {Enter, Enter, 'a', 'N', CE, 'S', 'y', Enter, Enter, 'i', '1', Enter, 'M', CE, 'S', 'n'},
         0,
         {"M", "Page1Entry1", "N"},
         2},
        {"Esc at Add another ends",
         {1},
         {Enter, Enter, 'a', 'N', CE, 'S', Esc},
         0,
         {"Page1Entry1", "N"},
         1},
        {"Esc at the page picker ends", {1}, {Esc}, 0, {"Page1Entry1"}, 0},
        {"a full page is refused and the pass starts over",
         {5},
         {Enter, Enter, kLater, keys::Space, Esc},
         0,
         {"Page1Entry1", "Page1Entry2", "Page1Entry3", "Page1Entry4", "Page1Entry5"},
         0},
        {"after a full page, another page",
         {5, 1},
         {Enter, Enter, kLater, keys::Space, '2', Enter, Enter, 'a', 'N', CE, 'S', Enter},
         1,
         {"Page2Entry1", "N"},
         1},
    };
    for (const AddCase& c : cases) {
        SCOPED_TRACE(c.name);
        load(c.pages);
        script(c.keys);
        add_program(k);
        // A key left over means the dialog ended before its script did, even if the list happens
        // to look right.
        EXPECT_TRUE(fm.console.script.empty());
        EXPECT_EQ(snapshot(), menu_screen) << screen_dump(display());
        // The one window is the menu's own; a dialog that forgot to close or unhide one would
        // upset the next case of the table.
        EXPECT_EQ(k.kit.windows.size(), 1u);
        EXPECT_TRUE(k.kit.hidden.empty());
        EXPECT_EQ(names(c.page), c.names);
        expect_old_entries_unchanged(c.page);
        EXPECT_EQ(k.list.page_count, list_before.page_count);
        // Each pass that ends in Save writes once, so the case with Y at the last question expects
        // 2, and a pass left by Exit or Esc adds nothing.
        expect_saved(c.writes);
    }
}

TEST_F(KestravoAddProgramTest, ANewEntryIsTheBlankTemplateWithTheTypedName) {
    load({1});
    script({Enter, Enter, 'a', 'N', 'e', 'w', CE, 'S', Enter});
    add_program(k);
    // Only the three typed letters replace bytes of the template, so the rest of the name field
    // and every other field must come through as blank_entry has them.
    MenuEntry expected = blank_entry;
    std::memcpy(expected.name, "New", 3);
    EXPECT_TRUE(same_entry(k.list.entries[0][1], expected));
    EXPECT_EQ(k.list.entry_count[0], 2);
    // 16 bytes stand ahead of the pages, then 2 for the page and 265 for each of its two entries,
    // 548 in all.
    EXPECT_EQ(file().size(), 16u + 2 + 2 * 265);
}

TEST_F(KestravoAddProgramTest, TheQuestionsAndPromptsOnTheScreen) {
    load({2});
    watch();
    script({Enter, Enter, 'i', '1', Enter, 'N', CE, 'S', Enter});
    add_program(k);
    // Nine keys, nine screens: 2 is the choice, 3 the position prompt, 5 the entry form as N is
    // read, and 8 the last question.
    ASSERT_EQ(screens.size(), 9u);
    // The choice, beside the list of the chosen page.
    EXPECT_EQ(seen(2, 3, 3, 31), "[I]nsert or [A]ppend program? A");
    EXPECT_EQ(seen_attr(2, 3, 3), 0x1E);
    EXPECT_EQ(screens[2][1 * 80 + 35].ch, 0xBB);
    // The question's 31 characters fill columns 3 to 33, so the cursor stands on the offered A
    // itself.
    EXPECT_EQ(cursors[2], (CursorAt{3, 33}));
    EXPECT_EQ(seen(2, 4, 53, 15), " 2. Page1Entry2");
    // The position prompt.
    EXPECT_EQ(seen(3, 3, 3, 34), "Insert program at which number?   ");
    EXPECT_EQ(screens[3][1 * 80 + 38].ch, 0xBB);
    EXPECT_EQ(cursors[3], (CursorAt{3, 35}));
    EXPECT_EQ(seen(3, 2, 53, 15), " 1. Page1Entry1");
    // The entry form below the list.
    EXPECT_EQ(seen(5, 9, 0, 39), "Enter name to be displayed on Parvelin:");
    EXPECT_EQ(seen(5, 2, 53, 15), " 1. Page1Entry1");
    // The last question.
    EXPECT_EQ(seen(8, 3, 3, 22), "Add another program? N");
    EXPECT_EQ(seen_attr(8, 3, 3), 0x21);
    EXPECT_EQ(screens[8][5 * 80 + 26].ch, 0xBC);
    EXPECT_EQ(cursors[8], (CursorAt{3, 24}));
}

TEST_F(KestravoAddProgramTest, TheFullPageBox) {
    load({5});
    watch();
    script({Enter, Enter, kLater, keys::Space, Esc});
    add_program(k);
    // The script has five items but gives four screens, since kLater is not a key that the dialog
    // reads. Screen 2 is the box waiting for Space, screen 3 the page picker waiting for Esc.
    ASSERT_EQ(screens.size(), 4u);
    EXPECT_EQ(seen(2, 7, 12, 26), "This page already has five");
    EXPECT_EQ(seen(2, 8, 12, 15), "programs on it.");
    EXPECT_EQ(seen_attr(2, 7, 12), 0x4F);
    // The two corners fix the box at rows 5 to 10 and columns 10 to 39. The key prompt therefore
    // lies in the bottom border, and the shadow is looked for in column 40, one past the right
    // edge.
    EXPECT_EQ(screens[2][5 * 80 + 10], (Cell{0xDA, 0x4F}));
    EXPECT_EQ(screens[2][10 * 80 + 39], (Cell{0xD9, 0x4F}));
    EXPECT_EQ(seen(2, 10, 12, 25), "Press any key to continue");
    EXPECT_EQ(seen_attr(2, 10, 12), 0xC0);
    EXPECT_EQ(seen_attr(2, 6, 40), 0x08) << "the shadow";
    // The pass starts over at the page picker, on a cleared screen.
    EXPECT_EQ(seen(3, 3, 3, 18), "Add to which page?");
    EXPECT_EQ(seen(3, 2, 53, 15), std::string(15, ' '));
    EXPECT_EQ(k.list.entry_count[0], 5);
}

TEST_F(KestravoAddProgramTest, QueuedKeysAreDroppedBeforeTheChoiceAndTheLastQuestion) {
    load({1});
    // Keys queued while the confirmation and the save question are answered
    // would answer the next question if they were not dropped.
    fm.console.on_take = [this](KeyCode key) {
        if (key == 'y' || key == 'S')
            push_key(k.kit, key == 'y' ? 'i' : 'Y');
    };
    // The confirmation gets 'y' and not Enter so that the hook can tell it from the Enter at the
    // page picker.
    script({Enter, 'y', 'a', 'N', CE, 'S', Enter});
    add_program(k);
    EXPECT_TRUE(fm.console.script.empty());
    EXPECT_EQ(names(0), (std::vector<std::string>{"Page1Entry1", "N"}));
}

}  // namespace
