// The Ansible playbook of the examples (examples/ansible/menu.yml) run by
// ansible-playbook against this machine (-i localhost, -c local) into a
// folder of the test's own, with the programs of this build: the first run
// changes, the second changes nothing, a run in check mode on a changed text
// reports a change and writes nothing, and a faulty text stops the play.
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <string>
#include <vector>

#include "tests/e2e/exec_strings.h"
#include "tests/e2e/menu_fixture.h"
#include "tests/e2e/program_run.h"

namespace e2e {
namespace {

namespace fs = std::filesystem;

const std::string kAnsiblePlaybook = "/usr/bin/ansible-playbook";
const std::string kExamples = std::string(SOURCE_DIR) + "/examples";

// What a folder holds: each name with its bytes and modification time.
using FolderState = std::map<std::string, std::pair<std::string, int64_t>>;

FolderState state_of(const std::string& folder) {
    FolderState state;
    for (const auto& entry : fs::directory_iterator(folder)) {
        std::ifstream in(entry.path(), std::ios::binary);
        struct stat st {};
        stat(entry.path().c_str(), &st);
        state[entry.path().filename()] = {
            std::string(std::istreambuf_iterator<char>(in), {}),
            static_cast<int64_t>(st.st_mtim.tv_sec) * 1000000000 + st.st_mtim.tv_nsec};
    }
    return state;
}

// A count of the play's recap ("localhost : ok=4 changed=2 ..."), or -1
// without one.
int recap_count(const std::string& output, const std::string& name) {
    const size_t recap = output.find("PLAY RECAP");
    if (recap == std::string::npos)
        return -1;
    const size_t at = output.find(" " + name + "=", recap);
    if (at == std::string::npos)
        return -1;
    return std::atoi(output.c_str() + at + name.size() + 2);
}

class AnsibleExample : public ::testing::Test {
  protected:
    TempHome home;
    const std::string root = home.path() + "/root";
    const std::string folder = root + "/etc/xdg/vantrelo";

    void SetUp() override {
        if (access(kAnsiblePlaybook.c_str(), X_OK) != 0)
            GTEST_SKIP() << "no ansible-playbook (Debian package ansible-core)";
    }

    // Runs the playbook with the variables given beside the root and the
    // build's programs, and the further arguments.
    ProgramRun play(const std::vector<std::string>& more = {}) {
        std::vector<std::string> argv = {kAnsiblePlaybook,
                                         "-i",
                                         "localhost,",
                                         "-c",
                                         "local",
                                         kExamples + "/ansible/menu.yml",
                                         "-e",
                                         "vantrelo_root=" + root,
                                         "-e",
                                         "vantrelo_bin=" + std::string(BIN_DIR),
                                         "-e",
                                         "ansible_python_interpreter=/usr/bin/python3"};
        argv.insert(argv.end(), more.begin(), more.end());
        const std::map<std::string, std::string> env = {
            {"PATH", "/usr/bin:/bin"},
            {"HOME", home.path()},
            {"LANG", "C.UTF-8"},
            {"ANSIBLE_NOCOLOR", "1"},
            {"ANSIBLE_LOCAL_TEMP", home.path() + "/ansible-local"},
            {"ANSIBLE_REMOTE_TEMP", home.path() + "/ansible-remote"},
            {"ANSIBLE_RETRY_FILES_ENABLED", "0"}};
        return run_program(RunOptions{.argv = argv,
                                      .env = environment_strings(env),
                                      .terminal = false,
                                      .cwd = home.path(),
                                      .wait = Millis(120000)});
    }
};

TEST_F(AnsibleExample, ChangesOnceThenNothingAndInCheckModeWritesNothing) {
    const ProgramRun first = play();
    ASSERT_EQ(first.status, ExitStatus::exited(0)) << first.out << first.err;
    EXPECT_GT(recap_count(first.out, "changed"), 0) << first.out;
    // The menu list holds the example menu, as an import of it makes it.
    const ProgramRun exported = run_program(
        RunOptions{.argv = {kKestravoPath, "--export", "--menu-list", folder + "/MENULIST.DAT"},
                   .env = environment_strings({{"HOME", home.path()}}),
                   .terminal = false});
    EXPECT_NE(exported.out.find("name = 'Processes'"), std::string::npos) << exported.err;
    EXPECT_TRUE(fs::exists(folder + "/settings.toml"));
    EXPECT_TRUE(fs::exists(folder + "/menu.toml"));

    const ProgramRun second = play();
    ASSERT_EQ(second.status, ExitStatus::exited(0)) << second.out << second.err;
    EXPECT_EQ(recap_count(second.out, "changed"), 0) << second.out;

    const FolderState before = state_of(folder);
    const ProgramRun same = play({"--check"});
    ASSERT_EQ(same.status, ExitStatus::exited(0)) << same.out << same.err;
    EXPECT_EQ(recap_count(same.out, "changed"), 0) << same.out;

    std::ifstream in(kExamples + "/menu.toml");
    std::string text(std::istreambuf_iterator<char>(in), {});
    text.replace(text.find("name = 'Processes'"), 18, "name = 'Tasks'");
    write_text(home.path() + "/changed.toml", text);
    const ProgramRun changed =
        play({"--check", "-e", "vantrelo_menu_text=" + home.path() + "/changed.toml"});
    ASSERT_EQ(changed.status, ExitStatus::exited(0)) << changed.out << changed.err;
    // The text would be installed, and the dry run says the list would change.
    EXPECT_EQ(recap_count(changed.out, "changed"), 2) << changed.out;
    EXPECT_EQ(state_of(folder), before) << "nothing written in check mode";

    write_text(home.path() + "/faulty.toml", "[colours]\nscreen_background = 'blue'\n");
    const ProgramRun faulty = play({"-e", "vantrelo_menu_text=" + home.path() + "/faulty.toml"});
    EXPECT_EQ(faulty.status, ExitStatus::exited(2)) << faulty.out << faulty.err;
    EXPECT_EQ(recap_count(faulty.out, "failed"), 1) << faulty.out;
    EXPECT_NE(faulty.out.find("screen_background must be an integer"), std::string::npos)
        << faulty.out;
    EXPECT_EQ(state_of(folder), before) << "a faulty text stops the play";
}

}  // namespace
}  // namespace e2e
