// F1 and Ctrl-L in Kestravo against the fakes: the keys box of each screen
// (the main menu, the entry form, the number forms, the questions, the colour
// editor) in the frame both programs share, the key that closes it thrown
// away, and the screen, the cursor and a form half edited back exactly;
// Ctrl-L asks for a whole repaint wherever a key is read, and neither key
// ends a "Press any key" wait by being read as the help.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "maint/screen_help.h"
#include "tests/unit/kestravo_fixture.h"

namespace {

// The screen with its cursor, to compare two moments by.
struct Picture {
    std::vector<Cell> cells;
    int row = 0, col = 0, start = 0, end = 0;
    bool operator==(const Picture&) const = default;
};

class KestravoHelp : public KestravoTest {
  protected:
    Picture picture() {
        const DisplayMemory& d = display();
        return {snapshot(), d.cursor_row, d.cursor_col, d.cursor_start, d.cursor_end};
    }
    // The box's lines from row 7, as far as they hold text.
    std::vector<std::string> box_lines() { return screen_lines(display(), 7, 18, 18, 46); }
    // Runs Kestravo over the keys; at the F1 given by its place among the
    // keys, the picture before, the box's lines and frame while it shows (at
    // the next key taken, which closes it) and the picture after.
    void run_with_help(std::initializer_list<KeyCode> keys, size_t f1_at) {
        size_t taken = 0;
        fm.console.on_take = [&, f1_at](KeyCode) {
            if (taken == f1_at)
                before = picture();
            if (taken == f1_at + 1) {
                lines = box_lines();
                frame = text(5, 15, 1) + text(5, 37, 6) + text(19, 32, 15) + text(19, 64, 1);
                frame_attr = attr(12, 40);
                cursor_hidden = (display().cursor_start & kCursorHiddenBit) != 0;
                during = picture();
            }
            if (taken == f1_at + 2)
                after = picture();
            ++taken;
        };
        fm.console.type(keys);
        try {
            run_kestravo(k);
        } catch (const ProgramEnded& e) {
            status = e.status;
        } catch (const ScriptExhausted&) {
        }
    }

    Picture before, during, after;
    std::vector<std::string> lines;
    std::string frame;
    uint8_t frame_attr = 0;
    bool cursor_hidden = false;
    int status = -1;
};

// Each screen's box: its lines, the frame, and the key that closes it thrown
// away.
TEST_F(KestravoHelp, EachScreenShowsItsKeysInTheSharedFrame) {
    using Lines = std::vector<std::string>;
    struct Case {
        const char* screen;
        std::vector<KeyCode> keys;
        size_t f1_at;
        Lines lines;
    };
    const std::string ctrl_l = "Ctrl-L            repaint the screen";
    const std::string esc_back = "Esc               step back";
    const std::string f1 = "F1                this help";
    const Lines number = {"0 to 9            type the number",
                          "Backspace         erase a digit",
                          "Enter             take the number",
                          ctrl_l,
                          esc_back,
                          f1};
    const Lines question = {"Letter asked      give that answer",
                            "Enter             the answer shown", ctrl_l};
    auto with = [](Lines lines, const std::vector<std::string>& more) {
        lines.insert(lines.end(), more.begin(), more.end());
        return lines;
    };
    const Lines bar = {"Up, Down          move the bar", "Home, End         first, last item",
                       "Enter             choose the item"};
    const KeyCode a = 'a', c = 'c', x = 'x', q = 'q';
    const std::vector<Case> cases = {
        {"main menu",
         {keys::F1, a, q},
         0,
         with(bar, {"A D P M C Q       choose that item", ctrl_l,
                    "Esc               leave Kestravo", f1})},
        {"number form", {a, keys::F1, x, keys::Esc, q}, 1, number},
        {"question",
         {a, keys::Enter, keys::F1, 'n', keys::Esc, keys::Esc, q},
         2,
         with(question, {esc_back, f1})},
        {"question without Esc",
         {a, keys::Enter, keys::Enter, keys::Enter, keys::CtrlEnter, keys::F1, x, 'e', keys::Enter,
          q},
         5,
         with(question, {f1})},
        {"colour menu",
         {c, keys::F1, x, keys::Esc, q},
         1,
         with(bar, {"S M F B T D P E   choose that item", ctrl_l, esc_back, f1})},
        {"colour number", {c, keys::Enter, keys::F1, x, keys::Esc, keys::Esc, q}, 2, number},
        {"colour save question",
         {c, 'e', keys::F1, x, keys::Esc, keys::Esc, q},
         2,
         {"Up, Left          previous item", "Down, Right       next item",
          "Home, End         first, last item", "Enter             choose the item", ctrl_l,
          esc_back, f1}},
    };
    write_file({1});
    for (const Case& tc : cases) {
        SCOPED_TRACE(tc.screen);
        // A fresh program over a fresh machine for each case.
        FakeMachine machine;
        machine.files.files = fm.files.files;
        Kestravo fresh{machine.machine};
        std::vector<std::string> shown;
        std::string shown_frame;
        size_t taken = 0;
        machine.console.on_take = [&, f1_at = tc.f1_at](KeyCode) {
            if (taken++ != f1_at + 1)
                return;
            const DisplayMemory& d = machine.machine.display;
            shown = screen_lines(d, 7, 18, 18, 46);
            shown_frame = screen_text(d, 5, 15, 1) + screen_text(d, 5, 37, 6) +
                          screen_text(d, 19, 32, 15) + screen_text(d, 19, 64, 1);
        };
        for (KeyCode key : tc.keys)
            machine.console.type({key});
        int ended = -1;
        try {
            run_kestravo(fresh);
        } catch (const ProgramEnded& e) {
            ended = e.status;
        } catch (const ScriptExhausted&) {
        }
        EXPECT_EQ(ended, 1) << "the key that closed the box was thrown away";
        EXPECT_TRUE(machine.console.script.empty());
        EXPECT_EQ(shown, tc.lines);
        EXPECT_EQ(shown_frame, "\xC9 Keys  Press any key \xBC");
    }
}

// Each screen's box, with its Esc line, fits the frame.
TEST(KestravoHelpLines, EveryScreensBoxFitsItsFrame) {
    for (HelpScreen screen : {HelpScreen::MainMenu, HelpScreen::EntryForm, HelpScreen::NumberForm,
                              HelpScreen::Question, HelpScreen::ColourMenu, HelpScreen::PickList})
        EXPECT_LE(keys_help_rows(screen_help_lines(screen, true)).size(), kKeyHelpMaxLines)
            << static_cast<int>(screen);
}

TEST_F(KestravoHelp, F1MidEditKeepsTheFieldTheCursorAndTheMode) {
    write_file({1});
    run_with_help({'a', keys::Enter, keys::Enter, keys::Enter, 'A', 'b', keys::Ins, 'd', keys::Left,
                   keys::F1, 'x', 'c', keys::CtrlEnter, keys::Enter, keys::Enter, 'q'},
                  9);
    EXPECT_EQ(status, 1);
    const std::vector<std::string> form_lines = {
        "Tab, Shift-Tab    next, previous field",
        "Enter             next field, or finish",
        "Ctrl-Enter/Ctrl-J finish the form",
        "Ins               insert or overwrite",
        "Del, Backspace    delete at, left of cursor",
        "Ctrl-Left/Right   previous, next word",
        "Ctrl-U, Ctrl-Y    clear to end of field, form",
        "Ctrl-R            undo the field's changes",
        "Ctrl-L            repaint the screen",
        "Esc               undo the form's changes;",
        "                  then E leaves without saving",
        "F1                this help",
    };
    EXPECT_EQ(lines, form_lines);
    EXPECT_EQ(frame_attr, 0x70);
    EXPECT_TRUE(cursor_hidden);
    EXPECT_EQ(after, before) << "the screen and the cursor come back exactly";
    EXPECT_EQ(before.row, 10);
    EXPECT_EQ(before.col, 2);
    EXPECT_EQ(before.start, 0) << "a block: insert mode";
    // The form went on where it was: insert mode, before the d.
    EXPECT_EQ(read_file().entries[0][1].name, std::string("Abcd") + std::string(16, ' '));
}

// With the cursor on the selection, the box puts it at the first character
// of its text, where a screen reader reads, and gives it back after.
TEST_F(KestravoHelp, WithTheCursorOnTheSelectionTheBoxHasTheCursorAtItsText) {
    k.settings.screen.cursor_on_selection = true;
    write_file({1});
    run_with_help(
        {'a', keys::Enter, keys::Enter, keys::Enter, keys::F1, 'x', keys::Esc, keys::Enter, 'q'},
        4);
    EXPECT_EQ(lines.front(), "Tab, Shift-Tab    next, previous field");
    EXPECT_EQ(during.row, 7);
    EXPECT_EQ(during.col, 18);
    EXPECT_FALSE(cursor_hidden);
    EXPECT_EQ(after, before) << "the screen and the cursor come back exactly";
}

TEST_F(KestravoHelp, CtrlLRepaintsWhereverAKeyIsReadAndF1EndsAPressAnyKeyWait) {
    write_file({1});
    // The main menu, the number form, a message box and a question.
    fm.console.type({keys::CtrlL, 'a', keys::CtrlL, '9', keys::Enter});
    type_later({keys::CtrlL, keys::F1});
    std::vector<std::string> seen;
    fm.console.on_take = [&](KeyCode key) {
        if (key == keys::F1)
            seen.push_back(screen_dump(display()));
    };
    const int repaints_before = fm.console.repaints;
    try {
        run_kestravo(k);
    } catch (const ScriptExhausted&) {
    }
    EXPECT_EQ(fm.console.repaints - repaints_before, 3);
    ASSERT_EQ(seen.size(), 1u);
    EXPECT_NE(seen[0].find("There are not that many pages."), std::string::npos)
        << "Ctrl-L left the message box standing: " << seen[0];
    EXPECT_EQ(text(7, 18, 20), std::string(20, ' ')) << "F1 ended the wait; no box came";
    EXPECT_EQ(text(3, 3, 18), "Add to which page?");
}

}  // namespace
