// The menu list from the command line with the real programs: Kestravo's
// --export, --import and --check run without a terminal and without TERM
// (standard input /dev/null, output and errors pipes, no controlling
// terminal); a file made by the dialogs exports and imports to the same
// bytes; a faulty import or one refused under another Kestravo's lock
// leaves the old file as it was; --menu-list holds for both programs, Ins
// included; and Parvelin over a system-wide menu, where Ins makes the user's
// own copy and the system file is never written.
#include <fcntl.h>
#include <sys/stat.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <string>
#include <vector>

#include "tests/e2e/exec_strings.h"
#include "tests/e2e/menu_fixture.h"
#include "tests/e2e/program_run.h"
#include "tests/e2e/pty_screen.h"

namespace e2e {
namespace {

namespace fs = std::filesystem;

// True in a build with the address sanitizer (the programs have it too).
#if defined(__SANITIZE_ADDRESS__)
constexpr bool kAddressSanitizer = true;
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
// Clang announces the sanitizer through __has_feature. The test is nested because a preprocessor
// without __has_feature could not parse the call in the #elif line itself.
constexpr bool kAddressSanitizer = true;
#else
constexpr bool kAddressSanitizer = false;
#endif
#else
constexpr bool kAddressSanitizer = false;
#endif

// The same values, in the same order, that menu_text_named writes under [colours].
const std::array<int, 7> kColours = {0, 7, 15, 0, 15, 15, 15};

// Runs Kestravo so.
ProgramRun run_plain(const std::vector<std::string>& args,
                     const std::map<std::string, std::string>& env, const std::string& cwd) {
    std::vector<std::string> argv = {kKestravoPath};
    argv.insert(argv.end(), args.begin(), args.end());
    return run_command(argv, env, cwd);
}

// The names in the directory, sorted.
std::vector<std::string> listing(const std::string& dir) {
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(dir))
        names.push_back(entry.path().filename());
    // A directory iterator gives names in no set order; sorting lets two listings be compared with
    // ==.
    std::sort(names.begin(), names.end());
    return names;
}

// A menu text of one page whose one entry has the name.
std::string menu_text_named(const std::string& name) {
    return "[colours]\nscreen_background = 0\nitem_foreground = 7\nselected_foreground = 15\n"
           "selected_background = 0\ntitle_foreground = 15\ntime_date_foreground = 15\n"
           "page_foreground = 15\n\n[[page]]\n[[page.entry]]\nname = '" +
           name +
           "'\nprogram_path = 'Z:\\BIN\\TRUE'\ndata_directory = 'C:\\'\ncommand_tail = ''\n"
           "start_from = 'D'\n";
}

// GoogleTest makes a new object for each test, so each has its own home and its own env. A test
// may change env before a run, and kestravo() and command() pass it on as it then is; a pty
// session takes its variables from PtyOptions instead.
class MenuTextCli : public ::testing::Test {
  protected:
    TempHome home;
    // Built from home, which must therefore stay declared before it.
    std::map<std::string, std::string> env = {{"HOME", home.path()},
                                              {"VANTRELO_MENULIST", home.menu_list()}};

    ProgramRun kestravo(const std::vector<std::string>& args) {
        return run_plain(args, env, home.path());
    }
    // Runs a command line (a shell, setpriv) as run_plain runs Kestravo.
    ProgramRun command(const std::vector<std::string>& argv) {
        return run_command(argv, env, home.path());
    }
    // For the test's own file access, as the test process does not run in the home. Arguments to
    // Kestravo may be relative, since its working directory is the home.
    std::string at(const std::string& relative) const { return home.path() + "/" + relative; }
};

// Kestravo's main menu in the pty.
testing::AssertionResult main_menu(PtyScreen& s) {
    // Tests wait for this before they send a command letter, and the lock tests take it as the
    // sign that the session is up.
    return s.wait_for_text(8, 4, "Add program");
}

// Fills the entry form that shows: name, then program path, then Save.
testing::AssertionResult fill_entry_form(PtyScreen& s, const std::string& name,
                                         const std::string& program) {
    // Typing starts only once the form is on screen, so that no key goes to the screen before it.
    // Returning the failed result lets the caller's ASSERT_TRUE show which wait failed.
    auto form = s.wait_for_text(9, 0, "Enter name to be displayed on Parvelin:");
    if (!form)
        return form;
    s.send(name);
    s.send(key::Tab);
    s.send(program);
    s.send(key::CtrlEnter);
    auto question = s.wait_for_text(20, 31, "Save or Exit? S");
    if (!question)
        return question;
    s.send("s");
    return testing::AssertionSuccess();
}

// From the main menu, appends a program to page 1 with Add program, fills
// its form and says no to another; ends back at the main menu.
testing::AssertionResult append_to_page_1(PtyScreen& s, const std::string& name,
                                          const std::string& program) {
    // The page, "This Page?" and where on it: each answered with its default.
    struct Question {
        int row, col;
        const char* text;
    };
    // Two of the questions appear at the same place, row 3 and column 3, so it is the text that
    // tells one step from the next.
    const Question questions[] = {{3, 3, "Add to which page?"},
                                  {7, 11, "This Page? Y"},
                                  {3, 3, "[I]nsert or [A]ppend program? A"}};
    s.send("a");
    for (const Question& q : questions) {
        auto shown = s.wait_for_text(q.row, q.col, q.text);
        if (!shown)
            return shown;
        // Enter is sent only after its own question has shown; sent ahead, it could answer the
        // wrong one.
        s.send(key::Enter);
    }
    auto form = fill_entry_form(s, name, program);
    if (!form)
        return form;
    auto another = s.wait_for_text(3, 3, "Add another program? N");
    if (!another)
        return another;
    s.send(key::Enter);
    return main_menu(s);
}

// Takes a list typed through the dialogs round the whole way: binary to text, text checked, text
// to a new binary, and the two binaries compared.
TEST_F(MenuTextCli, AFileMadeByTheDialogsExportsAndImportsToTheSameBytes) {
    {
        // The first run leads to the entry form of page 1; then a second
        // page and a second program on page 1. The programs are there (Z:
        // is /), so the text commands have nothing to warn about.
        PtyScreen s(home.options_for(kKestravoPath));
        ASSERT_TRUE(fill_entry_form(s, "Editor", "z:\\bin\\true.exe"));
        ASSERT_TRUE(main_menu(s));
        s.send("p");
        ASSERT_TRUE(s.wait_for_text(3, 3, "[I]nsert or [A]ppend new page? A"));
        s.send(key::Enter);
        ASSERT_TRUE(fill_entry_form(s, "Games", "z:\\bin\\false.com"));
        ASSERT_TRUE(main_menu(s));
        ASSERT_TRUE(append_to_page_1(s, "Mail \"at\" 5", "z:\\bin\\cat.exe"));
        s.send("q");
        // Status 1 is what the tests expect after leaving with q; it does not mark a failure here.
        // Waiting for the exit also makes sure that the list is complete before it is read.
        ASSERT_EQ(s.wait_exit(), ExitStatus::exited(1));
    }
    const std::vector<uint8_t> made = home.read_menu();
    // Colours and page count, then page 1 with two records and page 2 with one: 16 + 2 + 530 + 2 +
    // 265 = 815 bytes.
    ASSERT_EQ(made.size(), 16u + 2 + 2 * 265 + 2 + 265);

    ProgramRun to_stdout = kestravo({"--export"});
    EXPECT_EQ(to_stdout.status, ExitStatus::exited(0));
    EXPECT_EQ(to_stdout.err, "");
    // The double quotes in the name need no escape, because the export puts it in single quotes.
    EXPECT_NE(to_stdout.out.find("name = 'Mail \"at\" 5'"), std::string::npos) << to_stdout.out;
    ProgramRun to_file = kestravo({"--export", "menu.toml"});
    EXPECT_EQ(to_file.status, ExitStatus::exited(0));
    EXPECT_EQ(to_file.out + to_file.err, "");
    const std::vector<uint8_t> text = bytes_of_file(at("menu.toml"));
    EXPECT_EQ(std::string(text.begin(), text.end()), to_stdout.out);

    ProgramRun check = kestravo({"--check", "menu.toml"});
    EXPECT_EQ(check.status, ExitStatus::exited(0));
    EXPECT_EQ(check.out + check.err, "");
    // The folder "fresh" does not exist yet, so the import has to make it. The path is given
    // relative to the home, but the message below names it in full.
    ProgramRun import = kestravo({"--import", "menu.toml", "--menu-list", "fresh/COPY.DAT"});
    EXPECT_EQ(import.status, ExitStatus::exited(0));
    EXPECT_EQ(import.out, at("fresh/COPY.DAT") + ": written\n");
    EXPECT_EQ(import.err, "");
    EXPECT_EQ(bytes_of_file(at("fresh/COPY.DAT")), made);
}

// Runs each faulty text against the same existing list and checks three things: the messages, the
// list itself and the folder around it.
TEST_F(MenuTextCli, AFaultyImportLeavesTheOldFileAsItWas) {
    home.write_menu(menu_file_bytes(kColours, {{{"Editor", "Z:\\BIN\\TRUE"}}}));
    const Untouched before = Untouched::of(home.menu_list());
    const std::string good = menu_text_named("Mail");
    // A fault line: where it starts, and a word its message holds.
    struct Fault {
        std::string place;
        std::string word;
    };
    struct Case {
        const char* what;
        std::string text;
        std::vector<Fault> faults;
    } cases[] = {
        {"two faults of values",
         replaced(replaced(good, "screen_background = 0", "screen_background = 40000"),
                  "start_from = 'D'", "start_from = 'Q'"),
         {{"bad.toml:2:21: ", "40000"}, {"bad.toml:16:14: ", "start_from"}}},
        {"a syntax error", good + "[[page\n", {{"bad.toml:17:", ""}}},
        {"an unknown key and a missing one",
         replaced(good, "program_path = ", "path = "),
         {{"bad.toml:11:1: ", "program_path"}, {"bad.toml:13:1: ", "path"}}},
    };
    for (const Case& c : cases) {
        write_text(at("bad.toml"), c.text);
        // Taken after bad.toml is written and before the import, so that only what the import
        // itself leaves behind makes a difference.
        const std::vector<std::string> files_before = listing(home.path());
        ProgramRun run = kestravo({"--import", "bad.toml"});
        EXPECT_EQ(run.status, ExitStatus::exited(1)) << c.what;
        EXPECT_EQ(run.out, "") << c.what;
        std::vector<std::string> lines;
        // Collects the text before each newline; a last piece without a newline would not be
        // counted.
        for (size_t start = 0, end; (end = run.err.find('\n', start)) != std::string::npos;
             start = end + 1)
            lines.push_back(run.err.substr(start, end - start));
        ASSERT_EQ(lines.size(), c.faults.size()) << c.what << ":\n" << run.err;
        for (size_t i = 0; i < lines.size(); ++i) {
            EXPECT_TRUE(lines[i].starts_with(c.faults[i].place)) << c.what << ": " << lines[i];
            // The search starts behind the place, so a word in the file name cannot satisfy it.
            // The empty word of the syntax error is found at once, which leaves that message's
            // wording open.
            EXPECT_NE(lines[i].find(c.faults[i].word, c.faults[i].place.size()), std::string::npos)
                << c.what << ": " << lines[i];
        }
        EXPECT_EQ(Untouched::now(home.menu_list()), before) << c.what;
        EXPECT_EQ(listing(home.path()), files_before) << c.what << ": nothing left beside the file";
    }
}

// The same import is tried twice, once beside an open Kestravo and once after it has ended, so the
// refusal can only come from the open session.
TEST_F(MenuTextCli, ImportIsRefusedWhileAKestravoHoldsTheLock) {
    home.write_menu(menu_file_bytes(kColours, {{{"Editor", "Z:\\BIN\\TRUE"}}}));
    write_text(at("menu.toml"), menu_text_named("Mail"));
    const Untouched before = Untouched::of(home.menu_list());
    PtyScreen s(home.options_for(kKestravoPath));
    ASSERT_TRUE(main_menu(s));
    ProgramRun refused = kestravo({"--import", "menu.toml"});
    EXPECT_EQ(refused.status, ExitStatus::exited(1));
    EXPECT_EQ(refused.out, "");
    EXPECT_EQ(refused.err, "kestravo: the menu list " + home.menu_list() +
                               " is being changed elsewhere (a Kestravo has it open); nothing "
                               "was written\n");
    EXPECT_EQ(Untouched::now(home.menu_list()), before);
    s.send("q");
    // The exit must be awaited before the second import, or the lock could still be held.
    ASSERT_EQ(s.wait_exit(), ExitStatus::exited(1));
    ProgramRun after = kestravo({"--import", "menu.toml"});
    EXPECT_EQ(after.status, ExitStatus::exited(0)) << after.err;
    // With no earlier page the first record lies at offset 18, and its name fills bytes 19 to 38.
    EXPECT_EQ(name_at(home.read_menu(), record_at({}, 0)), padded("Mail"));
}

// The cases share one home and run in the order written. The first export fails because no list
// exists yet, the import of menu.toml makes it, and the next export finds "Mail" in it; moving one
// of these changes what the others see. Status 1 stands for work that failed, 2 for a command line
// that is refused.
TEST_F(MenuTextCli, TheThreeOptionsWithoutATerminalTheirFailuresAndTheirCombinations) {
    write_text(at("menu.toml"), menu_text_named("Mail"));
    write_text(at("bad.toml"), "[colours\n");
    fs::create_directories(at("a-folder"));
    struct Case {
        std::vector<std::string> args;
        int status;
        std::string out;  // a text standard output holds; empty: nothing on it
        std::string err;  // a text standard error holds; empty: nothing on it
    } cases[] = {
        {{"--export"},
         1,
         "",
         "kestravo: cannot read the menu list " + home.menu_list() +
             ": No such file or directory\n"},
        {{"--check", "menu.toml"}, 0, "", ""},
        {{"--check", "bad.toml"}, 1, "", "bad.toml:1:"},
        {{"--import", "none.toml"}, 1, "", "kestravo: cannot read none.toml: No such file"},
        {{"--import", "menu.toml"}, 0, home.menu_list() + ": written\n", ""},
        {{"--export"}, 0, "name = 'Mail'", ""},
        {{"--export", "a-folder"}, 1, "", "kestravo: cannot write a-folder: Is a directory\n"},
        {{"--export", "--import", "menu.toml"},
         2,
         "",
         "kestravo: '--export' and '--import' cannot be used together\n"},
        {{"--import", "menu.toml", "--check", "menu.toml"},
         2,
         "",
         "kestravo: '--import' and '--check' cannot be used together\n"},
        {{"--check"}, 2, "", "kestravo: option '--check' needs a value\n"},
        {{"--menu-list", "", "--export"}, 2, "", "kestravo: option '--menu-list' needs a value\n"},
        {{"--help"}, 0, "Only one of --export, --import and --check is taken at a time", ""},
    };
    for (const Case& c : cases) {
        std::string what;
        for (const std::string& arg : c.args)
            what += " " + arg;
        ProgramRun run = kestravo(c.args);
        EXPECT_EQ(run.status, ExitStatus::exited(c.status)) << what << ": " << run.err;
        // An empty text is found in any string, so the find below proves nothing for it; that the
        // stream is empty has to be checked here.
        if (c.out.empty()) {
            EXPECT_EQ(run.out, "") << what;
        }
        EXPECT_NE(run.out.find(c.out), std::string::npos) << what << ": " << run.out;
        if (c.err.empty()) {
            EXPECT_EQ(run.err, "") << what;
        }
        EXPECT_NE(run.err.find(c.err), std::string::npos) << what << ": " << run.err;
    }
}

TEST_F(MenuTextCli, AKeyOfManyPartsIsAFaultAtItsPlaceOnASmallStack) {
    // 150,000 parts, 300 KB, well within the size of a text: on a stack of
    // 1 MiB the parser's recursion would end the program long before.
    std::string deep = "[x";
    for (int i = 0; i < 150000; ++i)
        deep += ".a";
    write_text(at("deep.toml"), deep + "]\n");
    // The same parts as a dotted key, without the bracket: substr(2) drops "[x" and the x is put
    // back. Each place therefore lies one column further left.
    write_text(at("dotted.toml"), "x" + deep.substr(2) + " = 1\n");
    home.write_menu(menu_file_bytes(kColours, {{{"Editor", "Z:\\BIN\\TRUE"}}}));
    const Untouched before = Untouched::of(home.menu_list());
    // In "[x.a.a", x is the first part and the nth ".a" has its dot at column 2n + 1. The 65th
    // part is the 64th ".a", so the fault is at column 129, and at 128 without the bracket.
    const struct {
        const char* option;
        const char* file;
        const char* fault;
    } cases[] = {
        {"--check", "deep.toml", "deep.toml:1:129: nested more than 64 deep\n"},
        {"--import", "deep.toml", "deep.toml:1:129: nested more than 64 deep\n"},
        {"--check", "dotted.toml", "dotted.toml:1:128: nested more than 64 deep\n"},
    };
    for (const auto& c : cases) {
        // The shell takes the word after the script as $0 and the rest as "$@", so Kestravo's path
        // and arguments need no quoting. The limit is in KiB and is kept across exec, which also
        // makes the status Kestravo's own.
        const ProgramRun run = command({"/bin/sh", "-c", "ulimit -s 1024 && exec \"$0\" \"$@\"",
                                        kKestravoPath, c.option, c.file});
        EXPECT_EQ(run.status, ExitStatus::exited(1)) << c.option << " " << c.file;
        EXPECT_EQ(run.out + run.err, c.fault) << c.option << " " << c.file;
    }
    EXPECT_EQ(Untouched::now(home.menu_list()), before);
}

// Root runs Kestravo here, while the links belong to the unprivileged user and point at files that
// root owns. Both ways of writing, --export and --import, are tried with a link as the last part
// of the path and with a link as a folder on the way.
TEST_F(MenuTextCli, ALinkAnotherUserPlantedInASharedFolderIsNotWrittenThrough) {
    if (geteuid() != 0 || access("/usr/bin/setpriv", X_OK) != 0)
        GTEST_SKIP() << "needs root and setpriv (util-linux) to plant a link as another user";
    // The home starts with mode 0700, and the second user must get through it to reach the shared
    // folder.
    ASSERT_EQ(chmod(home.path().c_str(), 0755), 0);
    write_text(at("root/victim.toml"), "root's own\n");
    write_text(at("root/MENULIST.DAT"), [] {
        std::vector<uint8_t> b = menu_file_bytes(kColours, {{{"Root's", "Z:\\BIN\\TRUE"}}});
        return std::string(b.begin(), b.end());
    }());
    write_text(at("menu.toml"), menu_text_named("Mail"));
    home.write_menu(menu_file_bytes(kColours, {{{"Editor", "Z:\\BIN\\TRUE"}}}));
    fs::create_directories(at("shared"));
    // Writable for everyone with the sticky bit, as /tmp is.
    ASSERT_EQ(chmod(at("shared").c_str(), 01777), 0);
    // Links at the files, and one at a folder on their way.
    for (const char* name : {"victim.toml", "MENULIST.DAT", ""}) {
        // The empty name stands for the folder itself: its link is called "dl" and points at
        // root/, so shared/dl/victim.toml leads to the same file as shared/victim.toml.
        const std::string link = at("shared/") + (*name != '\0' ? name : "dl");
        const ProgramRun planted = command(as_user({"/bin/ln", "-s", at("root/") + name, link}));
        ASSERT_EQ(planted.status, ExitStatus::exited(0)) << planted.err;
    }
    // Recorded only now that the links are in place, on the real files and not through the links.
    const Untouched text = Untouched::of(at("root/victim.toml"));
    const Untouched list = Untouched::of(at("root/MENULIST.DAT"));
    const std::string refusal =
        ": refusing to follow a link that another user made in a shared folder\n";

    for (const char* file : {"shared/victim.toml", "shared/dl/victim.toml"}) {
        const ProgramRun exported = kestravo({"--export", file});
        EXPECT_EQ(exported.status, ExitStatus::exited(1));
        // The export's message repeats the path as it was typed, while the import's below gives
        // the menu list's full path.
        EXPECT_EQ(exported.err, std::string("kestravo: cannot write ") + file + refusal);
    }
    // The import would make the folder "new" on its way.
    for (const char* list : {"shared/MENULIST.DAT", "shared/dl/new/MENULIST.DAT"}) {
        const ProgramRun imported = kestravo({"--import", "menu.toml", "--menu-list", list});
        EXPECT_EQ(imported.status, ExitStatus::exited(1));
        EXPECT_EQ(imported.err, "kestravo: cannot save the menu list " + at(list) + refusal);
    }
    EXPECT_EQ(Untouched::now(at("root/victim.toml")), text);
    EXPECT_EQ(Untouched::now(at("root/MENULIST.DAT")), list);
    EXPECT_EQ(listing(at("root")), (std::vector<std::string>{"MENULIST.DAT", "victim.toml"}))
        << "no folder, no lock file, no temporary file";
    // Reading follows the link, as the kernel allows.
    const ProgramRun read = kestravo({"--export", "--menu-list", "shared/MENULIST.DAT"});
    EXPECT_NE(read.out.find("name = \"Root's\""), std::string::npos) << read.out << read.err;
}

// The user who runs the import neither owns the list nor is root; the right to write it comes from
// the file's group alone.
TEST_F(MenuTextCli, AnImportThroughGroupRightsKeepsTheFilesOwnerAndGroup) {
    if (geteuid() != 0 || access("/usr/bin/setpriv", X_OK) != 0)
        GTEST_SKIP() << "needs root and setpriv (util-linux) to run as a member of the group";
    ASSERT_EQ(chmod(home.path().c_str(), 0755), 0);
    const std::string list = at("group/MENULIST.DAT");
    write_text(list, [] {
        std::vector<uint8_t> b = menu_file_bytes(kColours, {{{"Editor", "Z:\\BIN\\TRUE"}}});
        return std::string(b.begin(), b.end());
    }());
    ASSERT_EQ(chmod(at("group").c_str(), 0777), 0);
    // Root stays the owner and the file goes to the unprivileged group; with mode 0660 below,
    // other users get nothing. The file has to exist first, so write_text comes before this.
    ASSERT_EQ(chown(list.c_str(), 0, kUnprivilegedId), 0);
    ASSERT_EQ(chmod(list.c_str(), 0660), 0);
    write_text(at("menu.toml"), menu_text_named("Mail"));
    struct stat before;
    ASSERT_EQ(stat(list.c_str(), &before), 0);

    const ProgramRun run =
        command(as_user({kKestravoPath, "--import", "menu.toml", "--menu-list", list}));
    EXPECT_EQ(run.status, ExitStatus::exited(0)) << run.err;
    EXPECT_EQ(name_at(bytes_of_file(list), record_at({}, 0)), padded("Mail"));
    struct stat after;
    ASSERT_EQ(stat(list.c_str(), &after), 0);
    EXPECT_EQ(after.st_uid, 0u);
    EXPECT_EQ(after.st_gid, static_cast<gid_t>(kUnprivilegedId));
    // The mask drops the file type bits that st_mode also holds.
    EXPECT_EQ(after.st_mode & 07777, 0660u);
    // A new file renamed over the old one would have another inode and belong to the user who ran
    // the import.
    EXPECT_EQ(after.st_ino, before.st_ino) << "written in place";
    EXPECT_EQ(listing(at("group")), std::vector<std::string>{"MENULIST.DAT"})
        << "no lock file, no copy left";
}

TEST_F(MenuTextCli, MissingFoldersControlCharactersAndTooLittleMemory) {
    home.write_menu(menu_file_bytes(kColours, {{{"Editor", "Z:\\BIN\\TRUE"}}}));
    write_text(at("bad\tname.toml"), "[colours\n");
    std::string keys;
    // Each line is 12 bytes ("k", six digits, " = 1" and the newline), so the text comes to 87381
    // * 12 = 1,048,572 bytes, just under 1 MiB. The keys all differ, so no duplicate key can end
    // the parse early.
    for (int i = 0; i < 87381; ++i) {
        char line[16];
        std::snprintf(line, sizeof line, "k%06d = 1\n", i);
        keys += line;
    }
    write_text(at("keys.toml"), keys);
    // Names with control characters are expected in quotes with the bytes spelled out, so that an
    // escape sequence in a file name does not reach the terminal. The text "[colours" lacks its
    // bracket at column 9, hence 1:9. The limit of ulimit -v is in KiB, about 12 MB of address
    // space.
    struct Case {
        std::vector<std::string> argv;
        std::string err;
    } cases[] = {
        {{kKestravoPath, "--export", "a/b/c.toml"},
         "kestravo: cannot write a/b/c.toml: No such file or directory\n"},
        {{kKestravoPath, "--check", "x\x1b[2Jy.toml"},
         "kestravo: cannot read \"x\\x1B[2Jy.toml\": No such file or directory\n"},
        {{kKestravoPath, "--check", "bad\tname.toml"}, "\"bad\\x09name.toml\":1:9: "},
        {{"/bin/sh", "-c", "ulimit -v 12000 && exec \"$0\" \"$@\"", kKestravoPath, "--check",
          "keys.toml"},
         "kestravo: out of memory\n"},
    };
    for (const Case& c : cases) {
        // The address sanitizer reserves far more address space than a
        // limit of 12 MB leaves: such a build cannot even start under it.
        if (kAddressSanitizer && c.argv[0] == "/bin/sh")
            continue;
        const ProgramRun run = command(c.argv);
        EXPECT_EQ(run.status, ExitStatus::exited(1)) << c.err;
        // Only the start is compared, since the wording of the syntax error after 1:9 is left
        // open.
        EXPECT_TRUE(run.err.starts_with(c.err)) << run.err;
        EXPECT_EQ(run.out, "");
    }
    EXPECT_FALSE(fs::exists(at("a"))) << "an export makes no folder";
}

// Environment and option name different files from start to end, so an edit that lands in the
// wrong one shows up as a change to the first or as an entry missing from the second.
TEST_F(MenuTextCli, MenuListOptionHoldsForBothProgramsAndForKestravoStartedByIns) {
    // The environment names another file, which must stay as it is.
    home.write_menu(menu_file_bytes(kColours, {{{"Env menu", "Z:\\BIN\\TRUE"}}}));
    const Untouched env_file = Untouched::of(home.menu_list());
    const std::string named = at("My Menus/NAMED.DAT");
    fs::create_directories(at("My Menus"));
    fs::create_directories(at("sub"));
    std::ofstream(named, std::ios::binary) << [] {
        // The entry's data directory is C:\SUB, the folder sub made above, because drive C: is the
        // home.
        std::vector<uint8_t> b =
            menu_file_bytes(kColours, {{{"Named", "Z:\\BIN\\TRUE", "C:\\SUB"}}});
        return std::string(b.begin(), b.end());
    }();

    ProgramRun exported = kestravo({"--export", "--menu-list", named});
    EXPECT_NE(exported.out.find("name = 'Named'"), std::string::npos) << exported.out;

    // A relative path, with a blank in it.
    PtyOptions o = home.options_for(kParvelinPath);
    // Only the command line is replaced: VANTRELO_MENULIST still names the other file, and the
    // option has to win over it.
    o.argv = {kParvelinPath, "--menu-list", "My Menus/NAMED.DAT"};
    PtyScreen s(o);
    ASSERT_TRUE(s.wait_for_text(4, 30, "Named"));
    // The entry runs in C:\SUB, which stays the current directory: Kestravo
    // starts there and must still find the same file.
    s.send(key::Enter);
    // "Named" was on screen before the entry was started, so the text alone could match the old
    // picture. The pause without output lets the started program end first.
    ASSERT_TRUE(s.wait_quiet(Millis(300)));
    ASSERT_TRUE(s.wait_for_text(4, 30, "Named"));
    s.send(key::Ins);
    ASSERT_TRUE(main_menu(s));
    ASSERT_TRUE(append_to_page_1(s, "Added", "z:\\bin\\true.exe"));
    s.send("q");
    // Parvelin shows the list again after Kestravo ends, with the new entry two rows below the
    // first.
    ASSERT_TRUE(s.wait_for_text(6, 26, " 2. Added"));
    s.send(key::Esc);
    EXPECT_EQ(s.wait_exit(), ExitStatus::exited(1));
    const std::vector<uint8_t> file = bytes_of_file(named);
    // Record 1 of the first page lies at 18 + 265 = 283.
    EXPECT_EQ(name_at(file, record_at({}, 1)), padded("Added"));
    EXPECT_EQ(Untouched::now(home.menu_list()), env_file);
    // Had the relative path been resolved again from C:\SUB, the list would have been looked for
    // or made here.
    EXPECT_FALSE(fs::exists(at("sub/My Menus"))) << "a file beside the child's directory";
}

TEST_F(MenuTextCli, ASecondImportOfTheSameTextLeavesTheFileUntouched) {
    write_text(at("menu.toml"), menu_text_named("Mail"));
    const ProgramRun first = kestravo({"--import", "menu.toml"});
    ASSERT_EQ(first.status, ExitStatus::exited(0)) << first.err;
    EXPECT_EQ(first.out, home.menu_list() + ": written\n");
    // The time is set back a day, so even a rewrite with the same bytes would fail the comparison
    // below.
    const Untouched before = Untouched::of(home.menu_list());
    const ProgramRun second = kestravo({"--import", "menu.toml"});
    EXPECT_EQ(second.status, ExitStatus::exited(0)) << second.err;
    EXPECT_EQ(second.out, home.menu_list() + ": unchanged\n");
    EXPECT_EQ(second.err, "");
    EXPECT_EQ(Untouched::now(home.menu_list()), before);
    // A changed name shows that "unchanged" above came from comparing contents and not from the
    // list merely being there.
    write_text(at("menu.toml"), menu_text_named("Mail 2"));
    const ProgramRun third = kestravo({"--import", "menu.toml"});
    EXPECT_EQ(third.out, home.menu_list() + ": written\n");
    EXPECT_EQ(name_at(home.read_menu(), record_at({}, 0)), padded("Mail 2"));
}

// Opens the way to the system menu step by step: first a folder shuts other users out, then only
// the file's mode does, and at last nothing. Each step relies on the modes left by the one before.
TEST_F(MenuTextCli, ASystemMenuOtherUsersCannotReadIsNamedWithItsMode) {
    const std::string system_file = at("sys/vantrelo/MENULIST.DAT");
    // Makes sys one of the system-wide configuration directories, which is what turns the file
    // below it into a system menu.
    env["XDG_CONFIG_DIRS"] = at("sys");
    // Imported as an administrator with a strict umask would.
    auto import_strictly = [&](const std::string& text) {
        write_text(at("system.toml"), text);
        // A copy, so that the PATH added for the shell does not stay in env for the later runs.
        std::map<std::string, std::string> vars = env;
        vars.emplace("PATH", "/usr/bin:/bin");
        // The umask 077 takes away the rights of group and others from whatever this run creates:
        // folders come out as 0700 and the list as 0600.
        return run_program(
            RunOptions{.argv = {"/bin/sh", "-c", "umask 077 && exec \"$0\" \"$@\"", kKestravoPath,
                                "--import", "system.toml", "--menu-list", system_file},
                       .env = environment_strings(vars),
                       .terminal = false,
                       .cwd = home.path()});
    };
    // The test's home lets only its owner in.
    ASSERT_EQ(chmod(home.path().c_str(), 0700), 0);
    ProgramRun run = import_strictly(menu_text_named("System"));
    EXPECT_EQ(run.status, ExitStatus::exited(0));
    EXPECT_EQ(run.out, system_file + ": written\n");
    EXPECT_EQ(run.err, "kestravo: warning: other users cannot read the system menu " + system_file +
                           ": the folder " + home.path() +
                           " (mode 0700) does not let them search it\n");
    // Home and both folders are opened, which leaves the file's own mode 0600 as the only
    // obstacle; the next message names that mode instead of a folder.
    ASSERT_EQ(chmod(home.path().c_str(), 0755), 0);
    fs::permissions(at("sys"), fs::perms(0755));
    fs::permissions(at("sys/vantrelo"), fs::perms(0755));
    run = import_strictly(menu_text_named("System"));
    EXPECT_EQ(run.status, ExitStatus::exited(0));
    // The text is the same, so nothing is written, yet the warning must still come.
    EXPECT_EQ(run.out, system_file + ": unchanged\n");
    EXPECT_EQ(run.err, "kestravo: warning: other users cannot read the system menu " + system_file +
                           " (mode 0600)\n");
    fs::permissions(system_file, fs::perms(0644));
    run = import_strictly(menu_text_named("System 2"));
    EXPECT_EQ(run.out, system_file + ": written\n");
    // The run had umask 077 again, so silence here also means that the rewritten file kept its
    // mode 0644.
    EXPECT_EQ(run.err, "");
    // The user's own file is no system menu: nothing to warn of.
    run = kestravo({"--import", "system.toml"});
    EXPECT_EQ(run.err, "");
}

// A dry run of the real program: both lines, and nothing written, no lock
// file and no folder made, for a file that is missing or holds the list.
TEST_F(MenuTextCli, ADryRunWritesNothingAndTakesNoLock) {
    write_text(at("menu.toml"), menu_text_named("Mail"));
    // Neither cfg nor the folder below it exists, so a dry run that made folders would show at
    // once.
    env["VANTRELO_MENULIST"] = at("cfg/vantrelo/MENULIST.DAT");
    const ProgramRun fresh = kestravo({"--import", "menu.toml", "--dry-run"});
    EXPECT_EQ(fresh.status, ExitStatus::exited(0)) << fresh.err;
    EXPECT_EQ(fresh.out, at("cfg/vantrelo/MENULIST.DAT") + ": would write\n");
    EXPECT_EQ(fresh.err, "");
    EXPECT_FALSE(fs::exists(at("cfg"))) << "no folder made";

    // A real import now gives the later dry runs a list to compare with.
    ASSERT_EQ(kestravo({"--import", "menu.toml"}).status, ExitStatus::exited(0));
    // The real import leaves its folder and file; a lock file beside them
    // is the file store's to keep or remove.
    const std::vector<std::string> folder = listing(at("cfg/vantrelo"));
    const Untouched before = Untouched::of(at("cfg/vantrelo/MENULIST.DAT"));
    // The two options stand the other way round here, and the answer must not depend on their
    // order.
    const ProgramRun same = kestravo({"--dry-run", "--import", "menu.toml"});
    EXPECT_EQ(same.out, at("cfg/vantrelo/MENULIST.DAT") + ": unchanged\n");
    write_text(at("menu.toml"), menu_text_named("Mail 2"));
    const ProgramRun changed = kestravo({"--import", "menu.toml", "--dry-run"});
    EXPECT_EQ(changed.out, at("cfg/vantrelo/MENULIST.DAT") + ": would write\n");
    EXPECT_EQ(changed.err, "");
    const ProgramRun faulty = command({"/bin/sh", "-c",
                                       "printf '[colours]\\nscreen_background = 1.5\\n' | exec "
                                       "\"$0\" --import - --dry-run",
                                       kKestravoPath});
    EXPECT_EQ(faulty.status, ExitStatus::exited(1));
    EXPECT_EQ(faulty.out, "");
    EXPECT_EQ(faulty.err, "-:2:21: screen_background must be an integer, not a float\n");
    EXPECT_EQ(Untouched::now(at("cfg/vantrelo/MENULIST.DAT")), before);
    EXPECT_EQ(listing(at("cfg/vantrelo")), folder) << "no lock file made";

    // While a Kestravo holds the lock, a dry run still answers.
    PtyOptions o = home.options_for(kKestravoPath);
    // options_for names the list directly in the home; this session must hold the lock on the very
    // file that the dry run compares.
    o.env["VANTRELO_MENULIST"] = at("cfg/vantrelo/MENULIST.DAT");
    PtyScreen s(o);
    ASSERT_TRUE(main_menu(s));
    const ProgramRun beside = kestravo({"--import", "menu.toml", "--dry-run"});
    EXPECT_EQ(beside.status, ExitStatus::exited(0)) << beside.err;
    // menu.toml still holds "Mail 2" while the list has "Mail", so the answer is "would write" and
    // no refusal.
    EXPECT_EQ(beside.out, at("cfg/vantrelo/MENULIST.DAT") + ": would write\n");
    s.send("q");
    ASSERT_EQ(s.wait_exit(), ExitStatus::exited(1));
}

// A text on standard input through a pipe, short as an administrator writes
// it: imported, exported whole with every key, and its faults placed at "-".
TEST_F(MenuTextCli, AShortTextOnStandardInputImportsAndExportsWhole) {
    // Left out on purpose are the colours, data_directory and start_from, and for the first entry
    // command_tail too. The export below must show what each of them becomes.
    write_text(at("short.toml"),
               "[[page]]\n[[page.entry]]\nname = 'True'\nprogram_path = 'true'\n"
               "[[page.entry]]\nname = 'Listing'\nprogram_path = 'Z:\\BIN\\LS'\n"
               "command_tail = '-l'\n");
    const ProgramRun imported =
        command({"/bin/sh", "-c", "cat short.toml | exec \"$0\" --import -", kKestravoPath});
    EXPECT_EQ(imported.status, ExitStatus::exited(0)) << imported.err;
    EXPECT_EQ(imported.out, home.menu_list() + ": written\n");
    // The value follows "program_path = ", 15 characters, on the text's fourth line, hence 4:16.
    // The second entry's drive path is no bare name and gets no warning.
    EXPECT_EQ(imported.err,
              "-:4:16: warning: program_path \"true\" is taken as \"/usr/bin/true\", found on "
              "PATH\n");
    const ProgramRun exported = kestravo({"--export"});
    EXPECT_EQ(exported.out,
              "# Vantrelo menu list as text (see vantrelo-menu(5)); load it with: kestravo "
              "--import FILE\n\n[colours]\nscreen_background = 0\nitem_foreground = 7\n"
              "selected_foreground = 15\nselected_background = 0\ntitle_foreground = 15\n"
              "time_date_foreground = 15\npage_foreground = 15\n\n[[page]]\n\n[[page.entry]]\n"
              "name = 'True'\nprogram_path = '/usr/bin/true'\ndata_directory = ''\n"
              "command_tail = ''\nstart_from = 'D'\n\n[[page.entry]]\nname = 'Listing'\n"
              "program_path = 'Z:\\BIN\\LS'\ndata_directory = ''\ncommand_tail = '-l'\n"
              "start_from = 'D'\n");
    const ProgramRun checked = command({"/bin/sh", "-c",
                                        "printf '[[page]]\\n[[page.entry]]\\nname = 1\\n' | exec "
                                        "\"$0\" --check -",
                                        kKestravoPath});
    EXPECT_EQ(checked.status, ExitStatus::exited(1));
    EXPECT_EQ(checked.err,
              "-:2:1: missing key program_path in [[page.entry]]\n"
              "-:3:8: name must be a string, not an integer\n");
}

// A bare name typed in the form is looked up on PATH; the host path found
// is what is saved, and what Parvelin then starts.
TEST_F(MenuTextCli, ABareProgramNameTypedInTheFormIsSavedAsItsHostPath) {
    PtyOptions o = home.options_for(kKestravoPath);
    // The lookup has to pass over the first directory, which should not exist, and take /usr/bin
    // before /bin; the path expected below depends on that order.
    o.env["PATH"] = "/usr/local/nowhere:/usr/bin:/bin";
    PtyScreen s(o);
    // The home has no list yet, so Kestravo opens with the entry form of page 1 and no menu
    // command is needed.
    ASSERT_TRUE(fill_entry_form(s, "True", "true"));
    ASSERT_TRUE(main_menu(s));
    s.send("q");
    ASSERT_EQ(s.wait_exit(), ExitStatus::exited(1));
    EXPECT_EQ(name_at(home.read_menu(), record_at({}, 0)), padded("True"));
    const ProgramRun exported = kestravo({"--export"});
    EXPECT_NE(exported.out.find("program_path = '/usr/bin/true'\n"), std::string::npos)
        << exported.out;
}

// Follows a user without a list of their own: Parvelin shows the system menu, printing leaves only
// PRN in the user's folder, and the first edit through Ins creates the copy there.
TEST_F(MenuTextCli, ParvelinOverASystemMenuAndInsMakingTheUsersOwnCopy) {
    // The administrator installs the system menu with an explicit path; it
    // is written where it names. The first directory of the list has none.
    const std::string system_file = at("sys2/vantrelo/MENULIST.DAT");
    const std::string own_file = at("cfg/vantrelo/MENULIST.DAT");
    write_text(at("system.toml"), menu_text_named("System editor"));
    ProgramRun install = kestravo({"--import", "system.toml", "--menu-list", system_file});
    ASSERT_EQ(install.status, ExitStatus::exited(0)) << install.err;
    // The folder is there but has no list in it, so the search must go on to the next directory.
    fs::create_directories(at("sys1/vantrelo"));
    const Untouched system_before = Untouched::of(system_file);
    const std::vector<std::string> system_folder = listing(at("sys2/vantrelo"));

    // With this variable set, its file would be taken and the search through the XDG directories
    // never tested.
    env.erase("VANTRELO_MENULIST");
    env["XDG_CONFIG_HOME"] = at("cfg");
    // The relative entry in the middle must be passed over without ending the search, since the
    // menu is in the last one.
    env["XDG_CONFIG_DIRS"] = at("sys1") + ":relative:" + at("sys2");
    // A printer that cannot be used: the printout goes to PRN.
    env["VANTRELO_PRINTER"] = at("no-such-dir/printer");
    ProgramRun exported = kestravo({"--export"});
    EXPECT_NE(exported.out.find("name = 'System editor'"), std::string::npos) << exported.err;

    PtyOptions o = home.options_for(kParvelinPath);
    o.env.erase("VANTRELO_MENULIST");
    // Erasing the variable from o.env only takes back what options_for set; this also keeps out a
    // value inherited from the test's own environment.
    o.unset.push_back("VANTRELO_MENULIST");
    for (const auto& [name, value] : env)
        o.env[name] = value;
    PtyScreen s(o);
    ASSERT_TRUE(s.wait_for_text(4, 30, "System editor"));
    s.send(key::F10);
    const std::string own_prn = at("cfg/vantrelo/PRN");
    // The printout is made by another process, so the test has to wait for the file and cannot
    // check just once.
    ASSERT_TRUE(s.wait_until([&] { return fs::exists(own_prn); }, "PRN beside the user's path"));
    EXPECT_FALSE(fs::exists(at("sys2/vantrelo/PRN")));
    // Printing alone must not create the user's list; that is left to Ins.
    EXPECT_FALSE(fs::exists(own_file));

    s.send(key::Ins);
    ASSERT_TRUE(main_menu(s));
    ASSERT_TRUE(append_to_page_1(s, "Notes", "z:\\bin\\true.exe"));
    s.send("q");
    // Parvelin finds the user's new copy and shows it.
    ASSERT_TRUE(s.wait_for_text(6, 26, " 2. Notes"));
    // The system menu's entry is still first, so the copy began with its contents and not as an
    // empty list.
    EXPECT_EQ(s.text(4, 30, 13), "System editor");
    s.send(key::Esc);
    EXPECT_EQ(s.wait_exit(), ExitStatus::exited(1));

    const std::vector<uint8_t> own = bytes_of_file(own_file);
    EXPECT_EQ(name_at(own, record_at({}, 0)), padded("System editor"));
    EXPECT_EQ(name_at(own, record_at({}, 1)), padded("Notes"));
    EXPECT_EQ(Untouched::now(system_file), system_before);
    // The listing was taken after the install, so a lock file, a PRN or a temporary file added
    // since would make the two differ.
    EXPECT_EQ(listing(at("sys2/vantrelo")), system_folder) << "nothing new in the system folder";
}

}  // namespace
}  // namespace e2e
