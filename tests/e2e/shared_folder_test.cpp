// What another user plants in a folder that everyone may write in, met by
// root's programs and by the owner's, with the real programs, the planter
// an unprivileged user through setpriv: keep copies made to look like a
// save cut short, which neither a check, an export, a settings check nor
// Parvelin's reading trusts or writes back; a link at PRN, which F10 never
// appends through; a lock file, which is neither used nor obeyed while two
// editors of the file still keep each other out. And a user whom the
// list's ACL lets write it, who takes the lock and saves.
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/xattr.h>
#include <unistd.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <string>
#include <vector>

#include "platform/files/host_paths.h"
#include "platform/files/in_place_write.h"
#include "tests/e2e/menu_fixture.h"
#include "tests/e2e/program_run.h"
#include "tests/e2e/pty_screen.h"

namespace e2e {
namespace {

namespace fs = std::filesystem;

const std::array<int, 7> kColours = {0, 7, 15, 0, 15, 15, 15};
// A second user without privileges, the planter where the first one owns
// the file.
constexpr int kOtherId = 65533;

// The file's bytes as text.
std::string contents(const std::string& path) {
    const std::vector<uint8_t> bytes = bytes_of_file(path);
    return std::string(bytes.begin(), bytes.end());
}

// The bytes of a menu list file.
std::string menu_text(const std::vector<FixturePage>& pages) {
    const std::vector<uint8_t> bytes = menu_file_bytes(kColours, pages);
    return std::string(bytes.begin(), bytes.end());
}

class SharedFolder : public ::testing::Test {
  protected:
    TempHome home;
    // The folder everyone may write in; XDG_CONFIG_DIRS makes it the system
    // folder of the settings (its settings.toml).
    const std::string shared = home.path() + "/vantrelo";
    std::map<std::string, std::string> env = {{"HOME", home.path()},
                                              {"XDG_CONFIG_DIRS", home.path()},
                                              {"XDG_CONFIG_HOME", home.path() + "/cfg"}};

    void SetUp() override {
        if (geteuid() != 0 || access("/usr/bin/setpriv", X_OK) != 0)
            GTEST_SKIP() << "needs root and setpriv (util-linux) to plant files as another user";
        ASSERT_EQ(chmod(home.path().c_str(), 0755), 0);
        fs::create_directories(shared);
        ASSERT_EQ(chmod(shared.c_str(), 01777), 0);
    }
    std::string at(const std::string& relative) const { return home.path() + "/" + relative; }
    ProgramRun command(const std::vector<std::string>& argv) {
        return run_command(argv, env, home.path());
    }
    // Runs the command line as the user through setpriv; asserts it worked.
    void as(int id, const std::vector<std::string>& argv) {
        const ProgramRun run = command(as_user(argv, id));
        ASSERT_EQ(run.status, ExitStatus::exited(0)) << argv[0] << ": " << run.err;
    }
    // Options for a program in the pseudo-terminal with the environment.
    PtyOptions options(const std::vector<std::string>& argv) const {
        PtyOptions o = home.options_for(argv.front());
        o.argv = argv;
        o.env.erase("VANTRELO_MENULIST");
        for (const auto& [name, value] : env)
            o.env[name] = value;
        return o;
    }
};

// The bytes of a keep copy for the file as a save in place makes one, with
// the planted text as its old bytes and the file's bytes as the start of
// its new ones: were it trusted, the file would read as the planted text.
std::string copy_claiming(const std::string& file, const std::string& planted) {
    struct stat st;
    EXPECT_EQ(stat(file.c_str(), &st), 0);
    const std::string now = contents(file);
    EXPECT_LT(planted.size(), now.size());
    KeepCopyHeader header{};
    std::memcpy(header.magic, kKeepCopyMagic, sizeof header.magic);
    header.device = st.st_dev;
    header.inode = st.st_ino;
    header.old_size = planted.size();
    header.new_size = now.size() + 1;
    return std::string(reinterpret_cast<const char*>(&header), sizeof header) + planted + now +
           "\n";
}

TEST_F(SharedFolder, APlantedKeepCopyChangesNothingThatRootReads) {
    struct File {
        std::string name;
        std::string text;
        std::string planted;
    } files[] = {
        {"office.toml", "", "[colours\n"},
        {"settings.toml", "[screen]\nhelp_hint = true\n", "[bogus]\n"},
        {"MENULIST.DAT", menu_text({{{"Root's", "Z:\\BIN\\TRUE"}, {"Second", "Z:\\BIN\\TRUE"}}}),
         menu_text({{{"Planted", "Z:\\BIN\\TRUE"}}})},
    };
    // A menu text that checks: the export of root's list.
    write_text(shared + "/MENULIST.DAT", files[2].text);
    files[0].text =
        command({kKestravoPath, "--export", "--menu-list", shared + "/MENULIST.DAT"}).out;
    ASSERT_NE(files[0].text.find("Root's"), std::string::npos);
    std::vector<Untouched> before;
    std::vector<std::string> planted_copies;
    for (const File& f : files) {
        const std::string path = shared + "/" + f.name;
        write_text(path, f.text);
        write_text(at("plant"), copy_claiming(path, f.planted));
        ASSERT_EQ(chmod(at("plant").c_str(), 0644), 0);
        planted_copies.push_back(host_paths_keep_file(path));
        as(kUnprivilegedId, {"/bin/cp", at("plant"), planted_copies.back()});
        before.push_back(Untouched::of(path));
    }
    const std::string copy_bytes = contents(planted_copies.front());

    const ProgramRun check = command({kKestravoPath, "--check", shared + "/office.toml"});
    EXPECT_EQ(check.status, ExitStatus::exited(0)) << check.err;
    EXPECT_EQ(check.err, "");
    const ProgramRun exported =
        command({kKestravoPath, "--export", "--menu-list", shared + "/MENULIST.DAT"});
    EXPECT_EQ(exported.status, ExitStatus::exited(0)) << exported.err;
    EXPECT_EQ(exported.out, files[0].text);
    const ProgramRun settings =
        command({kParvelinPath, "--check-settings", shared + "/settings.toml"});
    EXPECT_EQ(settings.status, ExitStatus::exited(0)) << settings.err;
    EXPECT_EQ(settings.err, "");
    {
        // Parvelin reads its settings and its menu list there.
        PtyScreen s(options({kParvelinPath, "--menu-list", shared + "/MENULIST.DAT"}));
        ASSERT_TRUE(s.wait_for_text(4, 30, "Root's"));
        EXPECT_TRUE(s.wait_for_text(24, 70, "F1 = Help")) << "the settings file's own";
        s.send(key::Esc);
        EXPECT_EQ(s.wait_exit(), ExitStatus::exited(1));
    }

    for (size_t i = 0; i < std::size(files); ++i) {
        EXPECT_EQ(Untouched::now(shared + "/" + files[i].name), before[i]) << files[i].name;
        EXPECT_TRUE(fs::exists(planted_copies[i])) << "the planted copy stays";
    }
    EXPECT_EQ(contents(planted_copies.front()), copy_bytes);
}

TEST_F(SharedFolder, F10NeverAppendsThroughALinkAnotherUserPlantedAtPrn) {
    write_text(shared + "/MENULIST.DAT", menu_text({{{"Root's", "Z:\\BIN\\TRUE"}}}));
    const std::string victim = at("private/victim");
    write_text(victim, "root's own\n");
    as(kUnprivilegedId, {"/bin/ln", "-s", victim, shared + "/PRN"});
    // The printer cannot take the job: it goes to PRN beside the menu list.
    PtyOptions o = options({kParvelinPath, "--menu-list", shared + "/MENULIST.DAT"});
    o.env["VANTRELO_PRINTER"] = at("no-such-dir/printer");
    PtyScreen s(o);
    ASSERT_TRUE(s.wait_for_text(4, 30, "Root's"));
    s.send(key::F10);
    s.pump(Millis(500));
    s.send(key::Esc);
    EXPECT_EQ(s.wait_exit(), ExitStatus::exited(1));
    EXPECT_EQ(contents(victim), "root's own\n");
    EXPECT_TRUE(fs::is_symlink(shared + "/PRN"));
}

TEST_F(SharedFolder, ALockFileAnotherUserPlantedStopsNoSaveAndTwoEditorsStillExclude) {
    const std::string list = shared + "/MENULIST.DAT";
    write_text(list, menu_text({{{"Owner's", "Z:\\BIN\\TRUE"}}}));
    ASSERT_EQ(chown(list.c_str(), kUnprivilegedId, kUnprivilegedId), 0);
    write_text(at("menu.toml"),
               replaced(command({kKestravoPath, "--export", "--menu-list", list}).out, "Owner's",
                        "Imported"));
    ASSERT_EQ(chmod(at("menu.toml").c_str(), 0644), 0);
    const std::string lock = host_paths_lock_file(list);
    as(kOtherId, {"/usr/bin/touch", lock});
    const std::vector<std::string> import = {kKestravoPath, "--import", at("menu.toml"),
                                             "--menu-list", list};

    const ProgramRun owners = command(as_user(import));
    EXPECT_EQ(owners.status, ExitStatus::exited(0)) << owners.err;
    EXPECT_EQ(owners.out, list + ": written\n");
    {
        PtyScreen editor(options(as_user({kKestravoPath, "--menu-list", list})));
        ASSERT_TRUE(editor.wait_for_text(8, 4, "Add program"));
        const std::string busy = "kestravo: the menu list " + list +
                                 " is being changed elsewhere (a Kestravo has it open); nothing "
                                 "was written\n";
        const ProgramRun second = command(as_user(import));
        EXPECT_EQ(second.status, ExitStatus::exited(1));
        EXPECT_EQ(second.err, busy);
        const ProgramRun roots = command(import);
        EXPECT_EQ(roots.status, ExitStatus::exited(1));
        EXPECT_EQ(roots.err, busy);
        editor.send("q");
        EXPECT_EQ(editor.wait_exit(), ExitStatus::exited(1));
    }
    const ProgramRun after = command(as_user(import));
    EXPECT_EQ(after.status, ExitStatus::exited(0)) << after.err;
    EXPECT_EQ(after.out, list + ": unchanged\n");
    struct stat st;
    ASSERT_EQ(lstat(lock.c_str(), &st), 0) << "the planted file stays";
    EXPECT_EQ(st.st_uid, static_cast<uid_t>(kOtherId));
}

TEST_F(SharedFolder, AUserWhomTheListsAclLetsWriteItTakesTheLockAndSaves) {
    if (access("/usr/bin/setfacl", X_OK) != 0)
        GTEST_SKIP() << "needs setfacl (acl) to give the list an ACL";
    fs::create_directories(at("acl"));
    ASSERT_EQ(chmod(at("acl").c_str(), 0777), 0);
    const std::string list = at("acl/MENULIST.DAT");
    write_text(list, menu_text({{{"Root's", "Z:\\BIN\\TRUE"}}}));
    ASSERT_EQ(chmod(list.c_str(), 0600), 0);
    const ProgramRun acl =
        command({"/usr/bin/setfacl", "-m", "u:" + std::to_string(kUnprivilegedId) + ":rw", list});
    ASSERT_EQ(acl.status, ExitStatus::exited(0)) << acl.err;
    write_text(at("menu.toml"),
               replaced(command({kKestravoPath, "--export", "--menu-list", list}).out, "Root's",
                        "Writer's"));
    struct stat before;
    ASSERT_EQ(stat(list.c_str(), &before), 0);
    char acl_before[256];
    const ssize_t acl_size =
        getxattr(list.c_str(), "system.posix_acl_access", acl_before, sizeof acl_before);
    ASSERT_GT(acl_size, 0);
    const std::vector<std::string> import = {kKestravoPath, "--import", at("menu.toml"),
                                             "--menu-list", list};
    {
        PtyScreen roots(options({kKestravoPath, "--menu-list", list}));
        ASSERT_TRUE(roots.wait_for_text(8, 4, "Add program"));
        const ProgramRun refused = command(as_user(import));
        EXPECT_EQ(refused.status, ExitStatus::exited(1));
        EXPECT_NE(refused.err.find("is being changed elsewhere"), std::string::npos) << refused.err;
        roots.send("q");
        EXPECT_EQ(roots.wait_exit(), ExitStatus::exited(1));
    }
    const ProgramRun saved = command(as_user(import));
    EXPECT_EQ(saved.status, ExitStatus::exited(0)) << saved.err;
    EXPECT_EQ(saved.out, list + ": written\n");
    EXPECT_NE(contents(list).find("Writer's"), std::string::npos);
    struct stat after;
    ASSERT_EQ(stat(list.c_str(), &after), 0);
    EXPECT_EQ(after.st_uid, 0u);
    EXPECT_EQ(after.st_ino, before.st_ino) << "written in place";
    char acl_after[256];
    ASSERT_EQ(getxattr(list.c_str(), "system.posix_acl_access", acl_after, sizeof acl_after),
              acl_size);
    EXPECT_EQ(std::memcmp(acl_before, acl_after, static_cast<size_t>(acl_size)), 0);
    EXPECT_EQ(std::distance(fs::directory_iterator(at("acl")), fs::directory_iterator()), 1)
        << "the list alone: no lock file, no copy";
}

}  // namespace
}  // namespace e2e
