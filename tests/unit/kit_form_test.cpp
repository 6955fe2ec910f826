// The kit's forms: the picture language and the conversions, the read_form
// key table, the field tests on leaving a field, define_field, read_line.
#include <cstring>

#include "maint/kit/form.h"
#include "maint/kit/picture.h"
#include "maint/kit/window.h"
#include "tests/unit/kit_fixture.h"

namespace {

// Each row parses a picture of one element and offers it single characters, so a failure points at
// one character of one element. The host_path flag matters to 'W' alone here: the same ';' is
// refused with false and accepted with true.
TEST(PictureTest, EachElementAcceptsItsCharacters) {
    struct Case {
        const char* picture;
        bool host_path;  // a path field whose text begins with '/'
        const char* accepted;
        const char* refused;
    };
    // '*' takes every character of the code page but those shown as blanks
    // (00h, FFh); in a host path 'W' takes what DOS refuses in a name too.
    const Case cases[] = {
        {"*", false, "aZ09 ~!\\/;\"\x01\x14\x15\x1F\x7F\x80\x82\xFE", "\xFF"},
        {"W", false, "aZ09\\:.*?_-~!@#$%^&()' \x80\x82", ";,=+<>|/[]\"\x7F\x1F\x15"},
        {"W", true, "aZ09\\:.*?_-~!@#$%^&()' \x80\x82;,=+<>|/[]\"", "\x7F\x1F\x15"},
        {"%", false, "0123456789 ", "a.-+x\x82"},
        {"<DP>", false, "DP", "dpX \x01"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.picture) + (c.host_path ? " host" : ""));
        std::vector<PictureElement> elements;
        ASSERT_TRUE(parse_picture(c.picture, elements));
        // "<DP>" is four characters of picture but one element, since a set in angle brackets
        // describes one input position.
        ASSERT_EQ(elements.size(), 1u);
        // The NUL has a check of its own because the two loops below stop at it, so neither string
        // could carry it.
        EXPECT_FALSE(picture_accepts(elements[0], '\0', c.host_path));
        for (const char* p = c.accepted; *p; ++p)
            EXPECT_TRUE(picture_accepts(elements[0], *p, c.host_path)) << *p;
        // The refused strings hold control and high bytes, so a failure prints the number instead
        // of the character. The set's row also shows that a set is case-sensitive: 'd' and 'p' are
        // refused by "<DP>".
        for (const char* p = c.refused; *p; ++p)
            EXPECT_FALSE(picture_accepts(elements[0], *p, c.host_path)) << int(*p);
    }
    // Whether a field holds a host path depends on both its picture and its text. The elements
    // must be 'W' and the '/' must stand in the very first position: a leading blank or a drive
    // letter rules it out, and so does a picture of '*' whatever the text.
    std::vector<PictureElement> path, text;
    ASSERT_TRUE(parse_picture("WWW", path));
    ASSERT_TRUE(parse_picture("***", text));
    EXPECT_TRUE(picture_holds_host_path(path, "/a "));
    EXPECT_FALSE(picture_holds_host_path(path, " /a"));
    EXPECT_FALSE(picture_holds_host_path(path, "C:/"));
    EXPECT_FALSE(picture_holds_host_path(text, "/a "));
}

TEST(PictureTest, WidthIsTheNumberOfInputPositionsAndMalformedPicturesAreRefused) {
    std::vector<PictureElement> elements;
    // The same vector goes through both calls without being cleared. The second must give 4
    // elements, not 2 + 4 = 6, so parse_picture replaces what the vector held.
    EXPECT_TRUE(parse_picture("%%", elements));
    EXPECT_EQ(elements.size(), 2u);
    EXPECT_TRUE(parse_picture("*<DP>W%", elements));
    EXPECT_EQ(elements.size(), 4u);
    // The element keeps the characters of its set without the brackets.
    EXPECT_EQ(elements[1].allowed, "DP");
    // In order: no element at all, an empty set, a set that is never closed, an unknown letter,
    // and an unknown character after a good element. The last shows that a valid beginning does
    // not save a picture.
    for (const char* bad : {"", "<>", "<DP", "X", "*?"})
        EXPECT_FALSE(parse_picture(bad, elements)) << bad;
}

TEST(PictureTest, ConversionsAndTheNumericRightJustification) {
    EXPECT_EQ(convert_char(Conversion::Upper, 'a'), 'A');
    EXPECT_EQ(convert_char(Conversion::Upper, '\\'), '\\');
    // Upper case is ASCII's alone, whatever the locale: é (82h) and the
    // bytes of other code pages' letters stay.
    for (char c : {'\x82', '\xE9', '\xE0', '\xFE'})
        EXPECT_EQ(convert_char(Conversion::Upper, c), c) << int(c);
    EXPECT_EQ(convert_char(Conversion::None, 'a'), 'a');
    // The numeric conversion does not filter: a letter comes back unchanged, and keeping it out is
    // the task of the '%' element.
    EXPECT_EQ(convert_char(Conversion::Numeric, 'a'), 'a');
    // The digits are gathered and set against the right edge at the given width. Blanks between
    // digits go, so "1 2 " becomes "  12", and leading zeros become blanks, so "007 " becomes "
    // 7". One digit always remains: all blanks give "   0" and "00" gives " 0".
    EXPECT_EQ(right_justify_number("12  ", 4), "  12");
    EXPECT_EQ(right_justify_number("1 2 ", 4), "  12");
    EXPECT_EQ(right_justify_number("007 ", 4), "   7");
    EXPECT_EQ(right_justify_number("    ", 4), "   0");
    EXPECT_EQ(right_justify_number("00", 2), " 0");
}

// A form of three fields on a window without border at rows 8 to 18:
// f1 "*" x10 at row 0, f2 "W" x10 upper case at row 2, f3 "%" x4 numeric at
// row 4.
class KitFormTest : public KitTest {
  protected:
    // The texts go into the buffers before define_field, which pads them in place, and the window
    // and form_begin come before any field. The table test calls this again for each of its cases,
    // so it has to set all three buffers.
    void SetUp() override {
        std::strcpy(f1, "abc def");
        std::strcpy(f2, "x");
        f3[0] = '\0';
        open_window(kit, {.rows = {8, 18}, .cols = {0, 79}}, {Border::None, Attr{0x1E}});
        form_begin(kit, Attr{0x1E}, Attr{0x70});
        define_field(kit, 0, 0, f1, "**********", Conversion::None, nullptr);
        define_field(kit, 2, 0, f2, "WWWWWWWWWW", Conversion::Upper, nullptr);
        define_field(kit, 4, 5, f3, "%%%%", Conversion::Numeric, nullptr);
    }
    // Runs the form on the keys: true when it was completed.
    bool run(std::vector<KeyCode> keys) {
        // All keys are queued before read_form starts, since it takes them from the console's
        // script while it runs. A list must therefore end in a key that ends the form, such as
        // Ctrl-Enter or an enabled Esc.
        for (KeyCode k : keys)
            fm.console.type({k});
        return read_form(kit);
    }
    void define_two(const char* f2_text, FieldCheck check);
    // Each buffer is one byte longer than its picture: 10 positions and the NUL for f1 and f2, 4
    // and the NUL for f3. The padded text fills all of it.
    char f1[11], f2[11], f3[5];
    // Filled only after define_two has set the console hook. The hook runs before the key acts, so
    // entry 2 is where the first two keys have left the cursor.
    std::vector<std::pair<int, int>> cursor;  // screen cursor as each key was taken
};

// The three texts are what the buffers must hold afterwards, at the full width of their fields
// with the padding blanks.
struct FormCase {
    const char* name;
    std::vector<KeyCode> keys;
    const char* f1;
    const char* f2;
    const char* f3;
    // The result expected of read_form: true when the form was completed, false when Esc abandoned
    // it.
    bool completed;
};

using K = KeyCode;
// Completes the form from whichever field the cursor is in, so a case can end without walking to
// the last field.
constexpr K CE = keys::CtrlEnter;

TEST_F(KitFormTest, DefineFieldPadsTheBuffersAndDrawsTheFields) {
    EXPECT_STREQ(f1, "abc def   ");
    EXPECT_STREQ(f2, "x         ");
    // The numeric field is only padded here. Its "   0" appears when the form completes, not when
    // the field is defined.
    EXPECT_STREQ(f3, "    ");
    EXPECT_EQ(text(8, 0, 10), "abc def   ");
    // No field is active before read_form runs, so even the first one has the normal attribute.
    EXPECT_EQ(attr(8, 0), 0x1E);
    // Window row 2 is screen row 10. The 'x' stays lower case although the field converts to upper
    // case: the conversion is applied to typed characters, not to the text a field starts with.
    EXPECT_EQ(text(10, 0, 1), "x");
}

// f3 ends as "   0" in completed cases that never enter it, because completion justifies a blank
// numeric field too. Esc leaves it blank. In the case of '.', 1 2 3 and Left put the cursor on the
// 3; '.' keeps the "12" before it and makes "  12"; the 9 then replaces the 2 in the last
// position, giving "  19".
TEST_F(KitFormTest, TheKeysOfTheForm) {
    const FormCase cases[] = {
        {"overwrite", {'X', CE}, "Xbc def   ", "x         ", "   0", true},
        {"insert", {keys::Ins, 'X', CE}, "Xabc def  ", "x         ", "   0", true},
        {"Del", {keys::Del, CE}, "bc def    ", "x         ", "   0", true},
        {"End after the text", {keys::End, '!', CE}, "abc def!  ", "x         ", "   0", true},
        {"End twice: last position",
         {keys::End, keys::End, '!', CE},
         "abc def  !",
         "x         ",
         "   0",
         true},
        {"Left, Right, Home",
         {keys::Right, keys::Right, keys::Left, 'Z', keys::Home, 'Y', CE},
         "YZc def   ",
         "x         ",
         "   0",
         true},
        {"Left at the start stays",
         {keys::Left, 'Z', CE},
         "Zbc def   ",
         "x         ",
         "   0",
         true},
        {"Backspace overwrites with a blank",
         {keys::Right, keys::Right, keys::Backspace, CE},
         "a c def   ",
         "x         ",
         "   0",
         true},
        {"Backspace in insert mode closes up",
         {keys::Ins, keys::Right, keys::Right, keys::Backspace, CE},
         "ac def    ",
         "x         ",
         "   0",
         true},
        {"Backspace at the start of the first field",
         {keys::Backspace, 'Z', CE},
         "Zbc def   ",
         "x         ",
         "   0",
         true},
        {"Backspace goes on at the end of the previous field",
         {keys::Tab, keys::Backspace, keys::Backspace, '!', CE},
         "abc d!    ",
         "x         ",
         "   0",
         true},
        {"Ctrl-Right", {keys::CtrlRight, 'Q', CE}, "abc Qef   ", "x         ", "   0", true},
        {"Ctrl-Left",
         {keys::End, keys::CtrlLeft, 'Q', CE},
         "abc Qef   ",
         "x         ",
         "   0",
         true},
        {"Ctrl-Backspace",
         {keys::End, keys::CtrlBackspace, CE},
         "abc       ",
         "x         ",
         "   0",
         true},
        {"Ctrl-T", {keys::CtrlT, CE}, "def       ", "x         ", "   0", true},
        {"Ctrl-U", {keys::Right, keys::CtrlU, CE}, "a         ", "x         ", "   0", true},
        {"Ctrl-Y", {keys::Right, keys::CtrlY, CE}, "a         ", "          ", "   0", true},
        {"Ctrl-R", {'Z', 'Z', keys::CtrlR, CE}, "abc def   ", "x         ", "   0", true},
        {"Tab and the upper-case conversion",
         {keys::Tab, 'c', ':', CE},
         "abc def   ",
         "C:        ",
         "   0",
         true},
        {"Enter to the next field",
         {keys::Enter, 'q', CE},
         "abc def   ",
         "Q         ",
         "   0",
         true},
        {"Enter in the last field completes",
         {keys::Enter, keys::Enter, '4', '2', keys::Enter},
         "abc def   ",
         "x         ",
         "  42",
         true},
        {"Shift-Tab from the first to the last",
         {keys::ShiftTab, '7', CE},
         "abc def   ",
         "x         ",
         "   7",
         true},
        {"Tab after the last to the first",
         {keys::Tab, keys::Tab, keys::Tab, 'Z', CE},
         "Zbc def   ",
         "x         ",
         "   0",
         true},
        {"Ctrl-End: last field, last position",
         {keys::CtrlEnd, '5', CE},
         "abc def   ",
         "x         ",
         "   5",
         true},
        {"Ctrl-Home",
         {keys::Tab, keys::Tab, keys::CtrlHome, 'Z', CE},
         "Zbc def   ",
         "x         ",
         "   0",
         true},
        {"Down and Up to the nearest field",
         {keys::Down, keys::Down, keys::Up, keys::Home, 'k', CE},
         "abc def   ",
         "K         ",
         "   0",
         true},
        {"Right past the end to the next field",
         {keys::End, keys::End, keys::Right, 'k', CE},
         "abc def   ",
         "K         ",
         "   0",
         true},
        {"typing past the last position to the next field",
         {'1', '2', '3', '4', '5', '6', '7', '8', '9', '0', 'k', CE},
         "1234567890",
         "K         ",
         "   0",
         true},
        {"typing in the last field stays on its last position",
         {keys::CtrlEnd, '1', '2', '3', CE},
         "abc def   ",
         "x         ",
         "   3",
         true},
        {"a refused character is ignored",
         {keys::Tab, '|', ';', 'a', CE},
         "abc def   ",
         "A         ",
         "   0",
         true},
        {"Esc puts every text back",
         {'Z', keys::Tab, 'Y', keys::Esc},
         "abc def   ",
         "x         ",
         "    ",
         false},
        {"numeric: digits right-justified on completion",
         {keys::CtrlEnd, keys::Home, '0', '0', '7', CE},
         "abc def   ",
         "x         ",
         "   7",
         true},
        {"numeric: Enter blanks from the cursor",
         {keys::CtrlEnd, keys::Home, '1', '2', '3', keys::Left, keys::Enter},
         "abc def   ",
         "x         ",
         "  12",
         true},
        {"numeric: '.' right-justifies the digits before the cursor",
         {keys::CtrlEnd, keys::Home, '1', '2', '3', keys::Left, '.', '9', CE},
         "abc def   ",
         "x         ",
         "  19",
         true},
        {"numeric: keypad '.'",
         {keys::CtrlEnd, keys::Home, '4', 0x532E, CE},
         "abc def   ",
         "x         ",
         "   4",
         true},
        // Characters typed beyond ASCII come with scan code 0 and their code page
        // byte: they are characters, even where the byte is that of a control key
        // (§ 15h is no Ctrl-U, ¶ 14h no Ctrl-T, ♪ 0Dh no Enter, ← 1Bh no Esc, ◘ 08h
        // no Backspace, ♀ 0Ch no Ctrl-L), stored where the picture takes them, never
        // upper-cased. A path field whose text begins with '/' holds a host path, as
        // typed.
        {"the code page's characters in a text field",
         {0x0082, 0x0015, 0x0014, 0x000D, 0x001B, 0x0008, 0x00AB, 0x00C9, 0x000C, CE},
         "\x82\x15\x14\x0D\x1B\x08\xAB\xC9\x0C ",
         "x         ",
         "   0",
         true},
        {"é in a path field stays lower case; § is no path character",
         {keys::Down, 'c', ':', 0x0082, 0x0015, 'e', CE},
         "abc def   ",
         "C:\x82"
         "E      ",
         "   0",
         true},
        {"a host path as typed",
         {keys::Down, '/', 'u', 's', 'r', '/', 'B', 'i', 'n', '/', 'g', CE},
         "abc def   ",
         "/usr/Bin/g",
         "   0",
         true},
        {"what DOS refuses in a name, in a host path",
         {keys::Down, '/', 'a', '+', ';', '[', ']', ',', '=', '|', CE},
         "abc def   ",
         "/a+;[],=| ",
         "   0",
         true},
        {"a '/' after the first character of a DOS path is refused",
         {keys::Down, 'c', ':', '/', 'x', CE},
         "abc def   ",
         "C:X       ",
         "   0",
         true},
        {"a letter over the leading '/' makes a DOS path again",
         {keys::Down, '/', 'a', keys::Home, 'b', 'c', CE},
         "abc def   ",
         "BC        ",
         "   0",
         true},
        {"a letter put in front of the '/' makes it a refused one",
         {keys::Down, '/', 'a', keys::Home, keys::Ins, 'b', CE, keys::Del, CE},
         "abc def   ",
         "Ba        ",
         "   0",
         true},
    };
    // In the last case the inserted 'b' turns "/a" into "B/a", which no longer begins with '/'.
    // The first Ctrl-Enter is thus refused with the cursor on the '/', Del removes it, and the
    // second completes with "Ba". The kit is shared by all cases, so the cases after "insert" also
    // show that insert mode does not carry over to the next form.
    for (const FormCase& c : cases) {
        SCOPED_TRACE(c.name);
        // Starts the case from fresh texts, a new window and a new form, because read_form has
        // ended the form of the case before.
        SetUp();
        EXPECT_EQ(run(c.keys), c.completed);
        EXPECT_STREQ(f1, c.f1);
        EXPECT_STREQ(f2, c.f2);
        EXPECT_STREQ(f3, c.f3);
        // No key may be left over. A form that ended too early could still show the right texts,
        // and the rest would be read by the next case.
        EXPECT_TRUE(fm.console.script.empty());
        // The form is gone after Esc as well as after completion.
        EXPECT_EQ(kit.form, nullptr);
        // Closes the window that this round's SetUp opened, so that windows do not pile up over
        // the cases.
        close_window(kit);
    }
}

// Leaving a path field tests each character with the field's reading: a
// host path passes what its picture takes for one, a DOS path does not.
TEST_F(KitFormTest, LeavingAPathFieldTestsItAsAHostOrADosPath) {
    // The text begins with '/', so the ';', the second '/' and the '+' all pass. The second Tab
    // then leaves f2, and with two fields it wraps to f1 at screen row 8.
    define_two("/a;b/C+", nullptr);
    EXPECT_TRUE(run({keys::Tab, keys::Tab, CE}));
    EXPECT_EQ(cursor[2], std::make_pair(8, 0)) << "the host path passed";
    // Starts the indexes again at 0 for the second form.
    cursor.clear();
    define_two("A:b;c", nullptr);
    // Here ';' at index 3 stops the second Tab, and the cursor goes to column 3. Del closes the
    // gap to "A:bc", which the next Tab lets pass.
    EXPECT_TRUE(run({keys::Tab, keys::Tab, keys::Del, keys::Tab, CE}));
    EXPECT_EQ(cursor[2], std::make_pair(10, 3)) << "the ';' refused";
    // The 'b' and 'c' keep their case, since they were in the buffer from the start and were not
    // typed.
    EXPECT_STREQ(f2, "A:bc      ");
}

// The disabled Esc neither ends the form nor undoes the 'Z' typed before it; the keys after it are
// read as usual.
TEST_F(KitFormTest, EscIsIgnoredWhileSwitchedOff) {
    kit.escape_enabled = false;
    EXPECT_TRUE(run({'Z', keys::Esc, CE}));
    EXPECT_STREQ(f1, "Zbc def   ");
}

TEST_F(KitFormTest, TheCursorFollowsThePositionAndInsertChangesItsShape) {
    std::vector<std::tuple<int, int, int>> seen;  // row, column, start line
    // The hook sees the screen before the key takes effect, so the change made by one key appears
    // in the entry of the next.
    fm.console.on_take = [&](KeyCode) {
        seen.emplace_back(display().cursor_row, display().cursor_col, display().cursor_start);
    };
    run({keys::Right, keys::Ins, keys::Down, keys::Ins, CE});
    ASSERT_EQ(seen.size(), 5u);
    // The last line of the cursor comes from the detected video state, so the expected shapes do
    // not assume a character height.
    uint8_t end = video.cursor_end_line;
    EXPECT_EQ(seen[0], std::make_tuple(8, 0, end - 1));  // underline on f1's first position
    EXPECT_EQ(seen[1], std::make_tuple(8, 1, end - 1));
    EXPECT_EQ(seen[2], std::make_tuple(8, 1, 0));  // block in insert mode
    // Down keeps both the column and insert mode: the cursor goes from column 1 of f1 to column 1
    // of f2 and is still a block.
    EXPECT_EQ(seen[3], std::make_tuple(10, 1, 0));
    EXPECT_EQ(seen[4], std::make_tuple(10, 1, end - 1));
}

TEST_F(KitFormTest, TheFieldBeingEditedIsDrawnInTheActiveAttribute) {
    std::vector<uint8_t> f1_attr, f2_attr;
    fm.console.on_take = [&](KeyCode) {
        f1_attr.push_back(attr(8, 0));
        f2_attr.push_back(attr(10, 0));
    };
    // At the Tab f1 is active, at the Ctrl-Enter f2 is. Each vector therefore holds two samples,
    // and the attributes swap between them.
    run({keys::Tab, CE});
    EXPECT_EQ(f1_attr, (std::vector<uint8_t>{0x70, 0x1E}));
    EXPECT_EQ(f2_attr, (std::vector<uint8_t>{0x1E, 0x70}));
    // Completion draws the last active field in the normal attribute again.
    EXPECT_EQ(attr(10, 0), 0x1E);
}

// Replaces the fixture's form with two fields, f2 holding the text.
void KitFormTest::define_two(const char* f2_text, FieldCheck check) {
    // Closes the window of SetUp or of an earlier call, so a test may call this repeatedly. f1 is
    // not reset and keeps the text it had.
    close_window(kit);
    // Must come before define_field, which pads this buffer, and may be at most 10 characters
    // long.
    std::strcpy(f2, f2_text);
    open_window(kit, {.rows = {8, 18}, .cols = {0, 79}}, {Border::None, Attr{0x1E}});
    form_begin(kit, Attr{0x1E}, Attr{0x70});
    define_field(kit, 0, 0, f1, "**********", Conversion::None, nullptr);
    define_field(kit, 2, 0, f2, "WWWWWWWWWW", Conversion::Upper, std::move(check));
    // A test that wants to record something else sets its own hook after calling this, as the hook
    // set last is the one that runs.
    fm.console.on_take = [this](KeyCode) {
        cursor.emplace_back(display().cursor_row, display().cursor_col);
    };
}

TEST_F(KitFormTest, AFieldThatItsPictureRefusesKeepsTheCursorOnTheRefusedCharacter) {
    define_two("C:/DIR", nullptr);
    // Tab into f2, Tab out refused (cursor on the '/'), fixed, then Tab on.
    EXPECT_TRUE(run({keys::Tab, keys::Tab, '\\', keys::Tab, CE}));
    EXPECT_EQ(cursor[2], std::make_pair(10, 2));
    EXPECT_EQ(cursor[4], std::make_pair(8, 0));
    EXPECT_STREQ(f2, "C:\\DIR    ");
}

TEST_F(KitFormTest, CtrlEnterTestsOnlyTheFieldItLeaves) {
    define_two("C:/DIR", nullptr);
    // The cursor is in f1 when Ctrl-Enter comes, so the '/' in f2, which would be refused on
    // leaving that field, goes through untested.
    EXPECT_TRUE(run({CE}));
    EXPECT_STREQ(f2, "C:/DIR    ");
}

TEST_F(KitFormTest, ChecksRunOnLeavingEvenForBlankTextsAndPlaceTheCursor) {
    std::vector<std::string> checked;
    // A check answers 0 to let the cursor leave, or the position to put it on, counted from 1. So
    // 3 means column 2, and 99, beyond the width of 10, falls back to the first column.
    const int answers[] = {3, 99, 0};
    define_two("", [&](std::string& t) {
        // Pushed before the answer is chosen, so the size less one is the number of the current
        // call, from 0.
        checked.push_back(t);
        return answers[checked.size() - 1];
    });
    // The first Tab enters f2, the next two are refused and the fourth leaves it. The final
    // Ctrl-Enter is given in f1, which has no check, so three calls are made in all.
    EXPECT_TRUE(run({keys::Tab, keys::Tab, keys::Tab, keys::Tab, CE}));
    ASSERT_EQ(checked.size(), 3u);
    // The check receives the text at the full width of the field, not trimmed to an empty string.
    EXPECT_EQ(checked[0], "          ");
    EXPECT_EQ(cursor[2], std::make_pair(10, 2));  // refused with 3: position 3
    EXPECT_EQ(cursor[3], std::make_pair(10, 0));  // beyond the width: position 1
    EXPECT_EQ(cursor[4], std::make_pair(8, 0));
}

// A check may replace the text it tests: the field shows the new text at
// its width, as the form goes on or refuses, and completes with it.
TEST_F(KitFormTest, ACheckThatReplacesTheTextLeavesItInTheField) {
    const char* replacements[] = {"/abc", "/a-text-longer-than-ten"};
    size_t checks = 0;
    // The first call puts in "/abc" and refuses with position 2; the second puts in the long text
    // and accepts. Both begin with '/', so the picture takes them as host paths.
    define_two("x", [&](std::string& t) {
        t = replacements[checks];
        return checks++ == 0 ? 2 : 0;
    });
    std::vector<std::string> shown;
    // Takes the place of the hook from define_two. Entry 2 is the screen after the refusal, entry
    // 3 the screen after the acceptance.
    fm.console.on_take = [&](KeyCode) { shown.push_back(text(10, 0, 10)); };
    EXPECT_TRUE(run({keys::Tab, keys::Tab, keys::Tab, CE}));
    ASSERT_EQ(shown.size(), 4u);
    EXPECT_EQ(shown[2], "/abc      ") << "refused, the new text shown";
    EXPECT_EQ(shown[3], "/a-text-lo") << "accepted, cut to the width";
    // The cut applies to the caller's buffer as well as to the screen, which keeps the 11 bytes of
    // f2 from being overrun.
    EXPECT_STREQ(f2, "/a-text-lo");
}

TEST_F(KitFormTest, DefineFieldRefusesBadPositionsPicturesAndNoForm) {
    char buffer[5] = "ab";
    // The window has rows 0 to 10 and columns 0 to 79, so row 11 and column 80 are each the first
    // one outside. The third call has a good position but a set that is not closed.
    EXPECT_FALSE(define_field(kit, 11, 0, buffer, "**", Conversion::None, nullptr));
    EXPECT_FALSE(define_field(kit, 0, 80, buffer, "**", Conversion::None, nullptr));
    EXPECT_FALSE(define_field(kit, 0, 0, buffer, "*<x", Conversion::None, nullptr));
    // A refused definition leaves the buffer as it was, without padding, and adds no field to the
    // form.
    EXPECT_STREQ(buffer, "ab");
    EXPECT_EQ(kit.form->fields.size(), 3u);
    // Completing the form removes it. After that the same arguments that would suit an open form
    // are refused, and read_form returns false at once.
    EXPECT_TRUE(run({CE}));
    EXPECT_FALSE(define_field(kit, 0, 0, buffer, "**", Conversion::None, nullptr));
    EXPECT_FALSE(read_form(kit));
}

// read_line at the cursor of a small window.
class KitReadLineTest : public KitTest {
  protected:
    // The border takes one cell, so window position 1,1 is screen position 3,3. The prompt's final
    // '0' lands in window column 34, and the cursor is set one column before it. Typing thus
    // starts on the blank at screen column 35 and may run over the '0' at 36.
    void SetUp() override {
        open_window(kit, {.rows = {1, 5}, .cols = {1, 38}}, {Border::Double, Attr{0x1E}});
        print_in_window(kit, 1, 1, "Insert program at which number?  0", Attr{0x1E});
        move_window_cursor(kit, 1, 33);
    }
};

struct LineCase {
    const char* name;
    std::vector<KeyCode> keys;
    bool escape_enabled;
    // No value means that Esc ended the line; an empty string means Enter with nothing typed.
    // Callers can tell the two apart.
    std::optional<std::string> typed;
    const char* shown;  // the two cells where the number is typed, afterwards
};

// The prompt's '0' is only on the screen and never part of the result: '5' alone returns "5" while
// the cells show "50". Once a second digit has been typed over it and erased, that cell is blank,
// so "1 " is shown.
TEST_F(KitReadLineTest, TypedCharactersThatThePictureAcceptsMakeTheText) {
    const LineCase cases[] = {
        {"two digits", {'1', '2', keys::Enter}, true, "12", "12"},
        {"a third character is ignored", {'1', '2', '3', keys::Enter}, true, "12", "12"},
        {"letters are refused", {'a', '5', keys::Enter}, true, "5", "50"},
        {"a blank is a digit position", {' ', '2', keys::Enter}, true, " 2", " 2"},
        {"Enter at once", {keys::Enter}, true, "", " 0"},
        {"Backspace erases", {'1', keys::Backspace, '2', keys::Enter}, true, "2", "20"},
        {"Backspace with nothing typed", {keys::Backspace, '3', keys::Enter}, true, "3", "30"},
        {"keys without a character are ignored",
         {keys::Left, keys::F1, '4', keys::Enter},
         true,
         "4",
         "40"},
        {"Esc", {'7', keys::Esc}, true, std::nullopt, "70"},
        {"Esc switched off", {keys::Esc, '8', keys::Enter}, false, "8", "80"},
        {"after Backspace the erased cell is blank",
         {'1', '2', keys::Backspace, keys::Enter},
         true,
         "1",
         "1 "},
    };
    for (const LineCase& c : cases) {
        SCOPED_TRACE(c.name);
        SetUp();
        // Set for every case because the kit keeps the flag from one case to the next.
        kit.escape_enabled = c.escape_enabled;
        for (KeyCode k : c.keys)
            fm.console.type({k});
        EXPECT_EQ(read_line(kit, "%%"), c.typed);
        EXPECT_EQ(text(3, 35, 2), c.shown);
        // Checks that read_line took every key, including those it ignores, and did not stop
        // before the Enter or Esc.
        EXPECT_TRUE(fm.console.script.empty());
        close_window(kit);
    }
}

TEST_F(KitReadLineTest, TheCursorAdvancesWithTheTypedCharacters) {
    std::vector<int> cols;
    fm.console.on_take = [&](KeyCode) { cols.push_back(display().cursor_col); };
    fm.console.type({'1', '2', keys::Backspace, keys::Enter});
    read_line(kit, "%%");
    // Each column is recorded before its key acts. After two digits the cursor stands at 37, one
    // past the last position, and Backspace brings it back to 36.
    EXPECT_EQ(cols, (std::vector<int>{35, 36, 37, 36}));
}

}  // namespace
