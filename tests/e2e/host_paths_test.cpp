// Host paths, texts beyond ASCII and drives that are not ready, in the real
// programs: an entry with host paths starts its program in its host folder
// with its tail in UTF-8, Kestravo's form stores host paths as typed and
// characters beyond ASCII as their code page bytes, and a drive whose
// folder is missing lets both programs start and fails where it is used.
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "tests/e2e/menu_fixture.h"
#include "tests/e2e/program_run.h"
#include "tests/e2e/pty_screen.h"

namespace e2e {
namespace {

namespace fs = std::filesystem;

const std::array<int, 7> kColours = {0, 7, 15, 0, 15, 15, 15};

// A copy of the record_args helper at the host path, executable.
void copy_helper(const std::string& path) {
    fs::create_directories(fs::path(path).parent_path());
    fs::copy_file(std::string(TEST_HELPERS_DIR) + "/record_args", path);
    chmod(path.c_str(), 0755);
}

// A text field of the record at the offset in a menu list file: the
// program path (offset 22 in the record), the data directory (103), or the
// name (1), width bytes without the NUL after them.
std::string field_at(const std::vector<uint8_t>& file, size_t at, size_t width) {
    if (file.size() < at + width)
        return "<file too short>";
    return std::string(file.begin() + static_cast<std::ptrdiff_t>(at),
                       file.begin() + static_cast<std::ptrdiff_t>(at + width));
}

std::string padded_to(const std::string& text, size_t width) {
    return text + std::string(width - text.size(), ' ');
}

class HostPaths : public ::testing::Test {
  protected:
    TempHome home;
    std::optional<PtyScreen> screen;
    std::string record = home.path() + "/record";
    PtyScreen& s() { return *screen; }
    // Waits until the child has written its record and the menu is back.
    testing::AssertionResult ran_and_came_back() {
        auto r = s().wait_until([&] { return fs::exists(record); }, "the child's record");
        if (!r)
            return r;
        s().wait_quiet(Millis(200));
        return s().wait_for_text(0, 35, "Parvelin");
    }
};

// A host program path, taken up to its first blank, and a host data
// directory with a blank in its name; the tail's é (82h) and ½ (ABh) reach
// the program as UTF-8.
TEST_F(HostPaths, AnEntryOfHostPathsStartsInItsFolderWithItsTailInUtf8) {
    const std::string folder = home.path() + "/My Folder";
    fs::create_directory(folder);
    const std::string helper = std::string(TEST_HELPERS_DIR) + "/record_args";
    home.write_menu(
        menu_file_bytes(kColours, {{{"Host", helper + " -ignored", folder, "Caf\x82 \xab", 'D'},
                                    {"Own folder", helper, "C:\\", "", 'P'}}}));
    PtyOptions o = home.options_for(kParvelinPath);
    o.env["RECORD_ARGS_FILE"] = record;
    screen.emplace(o);
    ASSERT_TRUE(s().wait_for_text(4, 30, "Host"));

    s().send(key::Enter);
    ASSERT_TRUE(ran_and_came_back());
    std::vector<std::string> rec = lines_of(record);
    ASSERT_EQ(rec.size(), 5u);
    EXPECT_EQ(rec[0], fs::canonical(folder).string());
    EXPECT_EQ(rec[2], helper);
    EXPECT_EQ(rec[3], "Caf\xc3\xa9");
    EXPECT_EQ(rec[4], "\xc2\xbd");

    fs::remove(record);
    s().send("2");
    ASSERT_TRUE(ran_and_came_back());
    rec = lines_of(record);
    ASSERT_EQ(rec.size(), 3u);
    EXPECT_EQ(rec[0], fs::canonical(TEST_HELPERS_DIR).string());
    s().send(key::Esc);
    EXPECT_EQ(s().wait_exit(), ExitStatus::exited(1));
}

// The first run's form takes a host program path and a host data directory
// as typed, a name with é; then Add program takes a DOS program without
// extension that is there, and a name with § typed after a letter, which
// Ctrl-U would have blanked. The file holds the code page's bytes.
TEST_F(HostPaths, KestravosFormStoresHostPathsAsTypedAndCharactersAsTheirBytes) {
    const std::string program = home.path() + "/Some/Host/Prog";
    const std::string data = home.path() + "/Data Dir";
    copy_helper(program);
    copy_helper(home.path() + "/bin/plain");  // C:\BIN\PLAIN, C: being the home
    fs::create_directory(data);
    screen.emplace(home.options_for(kKestravoPath));
    ASSERT_TRUE(s().wait_for_text(9, 0, "Enter name to be displayed on Parvelin:"));
    s().send("Caf\xc3\xa9");
    s().send(key::Tab);
    s().send(program);
    s().send(key::Tab);
    s().send(data);
    ASSERT_TRUE(s().wait_for_text(12, 0, program));
    EXPECT_EQ(s().text(10, 0, 4), "Café");
    s().send(key::CtrlEnter);
    ASSERT_TRUE(s().wait_for_text(20, 31, "Save or Exit? S"));
    s().send("s");
    ASSERT_TRUE(s().wait_for_text(8, 4, "Add program"));

    s().send("a");
    for (const char* question :
         {"Add to which page?", "This Page? Y", "[I]nsert or [A]ppend program? A"}) {
        ASSERT_TRUE(s().wait_until([&] { return s().find(question).has_value(); }, question));
        s().send(key::Enter);
    }
    ASSERT_TRUE(s().wait_for_text(9, 0, "Enter name to be displayed on Parvelin:"));
    s().send("x\xc2\xa7y");
    s().send(key::Tab);
    s().send("c:\\bin\\plain");
    ASSERT_TRUE(s().wait_for_text(12, 0, "C:\\BIN\\PLAIN"));
    EXPECT_EQ(s().text(10, 0, 3), "x§y");
    s().send(key::CtrlEnter);
    ASSERT_TRUE(s().wait_for_text(20, 31, "Save or Exit? S"));
    s().send("s");
    ASSERT_TRUE(s().wait_for_text(3, 3, "Add another program? N"));
    s().send(key::Enter);
    ASSERT_TRUE(s().wait_for_text(8, 4, "Add program"));
    s().send("q");
    EXPECT_EQ(s().wait_exit(), ExitStatus::exited(1));

    const std::vector<uint8_t> file = home.read_menu();
    const size_t first = record_at({}, 0), second = record_at({}, 1);
    EXPECT_EQ(field_at(file, first + 1, 20), padded_to("Caf\x82", 20));
    EXPECT_EQ(field_at(file, first + 22, 80), padded_to(program, 80));
    EXPECT_EQ(field_at(file, first + 103, 80), padded_to(data, 80));
    EXPECT_EQ(field_at(file, second + 1, 20), padded_to("x\x15y", 20));
    EXPECT_EQ(field_at(file, second + 22, 80), padded_to("C:\\BIN\\PLAIN", 80));
}

// D: names a folder that is missing: both programs start; an entry whose
// data directory is on D: starts in the current drive's directory, one
// whose program is on D: shows the failure box, and Kestravo's check of a
// data directory on D: says it does not exist.
TEST_F(HostPaths, ADriveAtAMissingFolderIsNotReady) {
    fs::create_directory(home.path() + "/Work");
    home.write_menu(menu_file_bytes(kColours, {{{"On D", "T:\\RECORD_ARGS", "D:\\WORK"},
                                                {"From D", "D:\\TOOL.EXE", "C:\\WORK"}}}));
    auto options = [&](const std::string& program) {
        PtyOptions o = home.options_for(program);
        o.env["VANTRELO_DRIVE_D"] = home.path() + "/share";
        o.env["VANTRELO_DRIVE_T"] = TEST_HELPERS_DIR;
        o.env["RECORD_ARGS_FILE"] = record;
        return o;
    };
    screen.emplace(options(kParvelinPath));
    ASSERT_TRUE(s().wait_for_text(4, 30, "On D"));
    s().send(key::Enter);
    ASSERT_TRUE(ran_and_came_back());
    std::vector<std::string> rec = lines_of(record);
    ASSERT_GE(rec.size(), 1u);
    EXPECT_EQ(rec[0], fs::canonical(home.path()).string()) << "C:\\, where Parvelin started";
    s().send("2");
    ASSERT_TRUE(s().wait_for_text(14, 6, "  The program failed to properly  "));
    s().send(key::Esc);
    EXPECT_EQ(s().wait_exit(), ExitStatus::exited(1));

    screen.emplace(options(kKestravoPath));
    ASSERT_TRUE(s().wait_for_text(8, 4, "Add program"));
    s().send("m");
    for (const char* question :
         {"Modify from which page?", "This Page? Y", "Modify which program?", "This Program? Y"}) {
        ASSERT_TRUE(s().wait_until([&] { return s().find(question).has_value(); }, question));
        s().send(key::Enter);
    }
    ASSERT_TRUE(s().wait_for_text(10, 0, "On D"));
    // To the data directory, and on out of it.
    for (int i = 0; i < 3; ++i)
        s().send(key::Tab);
    ASSERT_TRUE(
        s().wait_until([&] { return s().find("This directory does not exist.").has_value(); },
                       "the data directory refused"));
    s().send(" ");
    s().send(key::Esc);
    ASSERT_TRUE(s().wait_for_text(20, 31, "Save or Exit? S"));
    s().send("e");
    ASSERT_TRUE(s().wait_for_text(8, 4, "Add program"));
    s().send("q");
    EXPECT_EQ(s().wait_exit(), ExitStatus::exited(1));
}

// A drive setting naming a folder the user may not enter makes a drive that
// is not ready, and the program starts.
TEST_F(HostPaths, AFolderTheUserMayNotEnterIsADriveNotReady) {
    if (geteuid() != 0)
        GTEST_SKIP() << "needs root, so that a folder can be out of the user's reach";
    home.write_menu(menu_file_bytes(kColours, {{{"Editor", "Z:\\BIN\\TRUE"}}}));
    std::string why_not;
    std::optional<PtyOptions> o = unprivileged_options(home, kParvelinPath, why_not);
    if (!o)
        GTEST_SKIP() << why_not;
    // The folder stays root's, out of the user's reach.
    const std::string locked = home.path() + "/locked";
    ASSERT_EQ(mkdir(locked.c_str(), 0700), 0);
    o->env["VANTRELO_DRIVE_D"] = locked;
    screen.emplace(*o);
    ASSERT_TRUE(s().wait_for_text(4, 30, "Editor"));
    s().send(key::Esc);
    EXPECT_EQ(s().wait_exit(), ExitStatus::exited(1));
}

}  // namespace
}  // namespace e2e
