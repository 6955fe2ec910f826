// Kestravo's text commands against the fake file store: what each prints
// and writes, the faults of a text reported whole with nothing written, the
// import refused under another Kestravo's lock, and every failure said with
// its reason and status 1.
#include "maint/text_commands.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "common/menu_list.h"
#include "common/menu_text.h"
#include "tests/unit/fake_machine.h"
#include "tests/unit/memory_stream.h"

namespace {

// The list that an export reads. It differs from the save path so that a command using the wrong
// one of the two is noticed.
const std::string kReadFile = "/etc/xdg/vantrelo/MENULIST.DAT";
// The user's own list, which an import locks, compares and writes.
const std::string kSaveFile = "/home/u/.config/vantrelo/MENULIST.DAT";

// The program of every entry of two_pages, one the fake DOS has.
const std::string kProgram = "Z:\\BIN\\TRUE";

// Two pages, as Kestravo's dialogs store them.
MenuList two_pages() {
    // Zeroed first, so the slots of the pages and entries not filled below are the same at each
    // call. The tests compare encoded bytes, and a stray value would make equal lists differ.
    MenuList list{};
    // Seven values, no two alike, so colours that change places on the way through the text show
    // up in the comparison.
    list.colours = ColourWords{1, 14, 15, 4, 11, 10, 12};
    list.page_count = 2;
    // The counts must agree with the slots below: two entries on the first page and one on the
    // second.
    list.entry_count[0] = 2;
    list.entry_count[1] = 1;
    const char* names[] = {"Editor", "Mail", "Games"};
    // Runs parallel to names: Editor and Mail go to the first page, Games to the second.
    MenuEntry* slots[] = {&list.entries[0][0], &list.entries[0][1], &list.entries[1][0]};
    for (int i = 0; i < 3; ++i) {
        *slots[i] = blank_entry;
        // Copies the letters without a closing NUL, so the rest of the field keeps what
        // blank_entry put there. The blank entry must therefore be assigned first, and the name
        // must fit its field, as nothing here checks the length.
        std::memcpy(slots[i]->name, names[i], std::strlen(names[i]));
        std::memcpy(slots[i]->program_path, kProgram.data(), kProgram.size());
    }
    return list;
}

// The fake file store holds a file as a vector of bytes while the menu text is a string; this
// joins the two without changing a byte.
std::vector<uint8_t> bytes_of(const std::string& text) {
    return std::vector<uint8_t>(text.begin(), text.end());
}

// A stdio stream that reads the text given.
class InputStream {
  public:
    // The text is copied because fmemopen reads straight from the buffer it is given; a caller's
    // temporary string would be gone before the command reads.
    explicit InputStream(const std::string& text = "")
        : text_(text), file_(fmemopen(text_.data(), text_.size(), "r")) {}
    // A copy would hold the same FILE and close it a second time, and would read from the buffer
    // of the object it was copied from.
    InputStream(const InputStream&) = delete;
    InputStream& operator=(const InputStream&) = delete;
    // fmemopen can fail and give null, which fclose must not be handed. The body runs before text_
    // is destroyed, so the buffer is still there when the stream closes.
    ~InputStream() {
        if (file_ != nullptr)
            std::fclose(file_);
    }
    // Lent to the command under test; the object still closes it, so the borrower must not.
    std::FILE* file() { return file_; }

  private:
    // Must stay declared before file_: members are initialised in the order of declaration, and
    // fmemopen takes the address of this string's buffer.
    std::string text_;
    std::FILE* file_;
};

// The writes that reach the streams made by writes_to, in their order: the
// stream's letter and the bytes of each.
struct WriteLog {
    // One element for each call of the stream's write function, not for each line printed. Both
    // streams append to the same vector, which is what lets a test see how their output
    // interleaves.
    std::vector<std::pair<char, std::string>> writes;
    // How many writes reached the stream, and their bytes joined.
    size_t count(char stream) const {
        // Counts by letter alone, so an empty write would count too.
        return static_cast<size_t>(std::count_if(writes.begin(), writes.end(),
                                                 [&](const auto& w) { return w.first == stream; }));
    }
    // Joining the pieces makes a comparison of the text independent of how the stream cut it into
    // writes.
    std::string bytes(char stream) const {
        std::string all;
        for (const auto& [name, text] : writes)
            if (name == stream)
                all += text;
        return all;
    }
};

// A stream whose writes are logged under the letter; unbuffered as standard
// error is, or buffered as standard output into a pipe.
std::FILE* writes_to(WriteLog& log, char stream, bool unbuffered) {
    // What the two callbacks need to know. stdio hands them a single pointer, so the log and the
    // letter travel together in one object on the heap.
    struct Cookie {
        WriteLog* log;
        char stream;
    };
    // Read and seek stay null, which is enough for a stream that is only written.
    cookie_io_functions_t functions{};
    // The lambda captures nothing, because only then does it convert to the plain function pointer
    // that the C interface takes.
    functions.write = [](void* cookie, const char* bytes, size_t size) -> ssize_t {
        const Cookie* c = static_cast<Cookie*>(cookie);
        // The bytes are copied at once, since the pointer leads into memory of stdio that is used
        // again for later output.
        c->log->writes.emplace_back(c->stream, std::string(bytes, size));
        // Reporting the full size tells stdio that nothing is left over; a smaller number would
        // count as a failed write.
        return static_cast<ssize_t>(size);
    };
    // Runs at fclose and frees the cookie, so each stream must be closed once, and while its log
    // still exists, because closing may flush a last write.
    functions.close = [](void* cookie) {
        delete static_cast<Cookie*>(cookie);
        return 0;
    };
    std::FILE* file = fopencookie(new Cookie{&log, stream}, "w", functions);
    // setvbuf must come before the first output. Without a buffer the output reaches the log as
    // the code hands it over, so a command that printed line by line would show as many small
    // writes.
    if (unbuffered)
        std::setvbuf(file, nullptr, _IONBF, 0);
    return file;
}

// Each test gets a fresh object, with its own fake machine and empty output. A test fills the fake
// file store, calls run() one or more times, then looks at the status, the two streams and what
// the store recorded.
class TextCommands : public ::testing::Test {
  protected:
    FakeMachine fm;
    // Both gather the output of every run() in a test until clear() is called, which is why later
    // expectations often repeat the lines of earlier runs.
    MemoryStream out, err;

    // Makes kProgram exist for the fake DOS; otherwise importing or checking two_pages would print
    // warnings and the tests that expect an empty error stream would fail.
    void SetUp() override {
        fm.machine.menu_list_path = kReadFile;
        fm.machine.menu_list_save_path = kSaveFile;
        fm.dos.programs = {kProgram};
    }
    // Carries out one command as a start of the program would and returns its status. An empty
    // file name sends an export to standard output, and a dash makes input the text that is read.
    int run(TextCommand command, const std::string& file, const std::string& input = "",
            bool dry_run = false) {
        KestravoOptions options;
        options.text_command = command;
        options.text_file = file;
        options.dry_run = dry_run;
        // Opened for each call, so every run reads its input from the beginning, and closed on
        // return; out and err stay open for the next run.
        InputStream in(input);
        return text_commands_run(fm.machine, options, in.file(), out.file(), err.file());
    }
};

// Only kReadFile exists in the store, so an export that looked at the save path would find
// nothing.
TEST_F(TextCommands, ExportWritesTheFileShownToStandardOutputOrToTheFile) {
    fm.files.files[kReadFile] = encode_menu_list(two_pages());
    const std::string text = export_menu_text(two_pages());
    EXPECT_EQ(run(TextCommand::Export, ""), 0);
    EXPECT_EQ(out.str(), text);
    EXPECT_EQ(run(TextCommand::Export, "menu.toml"), 0);
    EXPECT_EQ(fm.files.files["menu.toml"], bytes_of(text));
    // The text is there once, from the first run; the export to a file must not add to it.
    EXPECT_EQ(out.str(), text) << "nothing more on standard output";
    EXPECT_EQ(err.str(), "");
    // An export only reads the list, so it must work while someone else holds the lock.
    EXPECT_TRUE(fm.files.locks.empty());
}

// The check runs first, on the same text, so the counters can show that it left no trace before
// the import changes them.
TEST_F(TextCommands, ImportSavesTheUsersOwnFileUnderTheLockAndCheckWritesNothing) {
    fm.files.files["menu.toml"] = bytes_of(export_menu_text(two_pages()));
    EXPECT_EQ(run(TextCommand::Check, "menu.toml"), 0);
    EXPECT_EQ(fm.files.writes, 0);
    EXPECT_TRUE(fm.files.locks.empty());
    EXPECT_EQ(run(TextCommand::Import, "menu.toml"), 0);
    // The lock is asked for by the path of the list that is saved, not of the one that is read.
    EXPECT_EQ(fm.files.locks, std::vector<std::string>{kSaveFile});
    EXPECT_EQ(fm.files.files[kSaveFile], encode_menu_list(two_pages()));
    // count() is used because the index operator would create the very entry whose absence is
    // tested.
    EXPECT_EQ(fm.files.files.count(kReadFile), 0u);
    EXPECT_EQ(out.str(), kSaveFile + ": written\n");
    EXPECT_EQ(err.str(), "");
}

// The saved file is given the exact encoding of the text's list, so there is nothing to change and
// the import ends with status 0 all the same.
TEST_F(TextCommands, AnImportOfTheBytesTheFileHoldsWritesNothing) {
    fm.audit_on();
    fm.files.files["menu.toml"] = bytes_of(export_menu_text(two_pages()));
    fm.files.files[kSaveFile] = encode_menu_list(two_pages());
    EXPECT_EQ(run(TextCommand::Import, "menu.toml"), 0);
    EXPECT_EQ(fm.files.writes, 0);
    EXPECT_EQ(out.str(), kSaveFile + ": unchanged\n");
    // One byte more or less is a change.
    fm.files.files[kSaveFile].push_back(0);
    // The extra byte is at the end, so the comparison has to cover the file's length as well as
    // its leading bytes.
    EXPECT_EQ(run(TextCommand::Import, "menu.toml"), 0);
    // The counter runs from the start of the test; 1 means that the first import added nothing and
    // the second wrote once.
    EXPECT_EQ(fm.files.writes, 1);
    EXPECT_EQ(fm.files.files[kSaveFile], encode_menu_list(two_pages()));
    EXPECT_EQ(out.str(), kSaveFile + ": unchanged\n" + kSaveFile + ": written\n");
    EXPECT_EQ(err.str(), "");
    // The audit log has each import with its result.
    EXPECT_EQ(fm.log.lines, (std::vector<std::string>{
                                "import user=alice file=" + kSaveFile + " result=unchanged",
                                "import user=alice file=" + kSaveFile + " result=written"}));
}

// The order of the steps matters: the commands that only read come first, then the import that
// does not get the lock, and last the one that does, since that one puts the old bytes back and
// ends the half-saved state.
TEST_F(TextCommands, ASaveKilledHalfWayIsReadAsItsOldBytesAndPutBackOnlyByAnImportUnderTheLock) {
    const std::vector<uint8_t> old = encode_menu_list(two_pages());
    const std::vector<uint8_t> half = {1, 2, 3};
    // Export reads this path and import saves to the other, so both are pointed at the one damaged
    // file.
    fm.machine.menu_list_path = kSaveFile;
    fm.files.files[kSaveFile] = half;
    // The file itself holds three useless bytes while the store still has the old ones in kept; a
    // read has to give these.
    fm.files.kept[kSaveFile] = old;
    fm.files.files["menu.toml"] = bytes_of(export_menu_text(two_pages()));
    EXPECT_EQ(run(TextCommand::Export, ""), 0);
    EXPECT_EQ(out.str(), export_menu_text(two_pages()));
    EXPECT_EQ(run(TextCommand::Check, "menu.toml"), 0);
    // The text encodes to the old bytes, so the dry run can say unchanged only if it compared with
    // them and not with the half-written file.
    EXPECT_EQ(run(TextCommand::Import, "menu.toml", "", true), 0);
    EXPECT_TRUE(out.str().ends_with(kSaveFile + ": unchanged\n"))
        << "the dry run's list is the old";
    // Reading the old bytes is not putting them back: after an export, a check and a dry run the
    // store has recorded no recovery.
    EXPECT_TRUE(fm.files.recoveries.empty());
    EXPECT_EQ(fm.files.files[kSaveFile], half) << "read only";

    // While another holds the lock, the half-written file may be a save still under way, so the
    // import must fail before it repairs anything.
    fm.files.lock_status = LockStatus::Busy;
    EXPECT_EQ(run(TextCommand::Import, "menu.toml"), 1);
    EXPECT_TRUE(fm.files.recoveries.empty()) << "not without the lock";
    fm.files.lock_status = LockStatus::Held;
    EXPECT_EQ(run(TextCommand::Import, "menu.toml"), 0);
    EXPECT_EQ(fm.files.recoveries, std::vector<std::string>{kSaveFile});
    EXPECT_EQ(fm.files.files[kSaveFile], old);
    // The recovery restored the bytes that the text stands for, so the import then finds nothing
    // to write; the store records a recovery apart from its writes.
    EXPECT_EQ(fm.files.writes, 0);
    EXPECT_TRUE(out.str().ends_with(kSaveFile + ": unchanged\n"));
}

// A dry run checks as the import does and says what it would do; it takes
// no lock, makes no folder and writes nothing.
TEST_F(TextCommands, ADryRunSaysWhetherTheImportWouldWriteAndTouchesNothing) {
    // The save file does not exist yet, which counts as a difference, so the first answer is that
    // the import would write.
    fm.files.files["menu.toml"] = bytes_of(export_menu_text(two_pages()));
    EXPECT_EQ(run(TextCommand::Import, "menu.toml", "", true), 0);
    EXPECT_EQ(out.str(), kSaveFile + ": would write\n");
    fm.files.files[kSaveFile] = encode_menu_list(two_pages());
    EXPECT_EQ(run(TextCommand::Import, "menu.toml", "", true), 0);
    EXPECT_EQ(out.str(), kSaveFile + ": would write\n" + kSaveFile + ": unchanged\n");
    // Faults as the import has them.
    fm.files.files["menu.toml"] = bytes_of("[colours]\nscreen_background = 'x'\n");
    EXPECT_EQ(run(TextCommand::Import, "menu.toml", "", true), 1);
    // The place is that of the value: screen_background has 17 characters and the equals sign with
    // its blanks 3, so the value starts at column 21.
    EXPECT_EQ(err.str(), "menu.toml:2:21: screen_background must be an integer, not a string\n");
    EXPECT_EQ(fm.files.writes, 0);
    EXPECT_TRUE(fm.files.locks.empty());
    EXPECT_TRUE(fm.files.folders.empty());
    // The same two lines as before, so the faulty text added no result of its own.
    EXPECT_EQ(out.str(), kSaveFile + ": would write\n" + kSaveFile + ": unchanged\n");
}

// "-" is standard input, for both commands that read a text; its faults are
// placed at "-".
TEST_F(TextCommands, StandardInputIsTheTextOfADash) {
    const std::string text = export_menu_text(two_pages());
    // The dry run goes first and must leave the save file missing; otherwise the real import after
    // it would say unchanged.
    EXPECT_EQ(run(TextCommand::Import, "-", text, true), 0);
    EXPECT_EQ(run(TextCommand::Import, "-", text), 0);
    EXPECT_EQ(fm.files.files[kSaveFile], encode_menu_list(two_pages()));
    EXPECT_EQ(out.str(), kSaveFile + ": would write\n" + kSaveFile + ": written\n");
    // The dash must not be taken for the name of a file in the store.
    EXPECT_EQ(fm.files.files.count("-"), 0u);
    // The exported text has two pages and ends with a newline, so the added header opens page 3 on
    // the line after the last, which is the number of newlines plus 1.
    EXPECT_EQ(run(TextCommand::Check, "-", text + "[[page]]\n"), 1);
    EXPECT_EQ(err.str(), "-:" + std::to_string(std::count(text.begin(), text.end(), '\n') + 1) +
                             ":1: page 3 has no entries\n");
    err.clear();
    // One byte over the limit. The text is a single long comment, so its length is the only thing
    // there is to complain about.
    EXPECT_EQ(run(TextCommand::Check, "-", std::string(kMaxMenuTextBytes + 1, '#')), 1);
    EXPECT_EQ(err.str(), "-:1:1: the text is longer than the 1048576 bytes of a menu text\n");
    // A standard input that cannot be read.
    err.clear();
    // run() always supplies a readable stream, so this case calls the command directly with a
    // stream of its own.
    KestravoOptions options;
    options.text_command = TextCommand::Check;
    options.text_file = "-";
    // A stream opened only for writing makes each read fail with EBADF, whose message is the
    // reason expected below.
    std::FILE* write_only = std::fopen("/dev/null", "w");
    ASSERT_NE(write_only, nullptr);
    EXPECT_EQ(text_commands_run(fm.machine, options, write_only, out.file(), err.file()), 1);
    std::fclose(write_only);
    EXPECT_EQ(err.str(), "kestravo: cannot read standard input: Bad file descriptor\n");
}

// A short text: the keys that may be left out take the values of a new
// menu list and a new entry, and the export writes every key.
TEST_F(TextCommands, AShortTextImportsAndExportsWhole) {
    // Left out are the colours, both data directories and command tails, and the first entry's
    // start_from. The program is the one the fake DOS knows, so no warning appears.
    const std::string text =
        "[[page]]\n[[page.entry]]\nname = 'Editor'\nprogram_path = 'Z:\\BIN\\TRUE'\n"
        "[[page.entry]]\nname = 'Mail'\nprogram_path = 'Z:\\BIN\\TRUE'\nstart_from = 'p'\n";
    EXPECT_EQ(run(TextCommand::Import, "-", text), 0);
    EXPECT_EQ(err.str(), "");
    // Built by hand and not by importing the text, so the defaults are checked against blank_entry
    // and kDefaultColours themselves.
    MenuList expected{};
    expected.colours = kDefaultColours;
    expected.page_count = 1;
    expected.entry_count[0] = 2;
    const char* names[] = {"Editor", "Mail"};
    for (int e = 0; e < 2; ++e) {
        MenuEntry& entry = expected.entries[0][e];
        entry = blank_entry;
        std::memcpy(entry.name, names[e], std::strlen(names[e]));
        std::memcpy(entry.program_path, kProgram.data(), kProgram.size());
    }
    // The text has a small p; the stored list holds the capital, and so does the export below.
    expected.entries[0][1].start_from = 'P';
    EXPECT_EQ(fm.files.files[kSaveFile], encode_menu_list(expected));
    // An export reads this path, which SetUp points at another file; it must now show what was
    // just saved.
    fm.machine.menu_list_path = kSaveFile;
    out.clear();
    EXPECT_EQ(run(TextCommand::Export, ""), 0);
    EXPECT_EQ(out.str(), export_menu_text(expected));
    for (const char* key : {"[colours]", "screen_background = 0", "data_directory = ''",
                            "command_tail = ''", "start_from = 'D'", "start_from = 'P'"})
        EXPECT_NE(out.str().find(key), std::string::npos) << key;
}

// A bare program name that names no program here is looked for on the
// search path of the machine that checks or imports the text; what is
// found is stored, and a warning says so.
TEST_F(TextCommands, ABareProgramNameIsTakenAsTheProgramTheSearchPathFinds) {
    const std::string text =
        "[[page]]\n[[page.entry]]\nname = 'Manual'\nprogram_path = 'man'\n"
        "[[page.entry]]\nname = 'Top'\nprogram_path = 'TOP -d 1'\n"
        "[[page.entry]]\nname = 'None'\nprogram_path = 'none'\n";
    // The second entry writes TOP in capitals with arguments, yet top is what is found, and the
    // arguments are kept behind the full path.
    fm.dos.on_search_path = {{"man", "/usr/bin/man"}, {"top", "/usr/bin/top"}};
    const std::string warnings =
        "-:4:16: warning: program_path \"man\" is taken as \"/usr/bin/man\", found on PATH\n"
        "-:7:16: warning: program_path \"TOP -d 1\" is taken as \"/usr/bin/top -d 1\", found on "
        "PATH\n"
        "-:10:16: warning: program_path names no program on this machine\n";
    // A check gives the same warnings as the import. They are not faults, so the status stays 0
    // even for the program that was not found.
    EXPECT_EQ(run(TextCommand::Check, "-", text), 0);
    EXPECT_EQ(err.str(), warnings);
    err.clear();
    EXPECT_EQ(run(TextCommand::Import, "-", text), 0);
    EXPECT_EQ(err.str(), warnings);
    MenuList list{};
    decode_menu_list(fm.files.files[kSaveFile].data(), fm.files.files[kSaveFile].size(), list);
    // Each comparison takes one character more than the path, here 12 + 1 = 13. The blank at the
    // end shows that the stored value stops there and that the field is padded with blanks.
    EXPECT_EQ(std::string(list.entries[0][0].program_path, 13), "/usr/bin/man ");
    EXPECT_EQ(std::string(list.entries[0][1].program_path, 18), "/usr/bin/top -d 1 ");
    // A name that is found nowhere is stored as the text has it.
    EXPECT_EQ(std::string(list.entries[0][2].program_path, 5), "none ");
}

TEST_F(TextCommands, ASystemMenuOthersCannotReadIsNamedWithItsMode) {
    fm.files.files["menu.toml"] = bytes_of(export_menu_text(two_pages()));
    const std::string system = "/etc/xdg/vantrelo/MENULIST.DAT";
    // The warning depends on whether the save path is one of these; here the second matches, so
    // looking at the first alone would not do.
    fm.machine.menu_list_system = {"/usr/local/etc/xdg/vantrelo/MENULIST.DAT", system};
    const struct {
        const char* what;
        std::string target;
        std::optional<OthersBlocked> blocked;
        std::string err;
    } cases[] = {
        {"the file", system, OthersBlocked{system, 0600, false},
         "kestravo: warning: other users cannot read the system menu " + system + " (mode 0600)\n"},
        {"a folder", system, OthersBlocked{"/etc/xdg/vantrelo", 0750, true},
         "kestravo: warning: other users cannot read the system menu " + system +
             ": the folder /etc/xdg/vantrelo (mode 0750) does not let them search it\n"},
        {"readable", system, std::nullopt, ""},
        {"no system menu", kSaveFile, OthersBlocked{kSaveFile, 0600, false}, ""},
    };
    // The same text is imported every time. The second case therefore finds its file already up to
    // date, and the warning must come even though nothing is written. In the last case others are
    // blocked too, but the target is the user's own list, so nothing is said.
    for (const auto& c : cases) {
        err.clear();
        fm.machine.menu_list_save_path = c.target;
        fm.files.others_blocked = c.blocked;
        // A list that others cannot read is still saved, so this remains a warning and no failure.
        EXPECT_EQ(run(TextCommand::Import, "menu.toml"), 0) << c.what;
        EXPECT_EQ(err.str(), c.err) << c.what;
    }
}

TEST_F(TextCommands, EveryFaultOfTheTextIsReportedAndNothingWritten) {
    const std::string faulty =
        "[colours]\nscreen_background = 99999\nitem_foreground = 7\n"
        "selected_foreground = 15\nselected_background = 0\ntitle_foreground = 15\n"
        "time_date_foreground = 15\npage_foreground = 15\n\n[[page]]\n[[page.entry]]\n"
        "name = 'An entry name longer than twenty'\nprogram_path = ''\ndata_directory = ''\n"
        "command_tail = ''\nstart_from = 'X'\n";
    fm.files.files["bad.toml"] = bytes_of(faulty);
    // The expected lines come from the importer itself, so this test does not fix their wording,
    // only that the command prints each one, in order, on a line of its own.
    const std::vector<std::string> faults = import_menu_text(faulty, "bad.toml").faults;
    // Stops the test if the text has lost its faults; with none, the expected output would be
    // empty and the comparison would prove little.
    ASSERT_EQ(faults.size(), 3u);
    std::string expected;
    for (const std::string& fault : faults)
        expected += fault + "\n";
    // Both commands must report the same lines; the error stream is cleared in between, so each is
    // compared alone.
    for (TextCommand command : {TextCommand::Check, TextCommand::Import}) {
        err.clear();
        EXPECT_EQ(run(command, "bad.toml"), 1);
        EXPECT_EQ(err.str(), expected);
    }
    EXPECT_EQ(fm.files.writes, 0);
    EXPECT_EQ(out.str(), "");
}

// Many thousand faults reach an unbuffered standard error in a few blocks,
// each line whole, and a terminal that shows both streams sees the lines
// of an import in their order.
TEST_F(TextCommands, TheLinesOfATextGoOutInBlocksAndInTheirOrder) {
    // Each line is 12 bytes long, so 87380 of them make 1048560 bytes, 16 below the limit of a
    // menu text. The text is thus about as long as can be without being refused for its length.
    std::string keys;
    for (int i = 0; i < 87380; ++i) {
        // Room for the 12 characters and the closing NUL that snprintf adds.
        char line[16];
        std::snprintf(line, sizeof line, "k%06d = 1\n", i);
        keys += line;
    }
    fm.files.files["keys.toml"] = bytes_of(keys);
    std::string expected;
    for (const std::string& fault : import_menu_text(keys, "keys.toml").faults)
        expected += fault + "\n";
    WriteLog log;
    std::FILE* log_out = writes_to(log, 'o', false);
    // The error stream has no buffer of its own here, so the grouping into blocks has to come from
    // the command.
    std::FILE* log_err = writes_to(log, 'e', true);
    KestravoOptions options;
    options.text_command = TextCommand::Check;
    options.text_file = "keys.toml";
    EXPECT_EQ(text_commands_run(fm.machine, options, stdin, log_out, log_err), 1);
    EXPECT_EQ(log.bytes('e'), expected);
    // Allows one write for each full 64 KiB of output and one for the rest: 5000000 bytes, for
    // example, could take at most 76 + 1 = 77 writes.
    EXPECT_LE(log.count('e'), expected.size() / 65536 + 1);
    EXPECT_EQ(log.count('o'), 0u);

    // Warnings, the line of the file written, and the warning about the
    // system menu after it.
    log.writes.clear();
    fm.files.files["menu.toml"] = bytes_of(export_menu_text(two_pages()));
    // With no program known, every entry of two_pages gives a warning, which fills the first block
    // on the error stream.
    fm.dos.programs.clear();
    // Makes the saved file count as the system menu, so that the blocked access set next leads to
    // a warning after the save.
    fm.machine.menu_list_system = {kSaveFile};
    fm.files.others_blocked = OthersBlocked{kSaveFile, 0600, false};
    options.text_command = TextCommand::Import;
    options.text_file = "menu.toml";
    EXPECT_EQ(text_commands_run(fm.machine, options, stdin, log_out, log_err), 0);
    std::string order;
    for (const auto& [stream, bytes] : log.writes)
        order += stream;
    // One letter for each write: the warnings in one block, the result, then the warning about the
    // system menu. The output stream is buffered, so the command has to flush it before the last
    // warning; left until the stream is closed, its line would come last.
    EXPECT_EQ(order, "eoe");
    EXPECT_EQ(log.writes[1].second, kSaveFile + ": written\n");
    // Closing frees the cookies, and must happen while log is alive because the write function
    // still refers to it.
    std::fclose(log_out);
    std::fclose(log_err);
}

// A text without fault whose paths name nothing here is checked and
// imported all the same, with a warning at each such path.
TEST_F(TextCommands, PathsThatNameNothingHereAreWarnedAboutAndTheStatusStays) {
    // The second and third entries name things the fake DOS has. The last has data_directory
    // before program_path, the reverse of the first, so the warnings must follow the order of the
    // text and not a fixed order of the keys.
    const std::string entries =
        "[[page]]\n"
        "[[page.entry]]\nname = 'Gone'\nprogram_path = 'C:\\X.EXE'\n"
        "data_directory = 'C:\\NOTES'\ncommand_tail = ''\nstart_from = 'D'\n"
        "[[page.entry]]\nname = 'Top'\nprogram_path = '/usr/bin/top -d 1'\n"
        "data_directory = ''\ncommand_tail = ''\nstart_from = 'D'\n"
        "[[page.entry]]\nname = 'Plain'\nstart_from = 'P'\ncommand_tail = ''\n"
        "data_directory = '/srv/Caf\xc3\xa9'\nprogram_path = 'C:\\BIN\\PLAIN'\n"
        "[[page.entry]]\nname = 'Other order'\ncommand_tail = ''\nstart_from = 'P'\n"
        "data_directory = '/srv/none'\nprogram_path = '/usr/bin/none'\n";
    // The export of an empty list goes in front, so the entries start at a line number that the
    // test has to compute.
    const std::string text = export_menu_text(MenuList{}) + "\n" + entries;
    fm.files.files["menu.toml"] = bytes_of(text);
    // The second entry's path carries arguments, and only the part before them is listed here; it
    // must be found without them.
    fm.dos.programs = {"/usr/bin/top", "C:\\BIN\\PLAIN"};
    fm.dos.existing = {"/srv/Caf\xc3\xa9"};
    ASSERT_TRUE(import_menu_text(text, "menu.toml").list);
    // The number of newlines before the entries. Line n of the entries is then line first + n of
    // the whole text: the first program_path is the fourth line, so its warning is at first + 4.
    const int first = static_cast<int>(std::count(text.begin(), text.end() - entries.size(), '\n'));
    const std::string line = "menu.toml:";
    const std::string expected = line + std::to_string(first + 4) +
                                 ":16: warning: program_path names no program on this machine\n" +
                                 line + std::to_string(first + 5) +
                                 ":18: warning: data_directory names no folder on this machine\n" +
                                 line + std::to_string(first + 24) +
                                 ":18: warning: data_directory names no folder on this machine\n" +
                                 line + std::to_string(first + 25) +
                                 ":16: warning: program_path names no program on this machine\n";
    EXPECT_EQ(run(TextCommand::Check, "menu.toml"), 0);
    EXPECT_EQ(err.str(), expected);
    err.clear();
    EXPECT_EQ(run(TextCommand::Import, "menu.toml"), 0);
    EXPECT_EQ(err.str(), expected);
    // The check wrote nothing and the import wrote once, in spite of the four warnings.
    EXPECT_EQ(fm.files.writes, 1);
    EXPECT_EQ(out.str(), kSaveFile + ": written\n");
}

TEST_F(TextCommands, FailuresAreSaidWithTheirReasonAndEndWithStatusOne) {
    // Some setups below capture this by reference, so it has to be declared before the table and
    // live through the loop.
    const std::vector<uint8_t> good = bytes_of(export_menu_text(two_pages()));
    struct Case {
        const char* what;
        TextCommand command;
        std::string file;
        // Prepares the store of one case after the common settings are made, so it can override
        // any of them that concern files.
        std::function<void(FakeFileStore&)> setup;
        std::string err;
    } cases[] = {
        {"export of a missing menu list", TextCommand::Export, "", [](FakeFileStore&) {},
         "kestravo: cannot read the menu list " + kReadFile + ": No such file or directory\n"},
        {"export of a menu list that cannot be read", TextCommand::Export, "menu.toml",
         [](FakeFileStore& f) {
             f.files[kReadFile] = encode_menu_list(two_pages());
             // The list exists and still cannot be read, so the message must carry the store's
             // reason and not claim that the file is missing.
             f.read_status_override = ReadStatus::ReadError;
             f.read_reason = "Permission denied";
         },
         "kestravo: cannot read the menu list " + kReadFile + ": Permission denied\n"},
        {"export to a file that cannot be written", TextCommand::Export, "/ro/menu.toml",
         [](FakeFileStore& f) {
             f.files[kReadFile] = encode_menu_list(two_pages());
             f.write_status_override = WriteStatus::CannotCreate;
         },
         "kestravo: cannot write /ro/menu.toml: Permission denied\n"},
        {"import of a missing text", TextCommand::Import, "none.toml", [](FakeFileStore&) {},
         "kestravo: cannot read none.toml: No such file or directory\n"},
        {"check of a text too long", TextCommand::Check, "big.toml",
         [](FakeFileStore& f) { f.files["big.toml"].assign(kMaxMenuTextBytes + 5, ' '); },
         "big.toml:1:1: the text is longer than the 1048576 bytes of a menu text\n"},
        {"import while a Kestravo holds the lock", TextCommand::Import, "menu.toml",
         [&](FakeFileStore& f) {
             f.files["menu.toml"] = good;
             f.lock_status = LockStatus::Busy;
         },
         "kestravo: the menu list " + kSaveFile +
             " is being changed elsewhere (a Kestravo has it open); nothing was written\n"},
        {"import whose lock is refused to a user who could save", TextCommand::Import, "menu.toml",
         [&](FakeFileStore& f) {
             f.files["menu.toml"] = good;
             // Unlike Busy, no one else has the list open; the lock itself could not be taken, and
             // the message gives the lock's path and the system's reason.
             f.lock_status = LockStatus::Refused;
         },
         "kestravo: cannot lock the menu list " + kSaveFile +
             ": /fake/vantrelo/.lock: Read-only file system; nothing was written\n"},
        {"check without the memory it needs", TextCommand::Check, "menu.toml",
         [&](FakeFileStore& f) {
             f.files["menu.toml"] = good;
             // The exception has to be caught inside the command and turned into a message and
             // status 1; if it escaped, the test would fail.
             f.read_throws_bad_alloc = true;
         },
         "kestravo: out of memory\n"},
        {"import whose save fails", TextCommand::Import, "menu.toml",
         [&](FakeFileStore& f) {
             f.files["menu.toml"] = good;
             f.write_status_override = WriteStatus::CannotCreate;
         },
         "kestravo: cannot save the menu list " + kSaveFile + ": Permission denied\n"},
    };
    for (const Case& c : cases) {
        // A new machine for each case keeps an override set by one setup from reaching the next.
        // The fixture's own machine and streams are not used here.
        FakeMachine machine;
        machine.machine.menu_list_path = kReadFile;
        machine.machine.menu_list_save_path = kSaveFile;
        machine.dos.programs = {kProgram};
        // Switched on so that the empty log tested below says something: with auditing off it
        // would be empty in any case.
        machine.audit_on();
        c.setup(machine.files);
        // Taken after the setup, so the comparison at the end shows only what the command itself
        // changed.
        const auto files_before = machine.files.files;
        KestravoOptions options;
        options.text_command = c.command;
        options.text_file = c.file;
        MemoryStream out, err;
        InputStream in;
        EXPECT_EQ(text_commands_run(machine.machine, options, in.file(), out.file(), err.file()), 1)
            << c.what;
        EXPECT_EQ(err.str(), c.err) << c.what;
        EXPECT_EQ(out.str(), "") << c.what;
        EXPECT_EQ(machine.files.files, files_before) << c.what;
        // The first log line is read only when the check fails, and then the list has one, so
        // front() is not called on an empty vector.
        EXPECT_TRUE(machine.log.lines.empty()) << c.what << ": " << machine.log.lines.front();
    }
}

// A buffered stream can accept the text and fail only when it is flushed, so the command has to
// flush and look at the result before it reports success.
TEST_F(TextCommands, AnExportThatCannotReachStandardOutputIsNoSuccess) {
    fm.files.files[kReadFile] = encode_menu_list(two_pages());
    // On Linux, /dev/full opens normally and refuses every write as if the disk were full.
    std::FILE* full = std::fopen("/dev/full", "w");
    ASSERT_NE(full, nullptr);
    KestravoOptions options;
    options.text_command = TextCommand::Export;
    EXPECT_EQ(text_commands_run(fm.machine, options, stdin, full, err.file()), 1);
    std::fclose(full);
    EXPECT_EQ(err.str(), "kestravo: cannot write to standard output\n");
}

}  // namespace
