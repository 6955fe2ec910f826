// The colour editor: the preview painted from the colour words, the palette
// rows, choosing a colour with its confirmation, bad input at "Which color?",
// and the save question with its three ways out.
#include <array>

#include "common/menu_list_load.h"
#include "maint/colour_editor.h"
#include "maint/dialogs.h"
#include "maint/kit/window.h"
#include "tests/unit/kestravo_fixture.h"

namespace {

using Words = std::array<int16_t, 7>;

// Both sets follow the order of from_words: screen background, item, selected foreground, selected
// background, title, time and date, page. The word indexes in the tests' tables count in this
// order from 0.
const Words kDefaults{0, 7, 15, 0, 15, 15, 15};
// Seven different values, so that two words taken for one another give a wrong attribute in the
// preview; kDefaults, with 15 in four places, would hide that.
const Words kBright{1, 14, 15, 4, 11, 10, 12};

// The words as the program holds them.
ColourWords to_words(const Words& w) {
    // Filled by position here but read by name in from_words, so the round trip holds only while
    // ColourWords takes its words in this same order.
    return ColourWords{w[0], w[1], w[2], w[3], w[4], w[5], w[6]};
}

// The words in their order, for comparing.
Words from_words(const ColourWords& c) {
    return {c.screen_background,   c.item_foreground,  c.selected_foreground,
            c.selected_background, c.title_foreground, c.time_date_foreground,
            c.page_foreground};
}

// The tests script keys, let the editor run to its end and then look at the screens kept on the
// way. A kept screen shows the state before its own key takes effect, so the result of key i is
// looked for at i + 1, and that of the last key with snapshot().
class ColourEditorTest : public KestravoTest {
  protected:
    // Loads a file of pages with the counts and the colours, sets the screen
    // up as at start and stands a window in for the main menu.
    void load(const Words& colours, std::vector<int> counts = {5}, bool mono = false) {
        // The file is written with its pages first, then read back, given the colours and encoded
        // again, so that the list gets the colours through the same load as the program's.
        write_file(counts);
        MenuList list = read_file();
        list.colours = to_words(colours);
        file() = encode_menu_list(list);
        display().video_mode = mono ? kMonoVideoMode : kColourVideoMode;
        load_menu_list(fm.machine, k.video, k.list, LoadMode::Maintenance);
        start_screen();
        // Some tests load once per case on the same fixture; the windows of the case before must
        // go first, or they would still count as open under the new one.
        k.kit.windows.clear();
        k.kit.hidden.clear();
        open_window(k.kit, {.rows = {7, 14}, .cols = {2, 21}}, {Border::Single, Attr{0x30}});
        menu_screen = snapshot();
        // Counted after the set-up, so that a test sees only the writes the editor itself makes.
        writes_before = fm.files.writes;
    }
    // Runs the editor on the keys, keeping the screen as each key is read.
    void run_editor(std::initializer_list<KeyCode> keys) {
        // Index 0 must be the first key of this run, also when a test runs the editor several
        // times.
        seen.clear();
        fm.console.on_take = [this](KeyCode) { seen.push_back(snapshot()); };
        for (KeyCode key : keys)
            fm.console.type({key});
        edit_colours(k);
        // A key left over means that the editor ended, or stopped asking, earlier than the script
        // expects.
        EXPECT_TRUE(fm.console.script.empty());
    }
    // The cell as the screen showed it when key i (from 0) was read.
    Cell at(size_t i, int row, int col) { return seen.at(i)[row * kScreenCols + col]; }
    // The characters from (row, col) when key i was read.
    std::string text_at(size_t i, int row, int col, int len) {
        std::string s;
        for (int c = col; c < col + len; ++c)
            s.push_back(static_cast<char>(at(i, row, c).ch));
        return s;
    }
    // The attribute of the preview's program line 2 (row 5) when key i was read.
    uint8_t item_attr(size_t i) { return at(i, 5, 57).attr; }
    // The attribute of the preview's title when key i was read.
    uint8_t title_attr(size_t i) { return at(i, 0, 62).attr; }
    // True when rows 21 to 24 were blank black on black when key i was read.
    bool palette_erased(size_t i) {
        // Column 79 is left out because the widest palette ends at column 78 and erasing leaves
        // the last column as it was.
        for (int row = 21; row <= 24; ++row)
            for (int col = 0; col <= 78; ++col)
                if (at(i, row, col) != (Cell{0xDB, 0x00}))
                    return false;
        return true;
    }

    std::vector<Cell> menu_screen;
    int writes_before = 0;
    // One whole screen per key taken, in the order of the keys, each stored row after row.
    std::vector<std::vector<Cell>> seen;
};

struct PreviewCase {
    const char* name;
    Words words;
    // The fill is the low byte of the background word. The others are background times 16 plus
    // foreground, cut to a byte: with kBright the item is 1 * 16 + 14 = 0x1E and the selected
    // line, on its own background, 4 * 16 + 15 = 0x4F.
    uint8_t fill, time_date, title, page, item, selected;
};

TEST_F(ColourEditorTest, PreviewPaintsTheShellScreenFromTheWorkingColours) {
    // In the last case the background 0x12 times 16 is 0x120, which leaves 0x20; the time's -2 is
    // the low byte 0xFE, and 0x20 + 0xFE wraps to 0x1E. The selected line has 0xF0 from 0xFF and
    // 0x05 from 0x105, together 0xF5.
    const PreviewCase cases[] = {
        {"defaults", kDefaults, 0x00, 0x0F, 0x0F, 0x0F, 0x07, 0x0F},
        {"bright", kBright, 0x01, 0x1A, 0x1B, 0x1C, 0x1E, 0x4F},
        // Out of range words: low bytes only, sums wrapping at 256.
        {"out of range",
         {0x12, 0x1F, 0x105, 0xFF, 3, -2, 0x0A},
         0x12,
         0x1E,
         0x23,
         0x2A,
         0x3F,
         0xF5},
    };
    for (const PreviewCase& c : cases) {
        SCOPED_TRACE(c.name);
        // The list keeps the default colours while the editor gets the case's words, so a preview
        // painted from the list instead of the working copy fails.
        load(kDefaults, {3});
        // Changing letters in an attribute no case expects: a cell painted outside the preview
        // shows, and so does one inside that the preview forgot to fill.
        for (int i = 0; i < kScreenCells; ++i)
            display().cells[i] = Cell{static_cast<uint8_t>('a' + i % 26), 0x5A};
        std::vector<Cell> before = snapshot();
        ColourEditor e{k, to_words(c.words)};
        draw_colour_preview(e);

        // Nothing outside rows 0-14, columns 45-79 is touched.
        for (int row = 0; row < kScreenRows; ++row)
            for (int col = 0; col < kScreenCols; ++col)
                if (row > 14 || col < 45) {
                    // ASSERT rather than EXPECT, so a preview that spills over is reported once
                    // and not for hundreds of cells.
                    ASSERT_EQ(display_cell(display(), row, col), before[row * 80 + col])
                        << row << "," << col;
                }
        struct Expect {
            int row, col;
            const char* text;
            uint8_t attr;
        };
        // Entries stand two rows apart from row 3. The marked one starts three columns further
        // left for its arrow and runs from column 50 to 67, so columns 49 and 68 beside it must
        // show the fill.
        const Expect expected[] = {
            {0, 45, "January\xDB 5, 1990", c.time_date},  // the cell between stays filled
            {0, 62, "Parvelin", c.title},
            {0, 72, " 9:07:03", c.time_date},
            {2, 71, "PAGE:  1", c.page},
            {14, 53, "Orbanet", c.title},
            {3, 50, "=>  1. Page1Entry1", c.selected},
            {5, 53, " 2. Page1Entry2", c.item},
            {7, 53, " 3. Page1Entry3", c.item},
        };
        for (const Expect& x : expected) {
            int len = static_cast<int>(std::string(x.text).size());
            EXPECT_EQ(text(x.row, x.col, len), x.text) << x.row;
            for (int col = x.col; col < x.col + len; ++col)
                if (!(x.row == 0 && col == 52)) {
                    EXPECT_EQ(attr(x.row, col), x.attr) << x.row << "," << col;
                }
        }
        // "January" takes columns 45 to 51 and the day starts at 53. Nothing is painted on 52
        // between them, so it has the fill's attribute and the loop above passes over it.
        EXPECT_EQ(display_cell(display(), 0, 52), (Cell{0xDB, c.fill}));
        // Page 1 has three entries: rows 9 and 11 and the rest show the fill.
        for (auto [row, col] :
             {std::pair{9, 53}, {11, 60}, {1, 45}, {13, 79}, {3, 49}, {3, 68}, {5, 68}, {14, 60}})
            EXPECT_EQ(display_cell(display(), row, col), (Cell{0xDB, c.fill})) << row << "," << col;
    }
}

// The preview's clock is the shell's, on the clock the settings choose.
TEST_F(ColourEditorTest, ThePreviewsClockFollowsTheSettings) {
    load(kBright, {1});
    // An hour past noon, so that the two clocks differ: 20 is shown as 8 with a leading blank on
    // the twelve-hour clock.
    fm.clock.time = {20, 44, 19};
    ColourEditor e{k, k.list.colours};
    draw_colour_preview(e);
    EXPECT_EQ(text(0, 72, 8), " 8:44:19");
    k.settings.screen.clock = ClockHours::TwentyFour;
    // The same editor is drawn again, so the setting has to be looked up at each drawing and not
    // kept from the first.
    draw_colour_preview(e);
    EXPECT_EQ(text(0, 72, 8), "20:44:19");
}

TEST_F(ColourEditorTest, PreviewOfAnEmptyListShowsOnlyTheMarkedFirstSlot) {
    load(kBright, {});
    ColourEditor e{k, k.list.colours};
    draw_colour_preview(e);
    // The marker and number fill columns 50 to 56 and no name follows, so column 57 is fill again;
    // the second slot in row 5 is not drawn at all.
    EXPECT_EQ(text(3, 50, 7), "=>  1. ");
    EXPECT_EQ(attr(3, 56), 0x4F);
    EXPECT_EQ(display_cell(display(), 3, 57), (Cell{0xDB, 0x01}));
    EXPECT_EQ(display_cell(display(), 5, 53), (Cell{0xDB, 0x01}));
}

struct PaletteCase {
    const char* name;
    bool mono;
    int count;
    std::vector<std::pair<int, uint8_t>> bars;  // bar k and its attribute
};

TEST_F(ColourEditorTest, PaletteRowsForEachCount) {
    std::vector<std::pair<int, uint8_t>> eight, sixteen;
    // Inside this loop k is the bar's number and hides the fixture's k. Bar k simply has attribute
    // k, black included.
    for (int k = 0; k < 16; ++k) {
        if (k < 8)
            eight.push_back({k, static_cast<uint8_t>(k)});
        sixteen.push_back({k, static_cast<uint8_t>(k)});
    }
    const PaletteCase cases[] = {
        {"monochrome 2: black has no bar", true, 2, {{1, 0x07}}},
        {"monochrome 3", true, 3, {{1, 0x07}, {2, 0x0F}}},
        {"colour 8", false, 8, eight},
        {"colour 16", false, 16, sixteen},
    };
    start_screen();
    for (const PaletteCase& c : cases) {
        SCOPED_TRACE(c.name);
        // Blanks in 0x07 wipe the case before, and let a missing bar be told from a black one,
        // which would be 0xDB in 0x00.
        clear_screen(k.video, 0x07);
        if (c.mono)
            draw_mono_palette(k.video, c.count);
        else
            draw_colour_palette(k.video, c.count);
        // Bar k covers columns 5k to 5k + 3 with one column free after it; bar 15 thus ends at
        // column 78.
        std::vector<Cell> bar_row(80, Cell{' ', 0x07});
        for (auto [bar, a] : c.bars)
            for (int col = 5 * bar; col <= 5 * bar + 3; ++col)
                bar_row[col] = Cell{0xDB, a};
        std::vector<Cell> label_row(80, Cell{' ', 0x07});
        // Labels count from 1 and bars from 0, so label n stands under bar n - 1, its last digit
        // in the bar's third column: 1 is at column 2, 12 at columns 56 and 57.
        for (int n = 1; n <= c.count; ++n) {
            std::string digits = std::to_string(n);
            for (size_t d = 0; d < digits.size(); ++d)
                label_row[5 * (n - 1) + 3 - digits.size() + d] =
                    Cell{static_cast<uint8_t>(digits[d]), 0x07};
        }
        for (int row = 21; row <= 23; ++row)
            for (int col = 0; col < 80; ++col)
                EXPECT_EQ(display_cell(display(), row, col), bar_row[col]) << row << "," << col;
        for (int col = 0; col < 80; ++col)
            EXPECT_EQ(display_cell(display(), 24, col), label_row[col]) << col;
        EXPECT_EQ(text(20, 0, 80), std::string(80, ' '));
    }
    // The 16-colour case ran last, so the widest palette is up when it is erased.
    erase_palette(k.video);
    for (int row = 21; row <= 24; ++row) {
        for (int col = 0; col <= 78; ++col)
            EXPECT_EQ(display_cell(display(), row, col), (Cell{0xDB, 0x00}));
        EXPECT_EQ(display_cell(display(), row, 79), (Cell{' ', 0x07}));
    }
}

TEST_F(ColourEditorTest, ColourMenuOverThePreviewAndTheMainMenuBackAfterwards) {
    load(kBright);
    // Esc in the colour menu leaves at once, without the save question.
    run_editor({keys::Esc});
    EXPECT_EQ(text_at(0, 2, 2, 28),
              "\xC9\xCD\xCD\xCD\xCD\xCD\xCD\xCD Select one "
              "\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xBB");
    EXPECT_EQ(text_at(0, 3, 3, 26), " Screen background        ");
    EXPECT_EQ(at(0, 3, 28).attr, 0x4F);
    EXPECT_EQ(text_at(0, 10, 4, 15), "Exit color menu");
    EXPECT_EQ(at(0, 10, 4), (Cell{'E', 0x34}));
    // The highlighted letter is the key that chooses the item and need not be its first: items
    // start at column 4, this F at 18.
    EXPECT_EQ(at(0, 5, 18), (Cell{'F', 0x34})) << "F of Foreground";
    EXPECT_EQ(at(0, 0, 62).attr, 0x1B) << "the preview stands beside it";
    EXPECT_EQ(at(0, 14, 10), (Cell{' ', 0x07})) << "the main menu is hidden";
    EXPECT_EQ(snapshot(), menu_screen);
    EXPECT_EQ(fm.files.writes, writes_before);
}

TEST_F(ColourEditorTest, ChoiceChangesThePreviewAndTheConfirmationDecides) {
    // Colour screen, "Menu item foreground" (16 choices): 12 gives colour 11.
    load(kDefaults);
    // Keys 0 to 4 open the prompt, type 12 and refuse it; keys 5 to 8 type it again and press Esc
    // at the confirmation. Key 9 closes the prompt and key 10 the editor.
    run_editor(
        {'m', '1', '2', keys::Enter, 'n', '1', '2', keys::Enter, keys::Esc, keys::Esc, keys::Esc});
    EXPECT_EQ(item_attr(0), 0x07);
    // Choices count from 1 and colours from 0, so the current colour 7 is offered as 8.
    EXPECT_EQ(text_at(1, 13, 27, 15), "Which color? 8 ");
    EXPECT_EQ(at(1, 11, 43).ch, 0xBB) << "the window reaches column 43";
    // Column 10 is the start of bar 2, hence attribute 0x02.
    EXPECT_EQ(at(1, 21, 10), (Cell{0xDB, 0x02})) << "the palette is up";
    EXPECT_EQ(text_at(4, 17, 35, 25), "Do you want this color? Y");
    EXPECT_EQ(item_attr(4), 0x0B) << "the preview shows the choice at once";
    EXPECT_EQ(item_attr(5), 0x07) << "N puts the old colour back";
    EXPECT_EQ(text_at(5, 17, 35, 25), std::string(25, ' ')) << "the question is gone";
    EXPECT_EQ(text_at(5, 13, 40, 2), "12") << "what was typed stays until typed over";
    EXPECT_EQ(item_attr(8), 0x0B);
    EXPECT_EQ(item_attr(9), 0x07) << "Esc at the confirmation puts it back too";
    EXPECT_FALSE(palette_erased(9));
    EXPECT_TRUE(palette_erased(10)) << "Esc at Which color? erases the palette";
    EXPECT_EQ(at(10, 13, 40), (Cell{' ', 0x07})) << "and closes its window";
    EXPECT_EQ(at(10, 4, 3).attr, 0x4F) << "the bar stays on the item";
    EXPECT_EQ(from_words(k.list.colours), kDefaults);
    EXPECT_EQ(fm.files.writes, writes_before);
}

TEST_F(ColourEditorTest, MonochromeTwoThenNRestoresThePreview) {
    load(kDefaults, {5}, true);
    // Monochrome choices 1, 2 and 3 stand for the colours 0, 7 and 15. Key 3 refuses the 2, key 6
    // accepts the 3 by Enter, and key 7 leaves the colour menu.
    run_editor({'t', '2', keys::Enter, 'N', '3', keys::Enter, keys::Enter, keys::Esc});
    EXPECT_EQ(text_at(1, 13, 27, 14), "Which color? 3");
    EXPECT_EQ(at(1, 11, 42).ch, 0xBB);
    EXPECT_EQ(at(1, 21, 10), (Cell{0xDB, 0x0F}));
    EXPECT_EQ(title_attr(3), 0x07) << "2 is light grey";
    EXPECT_EQ(title_attr(4), 0x0F) << "N: white again";
    EXPECT_EQ(title_attr(6), 0x0F) << "3 is white";
    EXPECT_TRUE(palette_erased(7)) << "Enter takes the default Y";
    EXPECT_EQ(at(7, 13, 26), (Cell{' ', 0x07}));
}

// The scripts hold no key for an error message: if a bad answer made the editor wait for one, it
// would swallow the next key and the rest would go astray.
TEST_F(ColourEditorTest, InvalidInputIsAskedAgainSilently) {
    // Each script chooses a word, gives bad answers, then a good one and Y,
    // and leaves with Esc: only the good answer counts.
    struct BadInput {
        const char* name;
        bool mono;
        std::vector<KeyCode> keys;
        // Index into Words of the one word that may change.
        int word;
        int16_t value;
    };
    const KeyCode E = keys::Enter;
    const BadInput cases[] = {
        {"monochrome background offers only 1 and 2",
         true,
         {'s', '3', E, '0', E, E, ' ', E, '2', E, 'y'},
         0,
         7},
        {"monochrome foreground 3 is white", true, {'m', '4', E, '3', E, 'Y'}, 1, 15},
        {"colour background offers 1 to 8",
         false,
         {'b', '9', E, '0', E, ' ', E, '8', E, 'Y'},
         3,
         7},
        {"colour foreground offers 1 to 16",
         false,
         {'p', '1', '7', E, '0', '0', E, ' ', ' ', E, '1', '2', E, 'Y'},
         6,
         11},
        {"a blank before the digit", false, {'d', ' ', '5', E, 'Y'}, 5, 4},
        {"Backspace takes a digit back", false, {'d', '9', keys::Backspace, '3', E, 'Y'}, 5, 2},
        {"letters are not typed", false, {'S', 'x', '2', E, 'Y'}, 0, 1},
    };
    for (const BadInput& c : cases) {
        SCOPED_TRACE(c.name);
        load(kDefaults, {5}, c.mono);
        for (KeyCode key : c.keys)
            fm.console.type({key});
        // Saving shows what the working copy holds.
        fm.console.type({'e', keys::Enter});
        // Called directly because run_editor takes a braced list, which cannot be made from the
        // case's vector. The last two keys choose Exit and then the save question's first line.
        edit_colours(k);
        EXPECT_TRUE(fm.console.script.empty());
        Words expected = kDefaults;
        expected[static_cast<size_t>(c.word)] = c.value;
        // Compared with the file and not the list, so the value has also passed through the save.
        EXPECT_EQ(from_words(read_file().colours), expected);
    }
}

TEST_F(ColourEditorTest, CurrentChoiceShownForTheWordsValue) {
    struct Shown {
        bool mono;
        KeyCode item;
        int word;
        int16_t value;
        const char* shown;
    };
    // A foreground is shown by its low four bits plus 1: 20 gives 4 and so 5, -1 gives 15 and so
    // 16. A background has only eight choices and uses three bits: 12 gives 5, -300 also 5. In
    // monochrome a value other than 0 and 7 counts as white, choice 3.
    const Shown cases[] = {
        {true, 'm', 1, 7, "2 "},     {true, 'm', 1, 15, "3 "},  {true, 'm', 1, 4, "3 "},
        {true, 'm', 1, 0, "1 "},     {true, 's', 0, 7, "2 "},   {false, 'm', 1, 7, "8 "},
        {false, 'm', 1, 12, "13"},   {false, 'm', 1, 20, "5 "}, {false, 'm', 1, -1, "16"},
        {false, 's', 0, 3, "4 "},    {false, 'b', 3, 12, "5 "}, {false, 's', 0, 9, "2 "},
        {false, 's', 0, -300, "5 "},
    };
    for (const Shown& c : cases) {
        SCOPED_TRACE(std::string(c.mono ? "mono " : "colour ") + std::to_string(c.value));
        Words w = kDefaults;
        w[static_cast<size_t>(c.word)] = c.value;
        load(w, {5}, c.mono);
        run_editor({c.item, keys::Esc, keys::Esc});
        // The prompt starts at column 27 and is 13 characters long with its blank, so the
        // two-character number field is at 40.
        EXPECT_EQ(text_at(1, 13, 40, 2), c.shown);
    }
}

TEST_F(ColourEditorTest, SaveQuestion) {
    load(kDefaults);
    // Esc at the question: back in the colour menu, nothing saved.
    run_editor({'m', '3', keys::Enter, 'Y', 'e', keys::Esc, keys::Esc});
    // Key 5 is read with the question open and the bar on its first line; its Esc leads to screen
    // 6, the colour menu.
    EXPECT_EQ(text_at(5, 6, 16, 20), " Save changes       ");
    EXPECT_EQ(at(5, 6, 16).attr, 0x70);
    EXPECT_EQ(text_at(5, 7, 16, 20), " Don't save changes ");
    EXPECT_EQ(at(5, 7, 16).attr, 0x1E);
    EXPECT_EQ(at(5, 5, 15), (Cell{0xDA, 0x1E}));
    EXPECT_EQ(at(6, 10, 3).attr, 0x4F) << "the colour menu goes on, bar on Exit";
    EXPECT_EQ(item_attr(6), 0x02) << "the working colour is still there";
    // An accepted colour changes only the editor's working copy; the list waits for the save.
    EXPECT_EQ(from_words(k.list.colours), kDefaults);
    EXPECT_EQ(fm.files.writes, writes_before);

    // Don't save: the editor leaves and writes nothing; the next start shows
    // the saved colours.
    run_editor({'m', '3', keys::Enter, 'Y', 'e', keys::Down, keys::Enter});
    EXPECT_EQ(snapshot(), menu_screen);
    EXPECT_EQ(from_words(k.list.colours), kDefaults);
    EXPECT_EQ(fm.files.writes, writes_before);
    // A new run starts from the list's colours, so the choice dropped above must not show.
    run_editor({keys::Esc});
    EXPECT_EQ(item_attr(0), 0x07);
    EXPECT_EQ(at(0, 3, 3).attr, 0x4F) << "the bar starts on Screen background again";

    // Save: the seven words go into the list and the file.
    run_editor({'m', '3', keys::Enter, 'Y', 'b', '5', keys::Enter, keys::Enter, 'e', keys::Enter});
    // Choice 3 gives item foreground 2 and choice 5 selected background 4; the other five words
    // stay at the defaults.
    Words expected{0, 2, 15, 4, 15, 15, 15};
    EXPECT_EQ(from_words(k.list.colours), expected);
    // One write for both changes.
    EXPECT_EQ(fm.files.writes, writes_before + 1);
    EXPECT_EQ(from_words(read_file().colours), expected);
    EXPECT_EQ(read_file().entry_count[0], 5) << "the rest of the file as it was";
    EXPECT_EQ(snapshot(), menu_screen);
}

TEST_F(ColourEditorTest, AFailingSaveShowsItsMessageAndTheEditorStillLeaves) {
    load(kDefaults);
    // Set after load, whose own writing of the file must succeed.
    fm.files.write_status_override = WriteStatus::CannotCreate;
    std::string message;
    fm.console.on_take = [&](KeyCode key) {
        // Space is pressed nowhere else in this script, so it marks the moment when the message is
        // on the screen.
        if (key == keys::Space)
            message = text(12, 32, 17);
    };
    fm.console.type({'t', '8', keys::Enter, 'Y', 'e', keys::Enter});
    type_later({keys::Space});
    edit_colours(k);
    EXPECT_TRUE(fm.console.script.empty());
    EXPECT_EQ(message, "Cannot open file.");
    // Choice 8 is colour 7. The list takes the words although the write fails, and is not set
    // back.
    EXPECT_EQ(k.list.colours.title_foreground, 7) << "the list holds the new colours";
    EXPECT_EQ(snapshot(), menu_screen);
}

}  // namespace
