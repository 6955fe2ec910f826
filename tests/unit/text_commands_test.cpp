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

const std::string kReadFile = "/etc/xdg/vantrelo/MENULIST.DAT";
const std::string kSaveFile = "/home/u/.config/vantrelo/MENULIST.DAT";

// The program of every entry of two_pages, one the fake DOS has.
const std::string kProgram = "Z:\\BIN\\TRUE";

// Two pages, as Kestravo's dialogs store them.
MenuList two_pages() {
    MenuList list{};
    list.colours = ColourWords{1, 14, 15, 4, 11, 10, 12};
    list.page_count = 2;
    list.entry_count[0] = 2;
    list.entry_count[1] = 1;
    const char* names[] = {"Editor", "Mail", "Games"};
    MenuEntry* slots[] = {&list.entries[0][0], &list.entries[0][1], &list.entries[1][0]};
    for (int i = 0; i < 3; ++i) {
        *slots[i] = blank_entry;
        std::memcpy(slots[i]->name, names[i], std::strlen(names[i]));
        std::memcpy(slots[i]->program_path, kProgram.data(), kProgram.size());
    }
    return list;
}

std::vector<uint8_t> bytes_of(const std::string& text) {
    return std::vector<uint8_t>(text.begin(), text.end());
}

class TextCommands : public ::testing::Test {
  protected:
    FakeMachine fm;
    MemoryStream out, err;

    void SetUp() override {
        fm.machine.menu_list_path = kReadFile;
        fm.machine.menu_list_save_path = kSaveFile;
        fm.dos.programs = {kProgram};
    }
    int run(TextCommand command, const std::string& file) {
        KestravoOptions options;
        options.text_command = command;
        options.text_file = file;
        return text_commands_run(fm.machine, options, out.file(), err.file());
    }
};

TEST_F(TextCommands, ExportWritesTheFileShownToStandardOutputOrToTheFile) {
    fm.files.files[kReadFile] = encode_menu_list(two_pages());
    const std::string text = export_menu_text(two_pages());
    EXPECT_EQ(run(TextCommand::Export, ""), 0);
    EXPECT_EQ(out.str(), text);
    EXPECT_EQ(run(TextCommand::Export, "menu.toml"), 0);
    EXPECT_EQ(fm.files.files["menu.toml"], bytes_of(text));
    EXPECT_EQ(out.str(), text) << "nothing more on standard output";
    EXPECT_EQ(err.str(), "");
    EXPECT_TRUE(fm.files.locks.empty());
}

TEST_F(TextCommands, ImportSavesTheUsersOwnFileUnderTheLockAndCheckWritesNothing) {
    fm.files.files["menu.toml"] = bytes_of(export_menu_text(two_pages()));
    EXPECT_EQ(run(TextCommand::Check, "menu.toml"), 0);
    EXPECT_EQ(fm.files.writes, 0);
    EXPECT_TRUE(fm.files.locks.empty());
    EXPECT_EQ(run(TextCommand::Import, "menu.toml"), 0);
    EXPECT_EQ(fm.files.locks, std::vector<std::string>{kSaveFile});
    EXPECT_EQ(fm.files.files[kSaveFile], encode_menu_list(two_pages()));
    EXPECT_EQ(fm.files.files.count(kReadFile), 0u);
    EXPECT_EQ(out.str(), kSaveFile + ": written\n");
    EXPECT_EQ(err.str(), "");
}

TEST_F(TextCommands, AnImportOfTheBytesTheFileHoldsWritesNothing) {
    fm.audit_on();
    fm.files.files["menu.toml"] = bytes_of(export_menu_text(two_pages()));
    fm.files.files[kSaveFile] = encode_menu_list(two_pages());
    EXPECT_EQ(run(TextCommand::Import, "menu.toml"), 0);
    EXPECT_EQ(fm.files.writes, 0);
    EXPECT_EQ(out.str(), kSaveFile + ": unchanged\n");
    // One byte more or less is a change.
    fm.files.files[kSaveFile].push_back(0);
    EXPECT_EQ(run(TextCommand::Import, "menu.toml"), 0);
    EXPECT_EQ(fm.files.writes, 1);
    EXPECT_EQ(fm.files.files[kSaveFile], encode_menu_list(two_pages()));
    EXPECT_EQ(out.str(), kSaveFile + ": unchanged\n" + kSaveFile + ": written\n");
    EXPECT_EQ(err.str(), "");
    // The audit log has each import with its result.
    EXPECT_EQ(fm.log.lines, (std::vector<std::string>{
                                "import user=alice file=" + kSaveFile + " result=unchanged",
                                "import user=alice file=" + kSaveFile + " result=written"}));
}

TEST_F(TextCommands, ASystemMenuOthersCannotReadIsNamedWithItsMode) {
    fm.files.files["menu.toml"] = bytes_of(export_menu_text(two_pages()));
    const std::string system = "/etc/xdg/vantrelo/MENULIST.DAT";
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
    for (const auto& c : cases) {
        err.clear();
        fm.machine.menu_list_save_path = c.target;
        fm.files.others_blocked = c.blocked;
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
    const std::vector<std::string> faults = import_menu_text(faulty, "bad.toml").faults;
    ASSERT_EQ(faults.size(), 3u);
    std::string expected;
    for (const std::string& fault : faults)
        expected += fault + "\n";
    for (TextCommand command : {TextCommand::Check, TextCommand::Import}) {
        err.clear();
        EXPECT_EQ(run(command, "bad.toml"), 1);
        EXPECT_EQ(err.str(), expected);
    }
    EXPECT_EQ(fm.files.writes, 0);
    EXPECT_EQ(out.str(), "");
}

// A text without fault whose paths name nothing here is checked and
// imported all the same, with a warning at each such path.
TEST_F(TextCommands, PathsThatNameNothingHereAreWarnedAboutAndTheStatusStays) {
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
    const std::string text = export_menu_text(MenuList{}) + "\n" + entries;
    fm.files.files["menu.toml"] = bytes_of(text);
    fm.dos.programs = {"/usr/bin/top", "C:\\BIN\\PLAIN"};
    fm.dos.existing = {"/srv/Caf\xc3\xa9"};
    ASSERT_TRUE(import_menu_text(text, "menu.toml").list);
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
    EXPECT_EQ(fm.files.writes, 1);
    EXPECT_EQ(out.str(), kSaveFile + ": written\n");
}

TEST_F(TextCommands, FailuresAreSaidWithTheirReasonAndEndWithStatusOne) {
    const std::vector<uint8_t> good = bytes_of(export_menu_text(two_pages()));
    struct Case {
        const char* what;
        TextCommand command;
        std::string file;
        std::function<void(FakeFileStore&)> setup;
        std::string err;
    } cases[] = {
        {"export of a missing menu list", TextCommand::Export, "", [](FakeFileStore&) {},
         "kestravo: cannot read the menu list " + kReadFile + ": No such file or directory\n"},
        {"export of a menu list that cannot be read", TextCommand::Export, "menu.toml",
         [](FakeFileStore& f) {
             f.files[kReadFile] = encode_menu_list(two_pages());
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
             f.lock_status = LockStatus::Refused;
         },
         "kestravo: cannot lock the menu list " + kSaveFile +
             ": /fake/vantrelo/.lock: Read-only file system; nothing was written\n"},
        {"check without the memory it needs", TextCommand::Check, "menu.toml",
         [&](FakeFileStore& f) {
             f.files["menu.toml"] = good;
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
        FakeMachine machine;
        machine.machine.menu_list_path = kReadFile;
        machine.machine.menu_list_save_path = kSaveFile;
        machine.dos.programs = {kProgram};
        machine.audit_on();
        c.setup(machine.files);
        const auto files_before = machine.files.files;
        KestravoOptions options;
        options.text_command = c.command;
        options.text_file = c.file;
        MemoryStream out, err;
        EXPECT_EQ(text_commands_run(machine.machine, options, out.file(), err.file()), 1) << c.what;
        EXPECT_EQ(err.str(), c.err) << c.what;
        EXPECT_EQ(out.str(), "") << c.what;
        EXPECT_EQ(machine.files.files, files_before) << c.what;
        EXPECT_TRUE(machine.log.lines.empty()) << c.what << ": " << machine.log.lines.front();
    }
}

TEST_F(TextCommands, AnExportThatCannotReachStandardOutputIsNoSuccess) {
    fm.files.files[kReadFile] = encode_menu_list(two_pages());
    std::FILE* full = std::fopen("/dev/full", "w");
    ASSERT_NE(full, nullptr);
    KestravoOptions options;
    options.text_command = TextCommand::Export;
    EXPECT_EQ(text_commands_run(fm.machine, options, full, err.file()), 1);
    std::fclose(full);
    EXPECT_EQ(err.str(), "kestravo: cannot write to standard output\n");
}

}  // namespace
