// The entry form: the field checks with their message boxes, the form's
// fields and conversions, and the Save, Exit and Esc answers.
#include "maint/entry_form.h"
#include "maint/field_checks.h"
#include "maint/kit/prompt.h"
#include "maint/kit/window.h"
#include "tests/unit/kestravo_fixture.h"

namespace {

// Tests the field checks directly and then through edit_entry, with keys scripted on a fake
// console and programs, directories and search path held in a fake DOS. A check gives 0 to pass or
// the 1-based column for the cursor, so the form tests expect that column less one. A hook run as
// each key is taken records cursor and screen, and the tests name a moment by the number of its
// key. Keys for a message box, and those after it, go through type_later. padded builds
// blank-filled field texts and needs a text no longer than the width.
std::string padded(const std::string& s, size_t width) {
    return s + std::string(width - s.size(), ' ');
}

class KestravoEntryFormTest : public KestravoTest {
  protected:
    // The program path has an accepted extension and the data directory exists, so a test can walk
    // through the form without a refusal unless it sets one up.
    void SetUp() override {
        start_screen();
        fm.dos.existing = {"C:\\", "C:\\WORK"};
        k.list.page_count = 1;
        k.list.entry_count[0] = 1;
        set_entry(entry("Old", "C:\\WP\\WP.EXE", "C:\\WORK"));
    }
    void set_entry(const MenuEntry& e) { k.list.entries[0][0] = e; }
    MenuEntry& the_entry() { return k.list.entries[0][0]; }
    // Records the screen cursor and two message rows as each key is taken.
    void watch() {
        // Both vectors get one element per key, showing the screen the key was typed at; index 0
        // is the first key. Installing the hook again does not clear them, so tests that loop over
        // cases clear what they read.
        fm.console.on_take = [this](KeyCode) {
            cursor.emplace_back(display().cursor_row, display().cursor_col);
            // The pieces are 31, 31 and 30 columns wide with a bar between them, so the first two
            // rows are substr(0, 63) and the third starts at 64.
            box_lines.push_back(text(16, 12, 31) + "|" + text(17, 12, 31) + "|" + text(18, 12, 30));
        };
    }
    std::vector<std::pair<int, int>> cursor;
    std::vector<std::string> box_lines;
};

// The message a check shows: none, the missing extension, a missing program.
enum class Shown { None, Extension, Missing };

struct PathCase {
    const char* text;
    // 0 passes. Otherwise it is the last column of the program path without its command tail, or 1
    // when that path is empty or a host program is missing.
    int result;
    Shown message;
};

TEST_F(KestravoEntryFormTest, CheckProgramPath) {
    fm.dos.programs = {"C:\\BIN\\PLAIN", "/usr/bin/top", "/srv/Caf\xc3\xa9"};
    // The program path ends at the first blank, so EDIT.COM /A is judged by its COM. c:\wp\wp.exe
    // has 12 characters and gives 12. A host path gains nothing from an extension:
    // /usr/bin/top.EXE has to exist under that very name.
    const PathCase cases[] = {
        {"C:\\WP\\WP.EXE", 0, Shown::None},  // whether it exists or not
        {"C:\\DOS\\EDIT.COM /A", 0, Shown::None},
        {"C:\\UTIL\\RUNEXE", 0, Shown::None},      // only the last three characters count
        {"C:\\WP\\WP", 8, Shown::Extension},       // the cursor goes on the final P
        {" C:\\WP\\WP.EXE", 1, Shown::Extension},  // a blank in front: empty program path
        {"c:\\wp\\wp.exe", 12, Shown::Extension},  // lower case from the file is refused
        {"AB", 2, Shown::Extension},
        {"", 1, Shown::None},  // blank: refused without a message
        // Without an extension, a program the launcher finds passes.
        {"C:\\BIN\\PLAIN", 0, Shown::None},
        {"C:\\BIN\\PLAIN -x", 0, Shown::None},
        // A host path must name a program, as written and in UTF-8 (é is 82h).
        {"/usr/bin/top -d 1", 0, Shown::None},
        {"/srv/Caf\x82", 0, Shown::None},
        {"/usr/bin/TOP", 1, Shown::Missing},
        {"/usr/bin/top.EXE", 1, Shown::Missing},
    };
    for (const PathCase& c : cases) {
        SCOPED_TRACE(c.text);
        box_lines.clear();
        watch();
        std::vector<Cell> before = snapshot();
        // Only a box takes a key here, so a case without one scripts none, and box_lines must then
        // stay empty.
        if (c.message != Shown::None)
            type_later({keys::Space});
        std::string field = padded(c.text, 80);
        EXPECT_EQ(check_program_path(k, field), c.result);
        EXPECT_EQ(field, padded(c.text, 80)) << "the text stays as typed";
        EXPECT_TRUE(fm.console.script.empty());
        // A box has to put back what it covered, its shadow included.
        EXPECT_EQ(snapshot(), before);
        if (c.message == Shown::None) {
            EXPECT_TRUE(box_lines.empty());
            continue;
        }
        ASSERT_EQ(box_lines.size(), 1u);
        EXPECT_EQ(box_lines[0].substr(0, 63),
                  c.message == Shown::Extension
                      ? "Progam name must include either|an EXE or a COM extension.     "
                      : "This program does not exist.   |                               ");
    }
}

// A bare name that no DOS program answers to is looked for on the search
// path as typed, then in lower case; what is found replaces the text.
TEST_F(KestravoEntryFormTest, ABareProgramNameBecomesTheHostPathTheSearchPathFinds) {
    fm.dos.programs = {"C:\\BIN\\PLAIN", "PLAIN"};
    // The field holds 80 characters. The path for long has 1 + 75 + 5 = 81 and is refused. The one
    // for fits has 79 and goes in alone, but with the tail of FITS X it would need 81.
    fm.dos.on_search_path = {{"man", "/usr/bin/man"},
                             {"TOOL", "/opt/Tools/TOOL"},
                             {"tool", "/usr/bin/tool"},
                             {"plain", "/usr/bin/plain"},
                             {"cafe", "/srv/Caf\xc3\xa9/cafe"},
                             {"euro", "/srv/\xe2\x82\xac/euro"},
                             {"long", "/" + std::string(75, 'x') + "/long"},
                             {"fits", "/" + std::string(73, 'x') + "/fits"}};
    // searched lists the names asked for, in order. TOOL stops at its first hit although tool is
    // there too, and 42 is asked for once because lower case does not change it. On success the
    // tail follows the new path with its blanks kept, as the two between -K and WORD. A refusal
    // leaves the text alone and counts the program name without the tail, so FITS X gives 4.
    const struct {
        const char* text;
        int result;
        std::string stored;  // the field afterwards, blanks dropped
        std::vector<std::string> searched;
    } cases[] = {
        {"MAN", 0, "/usr/bin/man", {"MAN", "man"}},
        {"MAN -K  WORD", 0, "/usr/bin/man -K  WORD", {"MAN", "man"}},
        {"TOOL", 0, "/opt/Tools/TOOL", {"TOOL"}},
        {"CAFE", 0, "/srv/Caf\x82/cafe", {"CAFE", "cafe"}},
        {"FITS", 0, "/" + std::string(73, 'x') + "/fits", {"FITS", "fits"}},
        // The DOS lookup comes first, and a name that is no bare one is never searched.
        {"PLAIN", 0, "PLAIN", {}},
        {"MAN.EXE", 0, "MAN.EXE", {}},
        {"C:MAN", 5, "C:MAN", {}},
        {"BIN\\MAN", 7, "BIN\\MAN", {}},
        // Nothing found, a path the field cannot hold: the design's message.
        {"NONE", 4, "NONE", {"NONE", "none"}},
        {"LONG", 4, "LONG", {"LONG", "long"}},
        {"FITS X", 4, "FITS X", {"FITS", "fits"}},
        {"EURO", 4, "EURO", {"EURO", "euro"}},
        {"42", 2, "42", {"42"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        box_lines.clear();
        fm.dos.searched.clear();
        watch();
        if (c.result != 0)
            type_later({keys::Space});
        std::string field = padded(c.text, 80);
        EXPECT_EQ(check_program_path(k, field), c.result);
        EXPECT_EQ(field.substr(0, field.find_last_not_of(' ') + 1), c.stored);
        EXPECT_EQ(fm.dos.searched, c.searched);
        EXPECT_EQ(box_lines.size(), c.result == 0 ? 0u : 1u);
        EXPECT_TRUE(fm.console.script.empty());
    }
}

// In the form, the found path shows in the field and is what is saved.
TEST_F(KestravoEntryFormTest, TheFormShowsAndSavesTheHostPathOfABareName) {
    set_entry(blank_entry);
    fm.dos.on_search_path = {{"man", "/usr/bin/man"}};
    std::string shown;
    // Overwritten at each key, so it ends up with the screen at the last one, the Enter that
    // answers the save question while the form is still displayed.
    fm.console.on_take = [&](KeyCode) { shown = text(12, 0, 14); };
    // The field turns the typed man into MAN; the search for MAN finds nothing and the one for man
    // gives the path. CtrlEnter ends the form from this field and still runs the field's check.
    fm.console.type({'N', keys::Tab, 'm', 'a', 'n', keys::CtrlEnter, keys::Enter});
    EXPECT_TRUE(edit_entry(k, 0, 0));
    EXPECT_EQ(shown, "/usr/bin/man  ") << "the field as the form goes on";
    EXPECT_EQ(std::string(the_entry().program_path), padded("/usr/bin/man", 80));
}

TEST_F(KestravoEntryFormTest, TheProgramPathMessageBoxLayout) {
    std::vector<Cell> seen;
    fm.console.on_take = [&](KeyCode) { seen = snapshot(); };
    type_later({keys::Space});
    std::string field = padded("C:\\WP\\WP", 80);
    check_program_path(k, field);
    auto at = [&](int row, int col) { return seen[row * 80 + col]; };
    // The frame runs from row 14, column 10 to row 19, column 44, and the key prompt is set into
    // its bottom row with a blank at each end. The shadow falls one column to the right, at 45,
    // and one row below, at 20.
    EXPECT_EQ(at(14, 10), (Cell{0xDA, 0x4F}));
    EXPECT_EQ(at(19, 44), (Cell{0xD9, 0x4F}));
    EXPECT_EQ(at(16, 12), (Cell{'P', 0x4F}));
    EXPECT_EQ(at(19, 14), (Cell{' ', 0xC0}));
    EXPECT_EQ(at(19, 15), (Cell{'P', 0xC0}));
    EXPECT_EQ(at(19, 40), (Cell{' ', 0xC0}));
    EXPECT_EQ(at(15, 45).attr, 0x08);  // the shadow
    EXPECT_EQ(at(20, 12).attr, 0x08);
}

TEST_F(KestravoEntryFormTest, CheckDataDirectoryKeepsTheCurrentDirectory) {
    fm.dos.existing.push_back("C:\\HOME");
    // Index 2 is drive C. The current directory is neither the root nor C:\WORK, so a check that
    // left it at either one would be noticed.
    fm.dos.cwd[2] = "\\HOME";
    watch();
    EXPECT_EQ(check_data_directory(k, padded("C:\\WORK", 80).c_str()), 0);
    EXPECT_EQ(fm.dos.get_current_directory(), "C:\\HOME");
    EXPECT_TRUE(box_lines.empty());
    type_later({keys::Space});
    EXPECT_EQ(check_data_directory(k, padded("C:\\NOPE", 80).c_str()), 1);
    EXPECT_EQ(fm.dos.get_current_directory(), "C:\\HOME");
    ASSERT_EQ(box_lines.size(), 1u);
    EXPECT_EQ(box_lines[0].substr(64), "This directory does not exist.");
    EXPECT_TRUE(fm.console.script.empty());
}

// A host data directory is the whole text less its trailing blanks, in
// UTF-8, and the current directory stays.
TEST_F(KestravoEntryFormTest, CheckDataDirectoryTakesHostFolders) {
    fm.dos.existing = {"C:\\", "/srv/My Folder", "/srv/Caf\xc3\xa9"};
    // A blank inside the name does not end it, unlike in a program path. /srv/My is just the front
    // part of an existing folder, and /srv/my folder differs from it in case; both are refused.
    const struct {
        const char* text;
        int result;
    } cases[] = {{"/srv/My Folder", 0}, {"/srv/Caf\x82", 0}, {"/srv/My", 1}, {"/srv/my folder", 1}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        box_lines.clear();
        watch();
        if (c.result != 0)
            type_later({keys::Space});
        EXPECT_EQ(check_data_directory(k, padded(c.text, 80).c_str()), c.result);
        EXPECT_EQ(fm.dos.get_current_directory(), "C:\\");
        EXPECT_EQ(box_lines.size(), c.result == 0 ? 0u : 1u);
        EXPECT_TRUE(fm.console.script.empty());
    }
}

TEST_F(KestravoEntryFormTest, TheFormShowsItsPromptsAndFields) {
    std::vector<Cell> seen;
    fm.console.on_take = [&](KeyCode) {
        // Keeps the first key's screen, when the name field is being edited; later keys would
        // replace it with the save question's.
        if (seen.empty())
            seen = snapshot();
    };
    std::vector<Cell> before = snapshot();
    fm.console.type({keys::CtrlEnter, keys::Enter});
    EXPECT_TRUE(edit_entry(k, 0, 0));
    EXPECT_EQ(snapshot(), before);  // both windows closed
    auto row = [&](int r, int col, int len) {
        std::string s;
        for (int i = 0; i < len; ++i)
            s.push_back(static_cast<char>(seen[r * 80 + col + i].ch));
        return s;
    };
    EXPECT_EQ(row(9, 0, 39), "Enter name to be displayed on Parvelin:");
    EXPECT_EQ(row(10, 0, 20), padded("Old", 20));
    EXPECT_EQ(seen[10 * 80].attr, 112);      // the field being edited
    // The name takes columns 0 to 19, so 20 is the first column outside the field.
    EXPECT_EQ(seen[10 * 80 + 20].attr, 30);  // beside it, the window
    EXPECT_EQ(row(11, 0, 32), "Enter complete program pathname:");
    EXPECT_EQ(row(12, 0, 12), "C:\\WP\\WP.EXE");
    EXPECT_EQ(seen[12 * 80].attr, 30);
    EXPECT_EQ(row(13, 0, 21), "Enter data directory:");
    EXPECT_EQ(row(15, 0, 19), "Enter command tail:");
    EXPECT_EQ(row(17, 56, 1), "D");
}

TEST_F(KestravoEntryFormTest, SaveStoresTheTypedTextsBlankPadded) {
    set_entry(blank_entry);
    // Program path and directory are typed in lower case and stored in upper case, while name and
    // command tail keep theirs. Tab and Enter both move on to the next field. The Enter after p
    // ends the form from its last field, and the final Enter answers the save question with Save.
    fm.console.type({'N',  'o',       't', 'e',         's',        keys::Enter, 'c',       ':',
                     '\\', 'x',       '.', 'e',         'x',        'e',         keys::Tab, 'c',
                     ':',  '\\',      'w', 'o',         'r',        'k',         keys::Tab, 'a',
                     'B',  keys::Tab, 'p', keys::Enter, keys::Enter});
    EXPECT_TRUE(edit_entry(k, 0, 0));
    EXPECT_EQ(std::string(the_entry().name), padded("Notes", 20));
    EXPECT_EQ(std::string(the_entry().program_path), padded("C:\\X.EXE", 80));
    EXPECT_EQ(std::string(the_entry().data_directory), padded("C:\\WORK", 80));
    EXPECT_EQ(std::string(the_entry().command_tail), padded("aB", 80));
    EXPECT_EQ(the_entry().start_from, 'P');
    EXPECT_TRUE(k.kit.windows.empty());
}

struct StartFromCase {
    const char* name;
    std::vector<KeyCode> keys;
    // The letter before the form runs. In the first two rows it differs from the expected one, so
    // the change has to come from the typed key.
    char stored;
    char result_letter;
};

TEST_F(KestravoEntryFormTest, TheStartFromField) {
    // CtrlEnd goes straight to this last field. The x leaves P standing, whereas a blank is
    // accepted and stored. In the Exit row the p is typed but never saved, so D stays.
    const StartFromCase cases[] = {
        {"p gives P", {keys::CtrlEnd, 'p', keys::Enter, keys::Enter}, 'D', 'P'},
        {"d gives D", {keys::CtrlEnd, 'd', keys::Enter, keys::Enter}, 'P', 'D'},
        {"X is ignored", {keys::CtrlEnd, 'x', keys::CtrlEnter, keys::Enter}, 'P', 'P'},
        {"a blank empties the field", {keys::CtrlEnd, ' ', keys::CtrlEnter, keys::Enter}, 'D', ' '},
        {"Exit keeps the letter", {keys::CtrlEnd, 'p', keys::CtrlEnter, 'E'}, 'D', 'D'},
    };
    for (const StartFromCase& c : cases) {
        SCOPED_TRACE(c.name);
        set_entry(entry("Old", "C:\\WP\\WP.EXE", "C:\\WORK", "", c.stored));
        for (KeyCode key : c.keys)
            fm.console.type({key});
        edit_entry(k, 0, 0);
        EXPECT_EQ(the_entry().start_from, c.result_letter);
        EXPECT_TRUE(fm.console.script.empty());
    }
}

TEST_F(KestravoEntryFormTest, ExitAfterACompletedFormLeavesTheEntryExactlyAsItWas) {
    const MenuEntry before = the_entry();  // texts not padded
    fm.console.type({'Z', keys::Tab, keys::Tab, keys::Tab, 'T', keys::CtrlEnter, 'e'});
    EXPECT_FALSE(edit_entry(k, 0, 0));
    // Compares whole entries, because Save rewrites the texts blank padded: an Exit that copied
    // back even unchanged fields would show here.
    EXPECT_EQ(std::memcmp(&the_entry(), &before, sizeof before), 0);
}

TEST_F(KestravoEntryFormTest, EscInTheFormThenSaveKeepsTheOldTextsBlankPadded) {
    // Esc drops what was typed in the form, here Z and Q, but still leads to the save question. S
    // then writes the old texts back, and writing pads them, so Old becomes 20 characters.
    fm.console.type({'Z', keys::Tab, 'Q', keys::Esc, 'S'});
    EXPECT_TRUE(edit_entry(k, 0, 0));
    EXPECT_EQ(std::string(the_entry().name), padded("Old", 20));
    EXPECT_EQ(std::string(the_entry().program_path), padded("C:\\WP\\WP.EXE", 80));
    EXPECT_EQ(the_entry().start_from, 'D');
}

TEST_F(KestravoEntryFormTest, TheSaveQuestionTakesOnlySEAndEnter) {
    // CtrlEnter ends the form; the next four keys are read at the question without answering it,
    // until E does.
    fm.console.type({keys::CtrlEnter, keys::Esc, 'x', 'y', keys::F2, 'E'});
    EXPECT_FALSE(edit_entry(k, 0, 0));
    // Esc does nothing at the question, but the kit has to be left with it enabled.
    EXPECT_TRUE(k.kit.escape_enabled);
    // Keys queued for the kit are dropped before the question.
    push_key(k.kit, keys::CtrlEnter);
    push_key(k.kit, 'E');
    // If the queued E reached the question, the answer would be Exit and edit_entry would return
    // false; with it gone, the typed s saves.
    fm.console.type({'s'});
    EXPECT_TRUE(edit_entry(k, 0, 0));
    EXPECT_TRUE(k.kit.pushed_keys.empty());
}

TEST_F(KestravoEntryFormTest, CtrlEnterInTheNameFieldSkipsTheChecksOfTheOtherFields) {
    set_entry(blank_entry);
    // Leaving the blank program path would be refused, but CtrlEnter ends the form from the name
    // field, so the cursor never gets there.
    fm.console.type({keys::CtrlEnter, keys::Enter});
    EXPECT_TRUE(edit_entry(k, 0, 0));
    EXPECT_TRUE(fm.console.script.empty());
}

TEST_F(KestravoEntryFormTest, LeavingABlankProgramPathIsRefusedWithoutAMessage) {
    set_entry(blank_entry);
    watch();
    // A message box would take the Esc for its key and leave the form waiting.
    fm.console.type({keys::Tab, keys::Tab, keys::Esc, keys::Enter});
    EXPECT_TRUE(edit_entry(k, 0, 0));
    // Key 0 is the Tab out of the name, key 1 the refused Tab and key 2 the Esc, taken with the
    // cursor still at the start of the path.
    EXPECT_EQ(cursor[2], std::make_pair(12, 0));
}

TEST_F(KestravoEntryFormTest, ARefusedProgramPathPutsTheCursorWhereTheCheckSays) {
    struct Case {
        const char* typed;
        int col;
    };
    const Case cases[] = {{"C:\\WP\\WP", 7}, {" C:\\WP\\WP.EXE", 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.typed);
        set_entry(blank_entry);
        cursor.clear();
        box_lines.clear();
        watch();
        fm.console.type({keys::Tab});
        type_text(c.typed);
        fm.console.type({keys::Tab});
        type_later({keys::Space, keys::Esc, keys::Enter});
        edit_entry(k, 0, 0);
        // Key 0 is the first Tab, keys 1 to n are the text, n + 1 is the refused Tab, n + 2 the
        // Space the box takes and n + 3 the Esc. For C:\WP\WP n is 8: the box is seen at key 10,
        // and at key 11 the cursor is in column 7, one less than the check's 8.
        size_t n = std::strlen(c.typed);
        EXPECT_EQ(box_lines[n + 2].substr(0, 31),
                  "Progam name must include either");  // at the box's key
        EXPECT_EQ(cursor[n + 3], std::make_pair(12, c.col));
    }
}

TEST_F(KestravoEntryFormTest, ALowerCasePathFromTheFileIsRefusedUntilItsExtensionIsTypedAgain) {
    set_entry(entry("Old", "c:\\wp\\wp.exe", "C:\\WORK"));
    watch();
    fm.console.type({keys::Tab, keys::Tab});
    // Two Lefts go from column 11 to 9, the first letter of exe. Typing replaces characters and
    // turns them to upper case, so columns 9 to 11 become EXE and the next Tab passes; the
    // untouched rest stays in lower case.
    type_later({keys::Space, keys::Left, keys::Left, 'e', 'x', 'e', keys::Tab, keys::CtrlEnter,
                keys::Enter});
    EXPECT_TRUE(edit_entry(k, 0, 0));
    EXPECT_EQ(cursor[3], std::make_pair(12, 11));  // on the last character
    EXPECT_EQ(std::string(the_entry().program_path), padded("c:\\wp\\wp.EXE", 80));
}

TEST_F(KestravoEntryFormTest, AMissingDataDirectoryShowsItsMessageAndKeepsTheUserThere) {
    set_entry(entry("Old", "C:\\WP\\WP.EXE", "C:\\NOPE"));
    watch();
    // The first two Tabs leave name and program path, and the third is refused at the directory.
    // The box takes key 3, and key 4, the Esc, finds the cursor in column 0 because the check gave
    // 1.
    fm.console.type({keys::Tab, keys::Tab, keys::Tab});
    type_later({keys::Space, keys::Esc, keys::Enter});
    edit_entry(k, 0, 0);
    EXPECT_EQ(box_lines[3].substr(64), "This directory does not exist.");
    EXPECT_EQ(cursor[4], std::make_pair(14, 0));
    EXPECT_EQ(fm.dos.get_current_directory(), "C:\\");
}

TEST_F(KestravoEntryFormTest, TextsThePicturesRefuseKeepTheUserOnTheRefusedCharacter) {
    set_entry(entry("Old", "C:/WP/WP.EXE", "C:\\WORK", "", 'X'));
    watch();
    // The slashes are refused one at a time: an Enter stops on column 2, the backslash replaces
    // that one, and the next Enter stops on column 5. Once the path passes, CtrlEnd goes to the
    // last field, where X is refused until d replaces it. No box appears for these refusals, so
    // the keys can be scripted all at once.
    fm.console.type({keys::Enter, keys::Enter, '\\', keys::Enter, '\\', keys::Enter, keys::CtrlEnd,
                     keys::Enter, 'd', keys::Enter, keys::Enter});
    EXPECT_TRUE(edit_entry(k, 0, 0));
    EXPECT_EQ(cursor[2], std::make_pair(12, 2));   // the first '/'
    EXPECT_EQ(cursor[4], std::make_pair(12, 5));   // the second '/'
    EXPECT_EQ(cursor[8], std::make_pair(17, 56));  // the X
    EXPECT_EQ(std::string(the_entry().program_path), padded("C:\\WP\\WP.EXE", 80));
    EXPECT_EQ(the_entry().start_from, 'D');
}

}  // namespace
