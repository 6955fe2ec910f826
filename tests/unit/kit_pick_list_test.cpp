// The kit's pick list: layout, the key table, the first-letter search,
// refusal when too narrow, and the monochrome bar.
#include "maint/kit/pick_list.h"
#include "tests/unit/kit_fixture.h"

namespace {

// Each test queues keys on the console, runs pick_list on a two-item question and checks the index
// it returns and the screen. The keys must be queued before the call, because the list reads them
// until Enter or Esc ends it. The screen is restored by the time the call returns, so tests of the
// drawn list copy it from inside the on_take callback.
class KitPickListTest : public KitTest {
  protected:
    // The save question of the colour editor, the bar starting on `initial`.
    static PickList save_question(int initial = 0, Span cols = {15, 36}) {
        // Border rows 5 and 8 leave rows 6 and 7, one for each text. Columns 15 to 36 leave 20
        // inside, exactly the length of " Don't save changes ".
        return {.area = {.rows = {5, 8}, .cols = cols},
                .style = {Border::Single, Attr{0x1E}},
                .bar_attr = Attr{0x70},
                .texts = {" Save changes ", " Don't save changes "},
                .initial = initial};
    }
    std::optional<int> pick(int initial = 0, int ecol = 36) {
        return pick_list(kit, save_question(initial, {15, ecol}));
    }
};

struct PickCase {
    const char* name;
    std::vector<KeyCode> keys;
    int initial;
    std::optional<int> result;
};

TEST_F(KitPickListTest, KeysMoveTheBarAndEnterChooses) {
    // Right, Left, Right goes 0, 1, 0, 1. An initial index of 5 or -1 starts on item 0, not on the
    // nearest valid one.
    const PickCase cases[] = {
        {"Enter", {keys::Enter}, 0, 0},
        {"Down", {keys::Down, keys::Enter}, 0, 1},
        {"nothing past the last", {keys::Down, keys::Down, keys::Enter}, 0, 1},
        {"nothing before the first", {keys::Up, keys::Enter}, 0, 0},
        {"Right and Left", {keys::Right, keys::Left, keys::Right, keys::Enter}, 0, 1},
        {"End and Home", {keys::End, keys::Enter}, 0, 1},
        {"Home", {keys::End, keys::Home, keys::Enter}, 0, 0},
        {"S and D do not move: the texts begin with a blank", {'S', 'd', 'D', keys::Enter}, 0, 0},
        {"the space bar moves to the other item", {keys::Space, keys::Enter}, 0, 1},
        {"the space bar searches round to the first",
         {keys::Space, keys::Space, keys::Enter},
         0,
         0},
        {"function keys ignored", {keys::F1, keys::PgDn, keys::Enter}, 0, 0},
        {"Esc", {keys::Down, keys::Esc}, 0, std::nullopt},
        {"initial index", {keys::Enter}, 1, 1},
        {"initial index beyond the last", {keys::Enter}, 5, 0},
        {"initial index below 0", {keys::Enter}, -1, 0},
    };
    for (const PickCase& c : cases) {
        SCOPED_TRACE(c.name);
        fill_pattern();
        std::vector<Cell> before = snapshot();
        for (KeyCode k : c.keys)
            fm.console.type({k});
        EXPECT_EQ(pick(c.initial), c.result);
        // An empty script shows that ignored keys were read too, and that no key is left over for
        // the next case.
        EXPECT_TRUE(fm.console.script.empty());
        EXPECT_EQ(snapshot(), before);
    }
}

TEST_F(KitPickListTest, EscIsIgnoredWhileSwitchedOff) {
    kit.escape_enabled = false;
    fm.console.type({keys::Esc, keys::Down, keys::Enter});
    EXPECT_EQ(pick(), 1);
}

TEST_F(KitPickListTest, TextsStandOneUnderTheOtherOnBarsAsWideAsTheLongest) {
    clear_screen(kit, Attr{7});
    std::vector<Cell> seen;
    // The callback runs for each key taken and overwrites `seen`, so the copy from the last key
    // remains.
    fm.console.on_take = [&](KeyCode) { seen = snapshot(); };
    fm.console.type({keys::Down, keys::Enter});
    pick();
    // `seen` is the screen as the Enter was read: the bar on the second item.
    auto at = [&](int row, int col) { return seen[row * 80 + col]; };
    EXPECT_EQ(at(5, 15), (Cell{0xDA, 0x1E}));
    EXPECT_EQ(at(8, 36), (Cell{0xD9, 0x1E}));
    std::string first, second;
    // " Save changes " has 14 characters, so six blanks fill its row up to the 20 inside columns.
    for (int col = 16; col <= 35; ++col) {
        first.push_back(static_cast<char>(at(6, col).ch));
        second.push_back(static_cast<char>(at(7, col).ch));
        EXPECT_EQ(at(6, col).attr, 0x1E);
        EXPECT_EQ(at(7, col).attr, 0x70);
    }
    EXPECT_EQ(first, " Save changes       ");
    EXPECT_EQ(second, " Don't save changes ");
}

TEST_F(KitPickListTest, AWindowNarrowerThanTheLongestTextIsRefusedWithNothingDrawn) {
    fill_pattern();
    std::vector<Cell> before = snapshot();
    fm.console.type({keys::Enter});
    // Columns 15 to 35 leave 19 inside, one too few for the longest text.
    EXPECT_EQ(pick(0, 35), std::nullopt);
    EXPECT_EQ(snapshot(), before);
    // The Enter is still queued: the refusal comes before any key is read.
    EXPECT_EQ(fm.console.script.size(), 1u);
    // A window that cannot be opened gives none too.
    EXPECT_EQ(pick_list(kit, save_question(0, {60, 85})), std::nullopt);
}

TEST_F(KitPickListTest, MonochromeBarIsTheReverseOfTheTextAttribute) {
    start(kMonoVideoMode);
    std::vector<Cell> seen;
    fm.console.on_take = [&](KeyCode) { seen = snapshot(); };
    fm.console.type({keys::Enter});
    pick();
    // In this mode 0x1E is shown as 0x0F, whose reverse is 0x78; the bar does not take the 0x70 of
    // the style. Column 17 is used because each text begins with a blank in column 16.
    EXPECT_EQ(seen[6 * 80 + 17], (Cell{'S', 0x78}));
    EXPECT_EQ(seen[7 * 80 + 17], (Cell{'D', 0x0F}));
}

}  // namespace
