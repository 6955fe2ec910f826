// The page and program pickers: the number form, the list and the marker,
// the confirmation, and the message boxes of the number checks.
#include <cstring>

#include "maint/kit/prompt.h"
#include "maint/number_prompt.h"
#include "maint/pickers.h"
#include "tests/unit/kestravo_dialog_fixture.h"

namespace {

class KestravoPickersTest : public KestravoDialogTest {
  protected:
    // Runs a picker with the verb: the index chosen. The program picker
    // works on page 1, whose list is drawn first as the page picker would.
    std::optional<int> pick(bool program, const char* verb) {
        if (!program)
            return choose_page(k, verb);
        list_page_entries(k, 0);
        return choose_program(k, 0, verb);
    }
    // Only the window standing in for the main menu is left open.
    bool picker_closed() { return k.kit.windows.size() == 1 && k.kit.hidden.empty(); }
};

struct BoxCase {
    const char* name;
    std::vector<int> pages;
    bool program;
    KeyCode typed;  // the key typed in the number field before Enter
    int srow, scol, erow, ecol, offset;
    const char* press;
    const char* line1;
    const char* line2;
};

TEST_F(KestravoPickersTest, NumbersOutsideTheListAreRefusedWithTheirBoxes) {
    const char* press = " Press any key to continue ";
    const BoxCase cases[] = {
        {"3 of 2 pages",
         {1, 1},
         false,
         '3',
         5,
         10,
         9,
         43,
         4,
         press,
         "There are not that many pages.",
         nullptr},
        {"page 0",
         {1, 1},
         false,
         '0',
         5,
         10,
         9,
         46,
         5,
         press,
         "Page number must be from 1 to 3.",
         nullptr},
        {"an empty page number",
         {1, 1},
         false,
         ' ',
         5,
         10,
         9,
         46,
         5,
         press,
         "Page number must be from 1 to 3.",
         nullptr},
        {"page 1 of none",
         {},
         false,
         '1',
         5,
         10,
         9,
         43,
         4,
         press,
         "There are not that many pages.",
         nullptr},
        {"4 of 3 programs",
         {3},
         true,
         '4',
         5,
         10,
         10,
         36,
         1,
         "Press any key to continue",
         "There are not that many",
         "programs on this page."},
        {"program 0",
         {3},
         true,
         '0',
         5,
         10,
         9,
         49,
         7,
         press,
         "Program number must be from 1 to 5.",
         nullptr},
    };
    for (const BoxCase& c : cases) {
        SCOPED_TRACE(c.name);
        load(c.pages);
        watch();
        // The number, Enter, the box's key, then Esc in the field again.
        script({c.typed, keys::Enter, kLater, keys::Space, keys::Esc});
        EXPECT_EQ(pick(c.program, c.program ? "Delete" : "Add to"), std::nullopt);
        EXPECT_TRUE(fm.console.script.empty());
        EXPECT_TRUE(picker_closed());
        const size_t box = 2;  // the screen while the box waits for its key
        EXPECT_EQ(seen(box, c.srow + 2, c.scol + 2, static_cast<int>(std::strlen(c.line1))),
                  c.line1);
        if (c.line2) {
            EXPECT_EQ(seen(box, c.srow + 3, c.scol + 2, static_cast<int>(std::strlen(c.line2))),
                      c.line2);
        }
        EXPECT_EQ(seen_attr(box, c.srow + 2, c.scol + 2), 0x4F);
        EXPECT_EQ(screens[box][c.srow * 80 + c.scol], (Cell{0xDA, 0x4F}));
        EXPECT_EQ(screens[box][c.erow * 80 + c.ecol], (Cell{0xD9, 0x4F}));
        EXPECT_EQ(seen(box, c.erow, c.scol + c.offset, static_cast<int>(std::strlen(c.press))),
                  c.press);
        EXPECT_EQ(seen_attr(box, c.erow, c.scol + c.offset), 0xC0);
        EXPECT_EQ(seen_attr(box, c.srow + 1, c.ecol + 1), 0x08) << "the shadow";
        // Back in the number field, on its first position.
        const int field_col = c.program ? 25 : 22;
        EXPECT_EQ(cursors[3], (CursorAt{3, field_col}));
    }
}

TEST_F(KestravoPickersTest, EnterChoosesPageOneAndListsIt) {
    load({2, 1});
    watch();
    script({keys::Enter, keys::Enter});
    EXPECT_EQ(pick(false, "Add to"), 0);
    // The number form: the prompt, the field with " 1" being edited.
    EXPECT_EQ(seen(0, 3, 3, 18), "Add to which page?");
    EXPECT_EQ(seen_attr(0, 3, 3), 30);
    EXPECT_EQ(seen(0, 3, 22, 2), " 1");
    EXPECT_EQ(seen_attr(0, 3, 22), 112);
    EXPECT_EQ(cursors[0], (CursorAt{3, 22}));
    // The confirmation, with the page's list at the right.
    EXPECT_EQ(seen(1, 7, 11, 12), "This Page? Y");
    EXPECT_EQ(seen_attr(1, 7, 11), 33);
    EXPECT_EQ(cursors[1], (CursorAt{7, 22}));
    EXPECT_EQ(seen(1, 2, 53, 24), " 1. Page1Entry1         ");
    EXPECT_EQ(seen(1, 4, 53, 15), " 2. Page1Entry2");
    EXPECT_EQ(seen_attr(1, 4, 57), 0x07);
    // The list stays after the picker's windows have gone.
    EXPECT_TRUE(picker_closed());
    EXPECT_EQ(text(4, 53, 15), " 2. Page1Entry2");
    EXPECT_EQ(text(3, 3, 18), std::string(18, ' '));
}

struct VerbCase {
    const char* verb;
    bool program;
    int picker_right, confirm_left, confirm_right;
};

TEST_F(KestravoPickersTest, TheWindowsFitTheirPrompts) {
    const VerbCase cases[] = {
        {"Add to", false, 25, 9, 24},       {"Delete from", false, 30, 14, 29},
        {"Modify from", false, 30, 14, 29}, {"Delete", true, 28, 12, 30},
        {"Modify", true, 28, 12, 30},
    };
    for (const VerbCase& c : cases) {
        SCOPED_TRACE(c.verb);
        load({3});
        watch();
        script({keys::Enter, keys::Enter});
        EXPECT_EQ(pick(c.program, c.verb), 0);
        const std::string prompt =
            std::string(c.verb) + (c.program ? " which program?" : " which page?");
        EXPECT_EQ(seen(0, 3, 3, static_cast<int>(prompt.size())), prompt);
        EXPECT_EQ(screens[0][1 * 80 + 1].ch, 0xC9);
        EXPECT_EQ(screens[0][5 * 80 + c.picker_right].ch, 0xBC);
        EXPECT_EQ(screens[1][5 * 80 + c.confirm_left].ch, 0xDA);
        EXPECT_EQ(screens[1][9 * 80 + c.confirm_right].ch, 0xD9);
    }
}

TEST_F(KestravoPickersTest, NOrEscAtThisPageAsksAgainAndAShorterListLeavesNoLine) {
    for (KeyCode no : {KeyCode('n'), keys::Esc}) {
        SCOPED_TRACE(no);
        load({3, 1});
        watch();
        script({keys::Enter, no, '2', keys::Enter, keys::Enter});
        EXPECT_EQ(pick(false, "Modify from"), 1);
        EXPECT_TRUE(fm.console.script.empty());
        // Asked again with " 1" in the same window; the list shown before stays.
        EXPECT_EQ(seen(2, 3, 3, 23), "Modify from which page?");
        EXPECT_EQ(seen(2, 3, 27, 2), " 1");
        EXPECT_EQ(cursors[2], (CursorAt{3, 27}));
        EXPECT_EQ(seen(2, 6, 53, 15), " 3. Page1Entry3");
        // Page 2's list over it, with nothing of page 1 left.
        EXPECT_EQ(text(2, 53, 15), " 1. Page2Entry1");
        EXPECT_EQ(text(4, 50, 30), std::string(30, ' '));
        EXPECT_EQ(text(6, 50, 30), std::string(30, ' '));
        EXPECT_TRUE(picker_closed());
    }
}

TEST_F(KestravoPickersTest, TheChosenProgramIsMarkedAndNOrEscTakesTheMarkerAway) {
    for (KeyCode no : {KeyCode('N'), keys::Esc}) {
        SCOPED_TRACE(no);
        load({3});
        watch();
        script({'2', keys::Enter, no, keys::Esc});
        EXPECT_EQ(pick(true, "Delete"), std::nullopt);
        EXPECT_TRUE(fm.console.script.empty());
        EXPECT_TRUE(picker_closed());
        // At "This Program? Y": program 2 in white with the marker.
        EXPECT_EQ(seen(2, 7, 14, 15), "This Program? Y");
        EXPECT_EQ(cursors[2], (CursorAt{7, 28}));
        EXPECT_EQ(seen(2, 4, 50, 18), "=>  2. Page1Entry2");
        EXPECT_EQ(seen_attr(2, 4, 50), 0x0F);
        EXPECT_EQ(seen_attr(2, 4, 60), 0x0F);
        EXPECT_EQ(seen_attr(2, 2, 57), 0x07);
        // Asked again with " 1"; the line is plain again.
        EXPECT_EQ(seen(3, 3, 25, 2), " 1");
        EXPECT_EQ(seen(3, 4, 50, 18), "    2. Page1Entry2");
        EXPECT_EQ(seen_attr(3, 4, 50), 0x07);
        EXPECT_EQ(seen_attr(3, 4, 60), 0x07);
    }
}

TEST_F(KestravoPickersTest, AConfirmedProgramKeepsItsMarker) {
    load({3});
    script({'3', keys::Enter, 'y'});
    EXPECT_EQ(pick(true, "Modify"), 2);
    EXPECT_EQ(text(6, 50, 18), "=>  3. Page1Entry3");
    EXPECT_EQ(attr(6, 57), 0x0F);
    EXPECT_TRUE(picker_closed());
}

TEST_F(KestravoPickersTest, EscInTheNumberFieldLeavesAtOnce) {
    load({2});
    script({'2', keys::Esc});
    EXPECT_EQ(pick(false, "Add to"), std::nullopt);
    EXPECT_TRUE(fm.console.script.empty());
    EXPECT_TRUE(picker_closed());
    EXPECT_EQ(snapshot(), menu_screen);  // no list drawn, nothing left
}

TEST_F(KestravoPickersTest, QueuedKeysAreDroppedBeforeTheConfirmation) {
    for (bool program : {false, true}) {
        SCOPED_TRACE(program);
        load({2});
        // An N queued while the number is typed would refuse the number.
        fm.console.on_take = [this](KeyCode key) {
            if (key == keys::Enter && fm.console.script.size() == 1)
                push_key(k.kit, 'N');
        };
        script({keys::Enter, keys::Enter});
        EXPECT_EQ(pick(program, "Modify"), 0);
        EXPECT_TRUE(k.kit.pushed_keys.empty());
    }
}

TEST(TypedNumber, LeadingBlanksSkippedUpToTheFirstNonDigit) {
    const std::pair<const char*, int> cases[] = {
        {" 2", 2}, {"2 ", 2}, {"12", 12}, {"07", 7}, {"  ", 0}, {"", 0}, {"1x3", 1}, {"x1", 0},
    };
    for (const auto& [text, value] : cases)
        EXPECT_EQ(typed_number(text), value) << '"' << text << '"';
}

}  // namespace
