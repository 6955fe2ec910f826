// The "add menu Page" dialog: the page limit, Insert and Append, the
// position prompt, and Save or Exit in the entry form of the new page.
#include <algorithm>

#include "common/menu_list_load.h"
#include "maint/dialogs.h"
#include "maint/kit/prompt.h"
#include "maint/kit/window.h"
#include "tests/unit/kestravo_fixture.h"

namespace {

class KestravoAddPageTest : public KestravoTest {
  protected:
    // Loads the file of pages with the counts and stands a window in for the
    // main menu, as when the menu runs the dialog.
    void load(std::vector<int> counts) {
        write_file(counts);
        load_menu_list(fm.machine, k.video, k.list, LoadMode::Maintenance);
        start_screen();
        open_window(k.kit, {.rows = {7, 14}, .cols = {2, 21}}, {Border::Single, Attr{0x30}});
        menu_screen = snapshot();
        writes_before = fm.files.writes;
    }
    std::string name(const MenuList& list, int page, int slot) {
        std::string s = list.entries[page][slot].name;
        return s.substr(0, s.find_last_not_of(' ') + 1);
    }
    std::vector<Cell> menu_screen;
    int writes_before = 0;
};

TEST_F(KestravoAddPageTest, AtThreePagesOnlyTheLimitMessageIsShown) {
    load({1, 2, 1});
    std::vector<std::string> seen;
    fm.console.on_take = [&](KeyCode) {
        seen = {text(9, 3, 30), text(10, 3, 33), text(12, 6, 27)};
    };
    type_later({keys::Space});
    add_page(k);
    EXPECT_EQ(seen[0], "There are three menus already.");
    EXPECT_EQ(seen[1], "To get more pages order Vantrelo.");
    EXPECT_EQ(seen[2], " Press any key to continue ");
    EXPECT_EQ(snapshot(), menu_screen);  // the menu was never hidden
    EXPECT_EQ(k.list.page_count, 3);
    EXPECT_EQ(fm.files.writes, writes_before);
}

struct AddPageCase {
    const char* name;
    std::vector<int> pages;
    std::vector<KeyCode> keys;
    std::vector<std::string> first_names;  // the first entry of each page afterwards
    bool written;
};

TEST_F(KestravoAddPageTest, InsertAndAppend) {
    const KeyCode CE = keys::CtrlEnter;
    const AddPageCase cases[] = {
        {"Append, Save", {1, 2}, {'a', 'N', CE, 'S'}, {"Page1Entry1", "Page2Entry1", "N"}, true},
        {"Enter means Append", {1}, {keys::Enter, 'N', CE, 'S'}, {"Page1Entry1", "N"}, true},
        {"Insert at 1, Save",
         {1, 2},
         {'i', '1', keys::Enter, 'N', CE, 'S'},
         {"N", "Page1Entry1", "Page2Entry1"},
         true},
        {"Insert at 2 with a blank after the digit",
         {1, 2},
         {'I', '2', ' ', keys::Enter, 'N', CE, 'S'},
         {"Page1Entry1", "N", "Page2Entry1"},
         true},
        {"Insert at 2, Exit",
         {1, 2},
         {'i', '2', keys::Enter, 'N', CE, 'E'},
         {"Page1Entry1", "Page2Entry1"},
         false},
        {"Append, Exit", {1}, {'a', CE, 'E'}, {"Page1Entry1"}, false},
        {"a position out of range is asked again",
         {1, 2},
         {'i', '9', keys::Enter, keys::Enter, '0', keys::Enter, '1', keys::Enter, 'N', CE, 'S'},
         {"N", "Page1Entry1", "Page2Entry1"},
         true},
        {"Esc at the position prompt goes back to the choice",
         {1},
         {'i', keys::Esc, 'a', 'N', CE, 'S'},
         {"Page1Entry1", "N"},
         true},
        {"Esc at the choice changes nothing",
         {1, 2},
         {keys::Esc},
         {"Page1Entry1", "Page2Entry1"},
         false},
    };
    for (const AddPageCase& c : cases) {
        SCOPED_TRACE(c.name);
        fm.files.files.clear();
        k.list = MenuList{};
        k.kit.windows.clear();
        load(c.pages);
        for (KeyCode key : c.keys)
            fm.console.type({key});
        add_page(k);
        EXPECT_TRUE(fm.console.script.empty());
        EXPECT_EQ(snapshot(), menu_screen);  // the screen cleared and the menu back
        const MenuList& list = k.list;
        ASSERT_EQ(list.page_count, static_cast<int>(c.first_names.size()));
        for (size_t p = 0; p < c.first_names.size(); ++p)
            EXPECT_EQ(name(list, static_cast<int>(p), 0), c.first_names[p]) << p;
        EXPECT_EQ(fm.files.writes, writes_before + (c.written ? 1 : 0));
        if (c.written) {
            MenuList saved = read_file();
            EXPECT_EQ(saved.page_count, list.page_count);
            // The new page, whose one entry is named N.
            auto new_page = std::find(c.first_names.begin(), c.first_names.end(), "N");
            ASSERT_NE(new_page, c.first_names.end());
            EXPECT_EQ(saved.entry_count[new_page - c.first_names.begin()], 1);
        }
        // Written or not, the file holds the pages in use byte for byte.
        EXPECT_EQ(file(), encode_menu_list(list));
    }
}

TEST_F(KestravoAddPageTest, InsertingMovesThePagesWithAllTheirEntries) {
    load({1, 5});
    fm.console.type({'i', '1', keys::Enter, 'N', keys::CtrlEnter, 'S'});
    add_page(k);
    EXPECT_EQ(k.list.page_count, 3);
    EXPECT_EQ(k.list.entry_count[0], 1);
    EXPECT_EQ(k.list.entry_count[1], 1);
    EXPECT_EQ(k.list.entry_count[2], 5);
    for (int e = 0; e < 5; ++e)
        EXPECT_EQ(name(k.list, 2, e), "Page2Entry" + std::to_string(e + 1));
    EXPECT_EQ(file().size(), 16u + (2 + 265) + (2 + 265) + (2 + 5 * 265));
}

TEST_F(KestravoAddPageTest, WithNoPagesInsertTakesNoNumber) {
    load({});
    fm.console.type({'i', '1', keys::Enter, '0', keys::Enter, keys::Esc, keys::Esc});
    add_page(k);
    EXPECT_EQ(k.list.page_count, 0);
    EXPECT_TRUE(fm.console.script.empty());
}

TEST_F(KestravoAddPageTest, ThePromptsOnTheScreen) {
    load({1, 1});
    std::vector<std::vector<Cell>> screens;
    std::vector<std::pair<int, int>> cursors;
    fm.console.on_take = [&](KeyCode) {
        screens.push_back(snapshot());
        cursors.emplace_back(display().cursor_row, display().cursor_col);
    };
    fm.console.type({'i', '2', keys::Enter, keys::CtrlEnter, 'E'});
    add_page(k);
    ASSERT_EQ(screens.size(), 5u);
    auto seen = [&](size_t i, int row, int col, int len) {
        std::string s;
        for (int c = col; c < col + len; ++c)
            s.push_back(static_cast<char>(screens[i][row * 80 + c].ch));
        return s;
    };
    // The choice on a cleared screen, the main menu hidden.
    EXPECT_EQ(seen(0, 3, 3, 32), "[I]nsert or [A]ppend new page? A");
    EXPECT_EQ(screens[0][3 * 80 + 3].attr, 0x1E);
    EXPECT_EQ(screens[0][1 * 80 + 36].ch, 0xBB);
    EXPECT_EQ(cursors[0], (std::pair<int, int>{3, 34}));
    EXPECT_EQ(seen(0, 8, 2, 20), std::string(20, ' '));
    // The position prompt, its " 0" where the number is typed.
    EXPECT_EQ(seen(1, 3, 3, 34), "Insert program at which number?  0");
    EXPECT_EQ(screens[1][1 * 80 + 38].ch, 0xBB);
    EXPECT_EQ(cursors[1], (std::pair<int, int>{3, 35}));
    // The entry form of the new page.
    EXPECT_EQ(seen(3, 9, 0, 39), "Enter name to be displayed on Parvelin:");
}

TEST_F(KestravoAddPageTest, TheChoiceTakesAKeyQueuedBeforeTheDialog) {
    // The first start without a file queues the answer for this question.
    load({1});
    push_key(k.kit, 'I');
    fm.console.type({'1', keys::Enter, 'N', keys::CtrlEnter, 'S'});
    add_page(k);
    EXPECT_TRUE(fm.console.script.empty());
    ASSERT_EQ(k.list.page_count, 2);
    EXPECT_EQ(name(k.list, 0, 0), "N");
    EXPECT_EQ(name(k.list, 1, 0), "Page1Entry1");
}

}  // namespace
