// The "Delete program" dialog: entries and emptied pages removed with the
// rest moving down, the confirmation that Esc does not answer, "Delete
// another program? N", and the screens along the way.
#include "maint/dialogs.h"
#include "maint/kit/prompt.h"
#include "tests/unit/kestravo_dialog_fixture.h"

namespace {

const KeyCode Enter = keys::Enter;
const KeyCode Esc = keys::Esc;

using Names = std::vector<std::string>;

// Shares its page walk with the tests below; the screens, cursors and saved copies that they
// compare come from the dialog fixture.
class KestravoDeleteProgramTest : public KestravoDialogTest {
  protected:
    // The names of every page in use.
    std::vector<Names> all_names() {
        // Pages from page_count on are left out, so an emptied page drops out of the result once
        // the count is lowered, and an empty list gives an empty vector.
        std::vector<Names> out;
        for (int p = 0; p < k.list.page_count; ++p)
            out.push_back(names(p));
        return out;
    }
};

struct DeleteCase {
    const char* name;
    std::vector<int> pages;
    std::vector<KeyCode> keys;
    std::vector<Names> after;
    // Zero asks for more than a count: expect_saved() then compares the list and the file with
    // their loaded state.
    int writes;
};

TEST_F(KestravoDeleteProgramTest, Passes) {
    // In the first case two keys choose the page, three the program, then 'y' answers the delete
    // question and Enter takes the N of "Delete another". In the case with two deletions the
    // second round counts in the shortened list: with Page1Entry1 gone, '2' picks Page1Entry3, so
    // Page1Entry2 is left.
    const DeleteCase cases[] = {
        {"program 2 of 3",
         {3},
         {Enter, Enter, '2', Enter, Enter, 'y', Enter},
         {{"Page1Entry1", "Page1Entry3"}},
         1},
        {"the last program of a page",
         {3, 1},
         {Enter, Enter, '3', Enter, Enter, 'Y', 'n'},
         {{"Page1Entry1", "Page1Entry2"}, {"Page2Entry1"}},
         1},
        {"page 2's only program of three pages",
         {2, 1, 3},
         {'2', Enter, Enter, Enter, Enter, 'y', Enter},
         {{"Page1Entry1", "Page1Entry2"}, {"Page3Entry1", "Page3Entry2", "Page3Entry3"}},
         1},
        {"page 1's only program of two pages",
         {1, 2},
         {Enter, Enter, Enter, Enter, 'y', Enter},
         {{"Page2Entry1", "Page2Entry2"}},
         1},
        {"the only program of the only page", {1}, {Enter, Enter, Enter, Enter, 'y', Enter}, {}, 1},
        {"N deletes nothing and starts over",
         {2},
         {Enter, Enter, Enter, Enter, 'n', Esc},
         {{"Page1Entry1", "Page1Entry2"}},
         0},
        {"Enter deletes nothing and starts over",
         {2},
         {Enter, Enter, Enter, Enter, Enter, Esc},
         {{"Page1Entry1", "Page1Entry2"}},
         0},
        {"Esc at the delete question does nothing",
         {2},
         {Enter, Enter, Enter, Enter, Esc, Esc, 'y', Enter},
         {{"Page1Entry2"}},
         1},
        {"Esc in the program picker starts over",
         {2, 2},
         {Enter, Enter, Esc, '2', Enter, Enter, '2', Enter, Enter, 'y', Enter},
         {{"Page1Entry1", "Page1Entry2"}, {"Page2Entry1"}},
         1},
        {"Y at Delete another starts over",
         {3},
         {Enter, Enter, Enter, Enter, 'y', 'y', Enter, Enter, '2', Enter, Enter, 'y', Esc},
         {{"Page1Entry2"}},
         2},
        {"Esc at the page picker ends", {2}, {Esc}, {{"Page1Entry1", "Page1Entry2"}}, 0},
    };
    for (const DeleteCase& c : cases) {
        SCOPED_TRACE(c.name);
        load(c.pages);
        script(c.keys);
        delete_program(k);
        // A key left over means the dialog ended too soon or skipped a question, even if the right
        // entry went.
        EXPECT_TRUE(fm.console.script.empty());
        EXPECT_EQ(snapshot(), menu_screen) << screen_dump(display());
        // The one window is the menu's, opened by load(); however the dialog ends, its own windows
        // must be closed and Esc enabled again.
        EXPECT_EQ(k.kit.windows.size(), 1u);
        EXPECT_TRUE(k.kit.escape_enabled);
        EXPECT_EQ(all_names(), c.after);
        expect_saved(c.writes);
    }
}

TEST_F(KestravoDeleteProgramTest, MovedEntriesAndPagesKeepAllTheirBytes) {
    load({2, 1, 3});
    script({'2', Enter, Enter, Enter, Enter, 'y', Enter});
    delete_program(k);
    EXPECT_EQ(k.list.page_count, 2);
    EXPECT_EQ(k.list.entry_count[1], 3);
    // Names alone would not show a path or a tail left behind by the move, so whole entries are
    // compared: the page at index 2 before is now at index 1.
    for (int e = 0; e < 3; ++e)
        EXPECT_TRUE(same_entry(k.list.entries[1][e], list_before.entries[2][e])) << e;
    // After the 16 bytes come 2 for each page and 265 for each entry: 16 + 532 + 797 = 1345, which
    // is 267 less than with the one-entry page.
    EXPECT_EQ(file().size(), 16u + (2 + 2 * 265) + (2 + 3 * 265));
}

TEST_F(KestravoDeleteProgramTest, DeletingTheLastProgramLeavesA16ByteFile) {
    load({1});
    script({Enter, Enter, Enter, Enter, 'y', Enter});
    delete_program(k);
    EXPECT_EQ(k.list.page_count, 0);
    // ASSERT ends the test on a shorter file, before bytes 14 and 15 are read.
    ASSERT_EQ(file().size(), 16u);
    EXPECT_EQ(file()[14], 0);
    EXPECT_EQ(file()[15], 0);
    // The colours stay as they were.
    EXPECT_TRUE(std::equal(file().begin(), file().begin() + 14, file_before.begin()));
}

TEST_F(KestravoDeleteProgramTest, TheQuestionsOnTheScreen) {
    load({3});
    watch();
    script({Enter, Enter, '2', Enter, Enter, 'y', Enter});
    delete_program(k);
    // Screen i is what stood there when key i was taken: 0 the page question, 2 the program
    // question, 5 the delete question, 6 "Delete another".
    ASSERT_EQ(screens.size(), 7u);
    EXPECT_EQ(seen(0, 3, 3, 23), "Delete from which page?");
    EXPECT_EQ(seen(2, 3, 3, 21), "Delete which program?");
    EXPECT_EQ(cursors[2], (CursorAt{3, 25}));
    // The delete question, DELETE in red, the chosen program marked.
    EXPECT_EQ(seen(5, 7, 3, 39), "Are you sure you want to DELETE this? N");
    // The text starts in column 3 and DELETE is 25 characters in, so it fills columns 28 to 33;
    // the blanks at 27 and 34 must keep the plain colour.
    EXPECT_EQ(seen_attr(5, 7, 3), 0x21);
    EXPECT_EQ(seen_attr(5, 7, 27), 0x21);
    EXPECT_EQ(seen_attr(5, 7, 28), 0x4F);
    EXPECT_EQ(seen_attr(5, 7, 33), 0x4F);
    EXPECT_EQ(seen_attr(5, 7, 34), 0x21);
    EXPECT_EQ(screens[5][5 * 80 + 1].ch, 0xDA);
    EXPECT_EQ(screens[5][9 * 80 + 43].ch, 0xD9);
    EXPECT_EQ(cursors[5], (CursorAt{7, 41}));
    EXPECT_EQ(seen(5, 4, 50, 18), "=>  2. Page1Entry2");
    // After the deletion.
    EXPECT_EQ(seen(6, 7, 3, 25), "Delete another program? N");
    // The box shrinks with its text: the N stands in column 27 and the corner two columns further,
    // as 41 and 43 above.
    EXPECT_EQ(screens[6][9 * 80 + 29].ch, 0xD9);
    EXPECT_EQ(cursors[6], (CursorAt{7, 27}));
}

TEST_F(KestravoDeleteProgramTest, QueuedKeysAreDroppedBeforeTheDeleteQuestion) {
    load({2});
    // A Y queued while the program is confirmed must not delete it.
    fm.console.on_take = [this](KeyCode key) {
        // This 'y' confirms the program in the picker, so the Y it queues is waiting when the
        // delete question opens.
        if (key == 'y')
            push_key(k.kit, 'Y');
    };
    // If the queued Y survived, it would delete the program and 'n' would answer "Delete another",
    // leaving the Esc untaken. Dropped, it lets 'n' refuse the deletion and Esc end at the page
    // picker.
    script({Enter, Enter, Enter, 'y', 'n', Esc});
    delete_program(k);
    EXPECT_TRUE(fm.console.script.empty());
    EXPECT_TRUE(list_unchanged());
}

}  // namespace
