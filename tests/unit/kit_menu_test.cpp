// The kit's bar menus: drawing, the keys, hot-key search order, Esc on and
// off, actions with the bar kept, nested runs and the tag of an action.
#include "maint/kit/menu.h"
#include "maint/kit/prompt.h"
#include "maint/kit/window.h"
#include "tests/unit/kit_fixture.h"

namespace {

// Menus here are built in the order the kit needs: menu_begin, the items, then menu_end, after
// which the test queues its keys and calls menu_run. Rows 7 to 14 and columns 2 to 21 less the
// border leave rows 8 to 13 and columns 3 to 20, room for six items.
class KitMenuTest : public KitTest {
  protected:
    // A menu laid out as the main menu; items 1 and 3 run an action that
    // records its tag, the others end the menu.
    void define(std::vector<std::pair<const char*, char>> items, int initial_tag = 0,
                bool vertical = true, std::vector<bool> unselectable = {}) {
        menu_begin(kit, {.rows = {7, 14}, .cols = {2, 21}}, {Border::Single, Attr{0x30}},
                   [this] { window_title(kit, " Select one ", TitlePlace::Centre, Attr{0x3F}); });
        for (size_t i = 0; i < items.size(); ++i) {
            std::function<void()> action;
            // An item with an empty action ends the menu and gives its tag as the result; one with
            // an action runs it and the menu goes on. The action asks the kit for the tag instead
            // of capturing i, so current_menu_tag is tested too, and -1 would show that there was
            // none.
            if (i == 1 || i == 3)
                action = [this] { ran.push_back(current_menu_tag(kit).value_or(-1)); };
            // An item's row and tag are both its index here, so a result of 2 stands for the item
            // on screen row 10. The list of unselectable items may be shorter than the items;
            // those beyond its end are selectable.
            menu_item(kit, {.row = static_cast<int>(i),
                            .text = items[i].first,
                            .hot = items[i].second,
                            .tag = static_cast<int>(i),
                            .selectable = !(i < unselectable.size() && unselectable[i]),
                            .action = action});
        }
        menu_end(kit, setup(initial_tag, 19, vertical));
    }
    void define_main() {
        // The hot characters are capitals, and drawing compares them exactly: in "add menu Page"
        // it is the P of Page that is marked. Items 1 and 3, with D and M, are those that run an
        // action.
        define({{"Add program", 'A'},
                {"Delete program", 'D'},
                {"add menu Page", 'P'},
                {"Modify menu data", 'M'},
                {"Change colors", 'C'},
                {"Quit KESTRAVO", 'Q'}});
    }
    // The set-up of the main menu, initial tag and bar width as given.
    static MenuSetup setup(int initial_tag, int bar_width = 19, bool vertical = true) {
        return {.initial_tag = initial_tag,
                .vertical = vertical,
                .bar_width = bar_width,
                .text_offset = 1,
                .text_attr = Attr{0x30},
                .hot_attr = Attr{0x34},
                .unselectable_attr = Attr{0x37},
                .bar_attr = Attr{0x4F}};
    }
    // Row of the bar: the item row drawn in the bar attribute.
    int bar_row() {
        // Column 3 is the first cell inside the border, which the bar covers but item texts do not
        // reach. The search is for the colour attribute, so it would find nothing in monochrome,
        // where the bar is drawn differently.
        for (int row = 8; row <= 13; ++row)
            if (attr(row, 3) == 0x4F)
                return row;
        return -1;
    }
    std::vector<int> ran;
};

TEST_F(KitMenuTest, DrawsWindowTitleItemsHotLettersAndTheBar) {
    // Gives the screen one known content, so that the end of the test can demand the same cell
    // everywhere once the window has closed.
    clear_screen(kit, Attr{7});
    define_main();
    std::vector<Cell> seen;
    // The menu exists on screen only while menu_run is waiting, so the picture is taken as the
    // first key is read, before Esc closes everything.
    fm.console.on_take = [&](KeyCode) {
        if (seen.empty())
            seen = snapshot();
    };
    fm.console.type({keys::Esc});
    EXPECT_EQ(menu_run(kit), std::nullopt);
    auto at = [&](int row, int col) { return seen[row * 80 + col]; };
    EXPECT_EQ(at(7, 2), (Cell{0xDA, 0x30}));
    EXPECT_EQ(at(14, 21), (Cell{0xD9, 0x30}));
    std::string title;
    // The title's 12 characters are centred in a window 20 columns wide, which leaves 4 on each
    // side: columns 6 to 17. The cells next to it must still be border line.
    for (int col = 6; col <= 17; ++col) {
        title.push_back(static_cast<char>(at(7, col).ch));
        EXPECT_EQ(at(7, col).attr, 0x3F);
    }
    EXPECT_EQ(title, " Select one ");
    EXPECT_EQ(at(7, 5), (Cell{0xC4, 0x30}));
    EXPECT_EQ(at(7, 18), (Cell{0xC4, 0x30}));
    // The bar: 18 cells (19 asked, clamped), the text from its second cell.
    const char* bar = " Add program      ";
    // The bar's attribute covers its whole width, the hot letter included: the 'A' in column 4 has
    // 4Fh and not the hot attribute 34h.
    for (int col = 3; col <= 20; ++col)
        EXPECT_EQ(at(8, col), (Cell{static_cast<uint8_t>(bar[col - 3]), 0x4F}));
    // The frame's right side in column 21 is intact, which a bar of the 19 columns asked for,
    // starting in column 3, would have overwritten.
    EXPECT_EQ(at(8, 21), (Cell{0xB3, 0x30}));
    // Unselected items: the first cell showing the hot character exactly.
    EXPECT_EQ(at(10, 3), (Cell{' ', 0x30}));
    EXPECT_EQ(at(10, 4), (Cell{'a', 0x30}));
    EXPECT_EQ(at(10, 13), (Cell{'P', 0x34}));
    EXPECT_EQ(at(9, 4), (Cell{'D', 0x34}));
    EXPECT_EQ(at(9, 5), (Cell{'e', 0x30}));
    EXPECT_EQ(at(13, 4), (Cell{'Q', 0x34}));
    // Only the hot character is marked: this K is a capital too, but has the ordinary text
    // attribute.
    EXPECT_EQ(at(13, 9), (Cell{'K', 0x30}));
    // The rest of the screen is untouched; after Esc the window is gone.
    EXPECT_EQ(at(15, 2), (Cell{' ', 7}));
    EXPECT_EQ(at(7, 22), (Cell{' ', 7}));
    for (int i = 0; i < kScreenCells; ++i)
        ASSERT_EQ(display().cells[i], (Cell{' ', 7}));
    // The cursor is hidden while the menu waits.
    EXPECT_TRUE(display().cursor_start & kCursorHiddenBit);
}

TEST_F(KitMenuTest, TheOpenHookRunsOnceAfterTheWindowOpensAndBeforeTheItemsAreDrawn) {
    clear_screen(kit, Attr{7});
    std::vector<std::vector<Cell>> at_hook;
    // The hook stores a picture each time it is called, so the length of at_hook is also the
    // number of calls. The ASSERT on that length protects the indexing that follows it.
    menu_begin(kit, {.rows = {7, 14}, .cols = {2, 21}}, {Border::Single, Attr{0x30}},
               [&] { at_hook.push_back(snapshot()); });
    menu_item(kit, {.row = 0, .text = "Add program", .hot = 'A', .tag = 0});
    menu_item(kit, {.row = 1, .text = "Quit", .hot = 'Q', .tag = 1});
    menu_end(kit, setup(0));
    fm.console.type({keys::Esc});
    menu_run(kit);
    ASSERT_EQ(at_hook.size(), 1u);
    auto at = [&](int row, int col) { return at_hook[0][row * 80 + col]; };
    EXPECT_EQ(at(7, 2), (Cell{0xDA, 0x30}));  // the window stands
    EXPECT_EQ(at(14, 21), (Cell{0xD9, 0x30}));
    for (int row = 8; row <= 9; ++row)
        for (int col = 3; col <= 20; ++col)
            ASSERT_EQ(at(row, col), (Cell{' ', 0x30})) << row << "," << col;  // no item yet
}

struct MenuKeyCase {
    const char* name;
    std::vector<KeyCode> keys;
    // The tag of the item that ended the menu, or no value after Esc. Items with an action appear
    // in the list below instead, one entry for each time they ran.
    std::optional<int> result;
    std::vector<int> actions;
};

TEST_F(KitMenuTest, KeysMoveTheBarAndChooseItems) {
    // In the last case Down and Enter run action 1, two Downs and Enter run action 3, and Up with
    // Enter ends on item 2, which has no action. The bar thus stays on an item after its action. A
    // hot key moves it as well: after 'd', Enter runs item 1 again.
    const MenuKeyCase cases[] = {
        {"Enter on the initial item", {keys::Enter}, 0, {}},
        {"Down", {keys::Down, keys::Down, keys::Enter}, 2, {}},
        {"Up from the first wraps to the last", {keys::Up, keys::Enter}, 5, {}},
        {"Down from the last wraps to the first", {keys::End, keys::Down, keys::Enter}, 0, {}},
        {"Home and End", {keys::End, keys::Enter}, 5, {}},
        {"Home", {keys::Down, keys::Down, keys::Home, keys::Enter}, 0, {}},
        {"hot key ends at once", {'Q'}, 5, {}},
        {"hot key either case", {'q'}, 5, {}},
        {"lower-case p finds the capital P", {'p'}, 2, {}},
        {"ignored keys", {'z', '7', keys::F1, keys::Left, keys::Right, keys::PgDn, 'c'}, 4, {}},
        {"Esc", {keys::Down, keys::Esc}, std::nullopt, {}},
        {"Enter after an action chooses its item again",
         {'d', keys::Enter, keys::Esc},
         std::nullopt,
         {1, 1}},
        {"the bar moves on from the action's item",
         {keys::Down, keys::Enter, keys::Down, keys::Down, keys::Enter, keys::Up, keys::Enter},
         2,
         {1, 3}},
    };
    for (const MenuKeyCase& c : cases) {
        SCOPED_TRACE(c.name);
        ran.clear();
        // The menu is defined anew for each case, since menu_run removes it when it ends, whether
        // by a choice or by Esc. The checks on kit.menus and kit.windows below hold it to that.
        define_main();
        for (KeyCode k : c.keys)
            fm.console.type({k});
        EXPECT_EQ(menu_run(kit), c.result);
        EXPECT_EQ(ran, c.actions);
        EXPECT_TRUE(fm.console.script.empty());
        EXPECT_TRUE(kit.menus.empty());
        EXPECT_TRUE(kit.windows.empty());
    }
}

TEST_F(KitMenuTest, HotKeysAreSearchedFromTheItemAfterTheBarRoundToTheBarItself) {
    struct HotCase {
        int initial_tag;
        KeyCode key;
        int result;
    };
    // Items: 0 "Alpha" A, 1 "Bravo" B (action), 2 "Apple" A, 3 "Bee" B (action), 4 "Cat" C.
    const HotCase cases[] = {
        {0, 'a', 2},  // the next A after the bar, not the bar's own
        {2, 'a', 0},  // past the last item round to the first
        {4, 'c', 4},  // the bar's own item comes last
        {4, 'A', 0},
    };
    for (const HotCase& c : cases) {
        SCOPED_TRACE(testing::Message() << c.initial_tag << " " << char(c.key));
        define({{"Alpha", 'A'}, {"Bravo", 'B'}, {"Apple", 'A'}, {"Bee", 'B'}, {"Cat", 'C'}},
               c.initial_tag);
        fm.console.type({c.key});
        EXPECT_EQ(menu_run(kit), c.result);
    }
    // B from Alpha runs Bravo's action, the next B then Bee's.
    ran.clear();
    define({{"Alpha", 'A'}, {"Bravo", 'B'}, {"Apple", 'A'}, {"Bee", 'B'}, {"Cat", 'C'}});
    // Each b moves the bar to the item it runs, and the next search starts after that one: from 0
    // to 1, from 1 to 3, and from 3 past the end to 1 again. Items with an action do not end the
    // menu, so Esc is needed.
    fm.console.type({'b', 'b', 'b', keys::Esc});
    EXPECT_EQ(menu_run(kit), std::nullopt);
    EXPECT_EQ(ran, (std::vector<int>{1, 3, 1}));
}

TEST_F(KitMenuTest, EscIsIgnoredWhileEscapeIsSwitchedOff) {
    define_main();
    kit.escape_enabled = false;
    // Esc is read and dropped, and the keys after it work as usual. The result 5 comes from End
    // and Enter; an Esc that counted would have given no value.
    fm.console.type({keys::Esc, keys::End, keys::Enter});
    EXPECT_EQ(menu_run(kit), 5);
}

TEST_F(KitMenuTest, NotSelectableItemsAreSkippedAndTheBarStartsOnTheFirstSelectable) {
    define({{"One", 'O'}, {"Two", 'T'}, {"Three", 'H'}}, 0, true, {true, false, true});
    std::vector<Cell> seen;
    fm.console.on_take = [&](KeyCode) {
        if (seen.empty())
            seen = snapshot();
    };
    // Neither key does anything: 'o' is the hot key of an item that cannot be chosen, and Down
    // finds no other selectable item to go to. Esc then ends the menu without an action having
    // run.
    fm.console.type({'o', keys::Down, keys::Esc});
    EXPECT_EQ(menu_run(kit), std::nullopt);
    // An unselectable item is drawn in its own attribute throughout, so the O is not marked as a
    // hot letter. The initial tag 0 named this item, and the bar went to the next one instead.
    EXPECT_EQ(seen[8 * 80 + 4], (Cell{'O', 0x37}));
    EXPECT_EQ(seen[9 * 80 + 4], (Cell{'T', 0x4F}));
    EXPECT_EQ(ran, (std::vector<int>{}));
    // A menu with nothing to choose is not run.
    define({{"One", 'O'}}, 0, true, {true});
    // No key is queued for this run. With no item to put the bar on, menu_run returns at once and
    // does not wait for one.
    EXPECT_EQ(menu_run(kit), std::nullopt);
    EXPECT_TRUE(kit.windows.empty());
}

TEST_F(KitMenuTest, UpAndDownNeedAVerticalMenu) {
    define({{"One", 'O'}, {"Two", 'T'}}, 0, false);
    fm.console.type({keys::Down, keys::Enter});
    // Down is ignored in a menu that is not vertical. Had the bar moved, Enter would have run the
    // action of item 1 and not ended the menu with 0.
    EXPECT_EQ(menu_run(kit), 0);
}

TEST_F(KitMenuTest, MenuEndRefusesAnInitialTagNoItemBears) {
    define({{"One", 'O'}, {"Two", 'T'}}, 7);
    // A refused menu_end drops the whole definition, not just the set-up. Hence menu_run has
    // nothing to run, and menu_item fails because no menu is being defined any more.
    EXPECT_TRUE(kit.menus.empty());
    EXPECT_EQ(menu_run(kit), std::nullopt);
    EXPECT_FALSE(menu_item(kit, {.row = 0, .text = "x", .hot = 'x', .tag = 0}));
}

TEST_F(KitMenuTest, AnActionMayRunAMenuOfItsOwnAndTheOuterMenuGoesOn) {
    // With differing cells everywhere, a piece of screen that is not restored, or is restored in
    // the wrong place, shows up in the comparison. A blank screen could hide it.
    fill_pattern();
    std::vector<Cell> during_outer;
    std::optional<int> inner_result;
    std::vector<int> tags;
    auto record_tag = [&] { tags.push_back(current_menu_tag(kit).value_or(-1)); };
    auto run_inner_menu = [&] {
        record_tag();
        during_outer = snapshot();
        menu_begin(kit, {.rows = {5, 8}, .cols = {15, 36}}, {Border::Single, Attr{0x1E}}, nullptr);
        menu_item(kit, {.row = 0, .text = "First", .hot = 'F', .tag = 20, .action = record_tag});
        menu_item(kit, {.row = 1, .text = "Second", .hot = 'S', .tag = 21});
        menu_end(kit, {.initial_tag = 20,
                       .bar_width = 20,
                       .text_attr = Attr{0x1E},
                       .hot_attr = Attr{0x1E},
                       .unselectable_attr = Attr{0x1E},
                       .bar_attr = Attr{0x70}});
        // The inner run takes its keys from the same script as the outer one. Of the six keys the
        // first opens this menu, the next three belong to it (First, Down, Second), and the last
        // two choose Exit in the outer menu.
        inner_result = menu_run(kit);
        // Once the inner menu has ended, the current tag is again that of the outer item whose
        // action is still running, so 10 is recorded a second time after the 20.
        record_tag();
        EXPECT_EQ(snapshot(), during_outer);
    };
    menu_begin(kit, {.rows = {2, 11}, .cols = {2, 29}}, {Border::Double, Attr{0x30}}, nullptr);
    menu_item(kit, {.row = 0, .text = "Colour", .hot = 'C', .tag = 10, .action = run_inner_menu});
    menu_item(kit, {.row = 1, .text = "Exit", .hot = 'E', .tag = 17});
    menu_end(kit, setup(10, 27));
    // Taken after menu_end but before menu_run. Defining a menu draws nothing, so this is also
    // what the screen must look like when the menu has gone.
    std::vector<Cell> before = snapshot();
    fm.console.type({keys::Enter, keys::Enter, keys::Down, keys::Enter, keys::Down, keys::Enter});
    EXPECT_EQ(menu_run(kit), 17);
    EXPECT_EQ(inner_result, 21);
    EXPECT_EQ(tags, (std::vector<int>{10, 20, 10}));
    EXPECT_EQ(current_menu_tag(kit), std::nullopt);
    EXPECT_EQ(snapshot(), before);
}

TEST_F(KitMenuTest, AfterAnActionThatHidesAndBringsBackTheMenuTheBarIsWhereItWas) {
    menu_begin(kit, {.rows = {7, 14}, .cols = {2, 21}}, {Border::Single, Attr{0x30}}, nullptr);
    menu_item(kit, {.row = 0, .text = "Add program", .hot = 'A', .tag = 0});
    menu_item(
        kit, {.row = 1, .text = "Page", .hot = 'P', .tag = 1, .action = [&] {
                  // The menu's window is taken away while its own action runs, and other things
                  // are drawn in its place. It has to be back before the action returns, as the
                  // menu then carries on in it.
                  std::optional<WindowHandle> hidden = hide_window(kit);
                  clear_screen(kit, Attr{7});
                  open_window(kit, {.rows = {1, 5}, .cols = {1, 36}}, {Border::Double, Attr{0x1E}});
                  close_window(kit);
                  clear_screen(kit, Attr{7});
                  unhide_window(kit, *hidden);
              }});
    menu_item(kit, {.row = 2, .text = "Quit", .hot = 'Q', .tag = 2});
    menu_end(kit, setup(0));
    int row_after = -1;
    // Esc is the first key read after the action has returned, so the bar is looked for at that
    // moment, while the menu is still on the screen. Item 1 belongs on screen row 9.
    fm.console.on_take = [&](KeyCode k) {
        if (k == keys::Esc)
            row_after = bar_row();
    };
    fm.console.type({'p', keys::Esc});
    EXPECT_EQ(menu_run(kit), std::nullopt);
    EXPECT_EQ(row_after, 9);
}

TEST_F(KitMenuTest, AnActionThatLeavesItsMenuEndsItAsEscWouldWhenItReturns) {
    fill_pattern();
    std::vector<Cell> before = snapshot();
    menu_begin(kit, {.rows = {7, 14}, .cols = {2, 21}}, {Border::Single, Attr{0x30}}, nullptr);
    menu_item(
        kit, {.row = 0, .text = "Stay", .hot = 'S', .tag = 0, .action = [&] { ran.push_back(0); }});
    menu_item(kit, {.row = 1, .text = "Leave", .hot = 'L', .tag = 1, .action = [&] {
                        // This returns to the action, which runs to its end: the 1 is recorded
                        // after the call. The menu ends when the action does, and menu_run gives
                        // no value.
                        leave_menu(kit);
                        ran.push_back(1);
                    }});
    menu_end(kit, setup(0));
    fm.console.type({'s', 'l', 'x'});
    EXPECT_EQ(menu_run(kit), std::nullopt);
    EXPECT_EQ(ran, (std::vector<int>{0, 1}));
    // Nothing was queued for it, and the key typed after it stays typed.
    EXPECT_TRUE(kit.pushed_keys.empty());
    EXPECT_EQ(fm.console.script.size(), 1u);
    EXPECT_TRUE(kit.menus.empty());
    EXPECT_EQ(snapshot(), before);
    leave_menu(kit);  // no action runs: nothing happens
}

TEST_F(KitMenuTest, GlobalKeysRunTheirActionFromAnyKeyRead) {
    menu_begin(kit, {.rows = {7, 14}, .cols = {2, 21}}, {Border::Single, Attr{0x30}}, nullptr);
    menu_item(kit, {.row = 0, .text = "One", .hot = 'O', .tag = 0});
    menu_item(kit, {.row = 1,
                    .text = "Help",
                    .hot = 'H',
                    .tag = 1,
                    .action = [&] { ran.push_back(1); },
                    .global_key = keys::F1});
    menu_end(kit, setup(0));
    // F1 runs Help's action while the bar stays on One, so Enter gives 0. If the bar had gone to
    // Help, Enter would have run the action a second time and the menu would not have ended.
    fm.console.type({keys::F1, keys::Enter});
    EXPECT_EQ(menu_run(kit), 0);
    EXPECT_EQ(ran, (std::vector<int>{1}));
}

TEST_F(KitMenuTest, MonochromeBarIsTheReverseOfTheMappedTextAttribute) {
    // Starts the kit again from nothing, so it must come before the menu is defined.
    start(kMonoVideoMode);
    define_main();
    std::vector<Cell> seen;
    fm.console.on_take = [&](KeyCode) {
        if (seen.empty())
            seen = snapshot();
    };
    fm.console.type({keys::Esc});
    menu_run(kit);
    // The text attribute 30h is shown as 70h here, and the bar is its reverse, 07h; the bar
    // attribute 4Fh from the set-up is not used. Hot letters take the same 70h as the rest of the
    // text, so they do not stand out.
    EXPECT_EQ(seen[8 * 80 + 4], (Cell{'A', 0x07}));
    EXPECT_EQ(seen[9 * 80 + 4], (Cell{'D', 0x70}));
    EXPECT_EQ(seen[9 * 80 + 5], (Cell{'e', 0x70}));
}

TEST_F(KitMenuTest, PushedKeysAreReadBeforeTheKeyboard) {
    define_main();
    push_key(kit, keys::Down);
    push_key(kit, keys::Down);
    fm.console.type({keys::Enter});
    // The two pushed keys bring the bar to item 2 before Enter is taken from the keyboard. Had the
    // keyboard been read first, the result would have been 0.
    EXPECT_EQ(menu_run(kit), 2);
}

}  // namespace
