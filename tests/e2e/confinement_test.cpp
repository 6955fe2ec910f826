// Confinement of the programs started from Parvelin's menu, with the real
// programs and kernel, the fixed settings file in the build's fixed folder
// made each test's own (system_folder.h): an entry of /usr/bin/env that
// starts a shell, itself or through the dynamic loader, with nothing listed,
// with its helpers listed and without confinement; scripts and a script run
// by a script, with their interpreters allowed; a set-user-ID program run by
// an unprivileged user, refused unless unconfined; the environment a
// confined program gets; and a kernel without Landlock or seccomp filters,
// where nothing starts and the box at start says why.
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "platform/process/kernel_confinement.h"
#include "platform/process/program_interpreters.h"
#include "tests/e2e/exec_strings.h"
#include "tests/e2e/menu_fixture.h"
#include "tests/e2e/program_run.h"
#include "tests/e2e/pty_screen.h"
#include "tests/e2e/system_folder.h"

namespace e2e {
namespace {

namespace fs = std::filesystem;

const std::array<int, 7> kColours = {0, 7, 15, 0, 15, 15, 15};
constexpr const char* kFailureBox = "  The program failed to properly  ";
const std::string kHidesFeature = std::string(TEST_HELPERS_DIR) + "/without_kernel_feature";

// The dynamic loader that /usr/bin/env runs on, which runs any program it is given.
std::string loader() {
    const std::vector<std::string> interpreters = program_interpreters("/usr/bin/env", "/");
    return interpreters.empty() ? std::string() : interpreters.back();
}

class ConfinementE2e : public ::testing::Test {
  protected:
    OwnSystemFolder system;
    TempHome home;
    const std::string made = home.path() + "/made";

    void SetUp() override {
        if (!system.why_not().empty())
            GTEST_SKIP() << system.why_not();
        if (const std::optional<std::string> missing = confinement_missing(confinement_support()))
            GTEST_SKIP() << *missing;
    }
    // The fixed system file of the run.
    void fixed_settings(const std::string& text) const {
        write_text(system.at("settings.toml"), text);
    }
    // A menu of one entry, started in C:\ (the home).
    void one_entry(const std::string& program, const std::string& tail) const {
        home.write_menu(menu_file_bytes(kColours, {{{"Entry", program, "C:\\", tail}}}));
    }
    // A script in the home with the text, executable.
    std::string script(const std::string& name, const std::string& text) const {
        const std::string path = home.path() + "/" + name;
        write_text(path, text);
        chmod(path.c_str(), 0755);
        return path;
    }
    // Starts the entry under the pause "always" and gives the line said after
    // it, up to its "Press any key".
    std::string run_entry(PtyScreen& s) const {
        if (!s.wait_for_text(4, 30, "Entry"))
            return "no menu\n" + s.dump();
        s.send(key::Enter);
        if (!s.wait_until([&] { return s.find("Program ended").has_value(); }, "the pause"))
            return "no pause\n" + s.dump();
        const Position at = *s.find("Program ended");
        std::string line = s.text(at.row, at.col, 40);
        line = line.substr(0, line.find(" Press"));
        s.send("x");
        if (!s.wait_for_text(4, 30, "Entry"))
            return line + ", and no menu after it\n" + s.dump();
        return line;
    }
};

// The lines of the fixed file that confine, pause after every program, and
// list what follows them.
std::string confined(const std::string& lists = "") {
    return "[programs]\nconfine = true\npause = \"always\"\n" + lists;
}

TEST_F(ConfinementE2e, AShellStartedByAProgramWithNothingListedNeverRuns) {
    const std::string sh_touch = "sh -c \"touch made\"";
    const std::string through_loader = loader() + " /bin/sh -c \"touch made\"";
    const std::string helpers =
        "[programs.helpers]\n'/usr/bin/env' = ['/bin/sh', '/usr/bin/touch']\n";
    const std::string user_file = home.path() + "/cfg/vantrelo/settings.toml";
    const struct {
        const char* what;
        std::string settings;
        std::string user_settings;
        std::string tail;
        bool made;
        std::string line;
    } cases[] = {
        {"nothing listed", confined(), "", sh_touch, false, "Program ended with status 126."},
        {"nothing listed, through the loader", confined(), "", through_loader, false,
         "Program ended with status 126."},
        {"the shell and touch listed", confined(helpers), "", sh_touch, true, "Program ended."},
        // Only the fixed file may widen confinement.
        {"the shell and touch listed in the user's own file", confined(), helpers, sh_touch, false,
         "Program ended with status 126."},
        {"without confinement, as ever", "[programs]\npause = \"always\"\n", "", sh_touch, true,
         "Program ended."},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        fs::remove(made);
        fixed_settings(c.settings);
        write_text(user_file, c.user_settings);
        one_entry("Z:\\USR\\BIN\\ENV", c.tail);
        PtyOptions o = home.options_for(kParvelinPath);
        o.env["XDG_CONFIG_HOME"] = home.path() + "/cfg";
        PtyScreen s(o);
        EXPECT_EQ(run_entry(s), c.line);
        EXPECT_EQ(fs::exists(made), c.made);
        EXPECT_TRUE(s.running());
    }
}

TEST_F(ConfinementE2e, AScriptRunsWithItsInterpretersAndStartsOnlyWhatIsListed) {
    const std::string plain = script("plain.sh", "#!/bin/sh\n/usr/bin/touch made\n");
    // A script whose interpreter is a script itself.
    const std::string inner = script("inner.sh", "#!/bin/sh\n/usr/bin/touch made\n");
    const std::string outer = script("outer", "#!" + inner + "\n");
    const struct {
        std::string program;
        bool listed;
        bool made;
    } cases[] = {{plain, true, true}, {outer, true, true}, {plain, false, false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.program + (c.listed ? " with touch listed" : " with nothing listed"));
        fs::remove(made);
        fixed_settings(confined(
            c.listed ? "[programs.helpers]\n'" + c.program + "' = ['/usr/bin/touch']\n" : ""));
        one_entry(c.program, "");
        PtyScreen s(home.options_for(kParvelinPath));
        EXPECT_EQ(run_entry(s), c.made ? "Program ended." : "Program ended with status 126.");
        EXPECT_EQ(fs::exists(made), c.made);
    }
}

TEST_F(ConfinementE2e, ASetUserIdProgramIsNotStartedUnlessUnconfined) {
    std::string why_not;
    std::optional<PtyOptions> o = unprivileged_options(home, kParvelinPath, why_not);
    if (!o)
        GTEST_SKIP() << why_not;
    if (geteuid() != 0)
        GTEST_SKIP() << "needs root to make a set-user-ID program of root's";
    // The test's own set-user-ID program of root's, in the user's home.
    const std::string program = home.path() + "/ids";
    fs::copy_file(std::string(TEST_HELPERS_DIR) + "/record_ids", program);
    ASSERT_EQ(chown(program.c_str(), 0, 0), 0);
    ASSERT_EQ(chmod(program.c_str(), 04755), 0);
    const std::string record = home.path() + "/record";
    one_entry(program, "record");

    fixed_settings("[programs]\nconfine = true\n");
    {
        PtyScreen s(*o);
        ASSERT_TRUE(s.wait_for_text(4, 30, "Entry"));
        s.send(key::Enter);
        EXPECT_TRUE(s.wait_for_text(14, 6, kFailureBox));
        EXPECT_FALSE(fs::exists(record));
    }
    fixed_settings("[programs]\nconfine = true\nunconfined = ['" + program + "']\n");
    PtyScreen s(*o);
    ASSERT_TRUE(s.wait_for_text(4, 30, "Entry"));
    s.send(key::Enter);
    ASSERT_TRUE(s.wait_until([&] { return fs::exists(record); }, "the program's record"));
    s.pump(Millis(200));
    // It ran as today: the user's, with root's rights.
    EXPECT_EQ(lines_of(record), std::vector<std::string>{std::to_string(kUnprivilegedId) + " 0"});
    EXPECT_FALSE(s.find(kFailureBox));
}

TEST_F(ConfinementE2e, AConfinedProgramGetsOnlyTheStandardAndTheListedVariables) {
    fixed_settings(confined("environment = ['KEPT_NAME']\n"));
    one_entry("Z:\\USR\\BIN\\ENV", "");
    PtyOptions o = home.options_for(kParvelinPath);
    o.env["KEPT_NAME"] = "kept";
    o.env["PLANTED_NAME"] = "planted";
    o.env["BASH_ENV"] = home.path() + "/rc";
    o.env["PERL5OPT"] = "-w";
    o.env["TERM"] = "xterm-256color";
    PtyScreen s(o);
    ASSERT_TRUE(s.wait_for_text(4, 30, "Entry"));
    s.send(key::Enter);
    ASSERT_TRUE(s.wait_until([&] { return s.find("Program ended.").has_value(); }, "the pause"));
    for (const std::string& shown :
         {"HOME=" + home.path(), std::string("TERM=xterm-256color"), std::string("KEPT_NAME=kept"),
          std::string("PATH=/usr/local/bin:/usr/bin:/bin")})
        EXPECT_TRUE(s.find(shown)) << shown << "\n" << s.dump();
    for (const char* hidden : {"PLANTED_NAME", "BASH_ENV", "PERL5OPT", "VANTRELO_MENULIST"})
        EXPECT_FALSE(s.find(hidden)) << hidden << "\n" << s.dump();
}

TEST_F(ConfinementE2e, WithoutLandlockOrSeccompFiltersNothingStartsAndTheBoxAtStartSaysWhy) {
    const struct {
        const char* feature;
        std::string fault;
        const char* abi;
    } cases[] = {
        {"landlock", "programs.confine needs the kernel's Landlock (Linux 5.13 or later)", "none"},
        {"seccomp", "programs.confine needs the kernel's seccomp filters", nullptr},
    };
    fixed_settings("[programs]\nconfine = true\n");
    one_entry("Z:\\USR\\BIN\\ENV", "touch made");
    for (const auto& c : cases) {
        SCOPED_TRACE(c.feature);
        PtyOptions o = home.options_for(kParvelinPath);
        o.argv = {kHidesFeature, c.feature, kParvelinPath};
        PtyScreen s(o);
        ASSERT_TRUE(s.wait_for_text(16, 5, c.fault));
        EXPECT_EQ(s.text(15, 5, static_cast<int>(system.at("settings.toml").size())),
                  system.at("settings.toml"));
        EXPECT_EQ(s.text(17, 5, 38), "No program of the menu can be started.");
        EXPECT_EQ(s.text(4, 30, 5), "Entry") << "over the menu";
        s.send("x");
        ASSERT_TRUE(s.wait_until([&] { return !s.find(c.fault); }, "the menu back"));
        s.send(key::Enter);
        EXPECT_TRUE(s.wait_for_text(14, 6, kFailureBox));
        EXPECT_FALSE(fs::exists(made));

        const ProgramRun shown = run_program(
            RunOptions{.argv = {kHidesFeature, c.feature, kParvelinPath, "--show-settings"},
                       .env = environment_strings({{"HOME", home.path()}}),
                       .terminal = false});
        EXPECT_EQ(shown.status, ExitStatus::exited(0)) << shown.err;
        EXPECT_NE(shown.out.find("\n# " + c.fault + ": no program of the menu is started\n"),
                  std::string::npos)
            << shown.out;
        if (c.abi != nullptr) {
            EXPECT_NE(shown.out.find(std::string("# Landlock ABI version of the kernel: ") + c.abi),
                      std::string::npos)
                << shown.out;
        }
    }
}

}  // namespace
}  // namespace e2e
