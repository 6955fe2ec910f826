// The kiosk example (examples/settings-kiosk.toml) with the example menu
// (examples/menu.toml), as its comments set them up, on this machine: the
// settings pass --check-settings without a warning, and an unprivileged
// user runs each entry of the menu, every one confined but passwd, and gets
// the menu back after it, each start in the audit log the kiosk turns on
// (the test's own logger, system_logger.h). Needs the programs of the
// example menu, as Debian 12 has them; the manual page of the menu is this
// tree's, bound into the test's own mount namespace where man finds it.
#include <sys/mount.h>
#include <unistd.h>

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "platform/process/kernel_confinement.h"
#include "tests/e2e/exec_strings.h"
#include "tests/e2e/menu_fixture.h"
#include "tests/e2e/program_run.h"
#include "tests/e2e/pty_screen.h"
#include "tests/e2e/system_folder.h"
#include "tests/e2e/system_logger.h"

namespace e2e {
namespace {

namespace fs = std::filesystem;

const std::string kExamples = std::string(SOURCE_DIR) + "/examples";
// Where man looks for pages besides /usr/share/man (/etc/manpath.config).
constexpr const char* kLocalManuals = "/usr/local/share/man";

class KioskExample : public ::testing::Test {
  protected:
    SystemLogger logger;
    OwnSystemFolder system;
    TempHome home;
    std::string manuals;

    void SetUp() override {
        if (!system.why_not().empty())
            GTEST_SKIP() << system.why_not();
        // The kiosk logs each session: never to the machine's logger.
        if (!logger.why_not().empty())
            GTEST_SKIP() << logger.why_not();
        if (const std::optional<std::string> missing = confinement_missing(confinement_support()))
            GTEST_SKIP() << *missing;
        for (const char* program : {"/usr/bin/sensible-editor", "/usr/bin/editor", "/usr/bin/top",
                                    "/usr/bin/passwd", "/usr/bin/man", "/bin/bash"}) {
            if (access(program, X_OK) != 0)
                GTEST_SKIP() << program << " is missing: the example menu needs it";
        }
        // The menu's own manual page where man finds it, in this test's
        // mount namespace alone.
        manuals = home.path() + "/manuals";
        fs::create_directories(manuals + "/man1");
        fs::copy_file(std::string(SOURCE_DIR) + "/man/parvelin.1", manuals + "/man1/parvelin.1");
        if (mount(manuals.c_str(), kLocalManuals, nullptr, MS_BIND, nullptr) != 0)
            GTEST_SKIP() << "cannot bind the manual page over " << kLocalManuals;
    }
    void TearDown() override {
        if (!manuals.empty())
            umount2(kLocalManuals, MNT_DETACH);
    }
};

// Waits until the entry's program has ended and the menu is back as it was,
// past the pause line of a program that failed.
testing::AssertionResult menu_back(PtyScreen& s, const std::vector<std::string>& menu) {
    return s.wait_until(
        [&] {
            if (s.find("Program ended with status"))
                s.send("x");
            return menu_picture(s) == menu;
        },
        "the menu back", Millis(15000));
}

TEST_F(KioskExample, EveryEntryOfTheExampleMenuRunsConfinedAndTheMenuComesBack) {
    const std::string settings = kExamples + "/settings-kiosk.toml";
    const ProgramRun check = run_program(
        RunOptions{.argv = {kParvelinPath, "--check-settings", settings}, .terminal = false});
    EXPECT_EQ(check.status, ExitStatus::exited(0));
    EXPECT_EQ(check.err, "") << "no warning on this machine";

    fs::copy_file(settings, system.at("settings.toml"));
    const ProgramRun import = run_program(RunOptions{
        .argv = logger.around({kKestravoPath, "--import", kExamples + "/menu.toml", "--menu-list",
                               system.at("MENULIST.DAT")}),
        .env = environment_strings({{"HOME", home.path()}, {"PATH", "/usr/sbin:/usr/bin:/bin"}}),
        .terminal = false});
    ASSERT_EQ(import.status, ExitStatus::exited(0)) << import.err;

    std::string why_not;
    std::optional<PtyOptions> o = unprivileged_options(home, kParvelinPath, why_not);
    if (!o)
        GTEST_SKIP() << why_not;
    o->env["TERM"] = "xterm-256color";
    o->argv = logger.around(o->argv);
    PtyScreen s(*o);
    ASSERT_TRUE(s.wait_for_text(4, 30, "Notes"));
    s.wait_quiet(Millis(200));
    const std::vector<std::string> menu = menu_picture(s);

    // Notes: the system's editor on notes.txt, through sensible-editor.
    s.send("1");
    ASSERT_TRUE(s.wait_until([&] { return s.find("notes.txt").has_value(); }, "the editor"));
    s.send(s.find("GNU nano") ? "\x18" : "\x1b:q!\r");
    ASSERT_TRUE(menu_back(s, menu));

    // Processes: top, which starts nothing.
    s.send("2");
    ASSERT_TRUE(s.wait_until([&] { return s.find("load average").has_value(); }, "top"));
    s.send("q");
    ASSERT_TRUE(menu_back(s, menu));

    // Change password: passwd, unconfined, asks for the user's password.
    s.send("3");
    ASSERT_TRUE(s.wait_until([&] { return s.find("assword").has_value(); }, "passwd"));
    EXPECT_FALSE(s.find("failed to properly")) << s.dump();
    // The prompt empties the input queue once it is up; then no password.
    s.pump(Millis(500));
    s.send("\r");
    ASSERT_TRUE(menu_back(s, menu));

    // Manual of the menu: man formats the page and shows it in the pager.
    s.send("4");
    ASSERT_TRUE(s.wait_until([&] { return s.find("full-screen program menu").has_value(); },
                             "the manual page", Millis(15000)));
    s.send("q");
    ASSERT_TRUE(menu_back(s, menu));

    // Shell: a bash that can start no program.
    s.send("5");
    ASSERT_TRUE(s.wait_until([&] { return s.find("$ ").has_value(); }, "the prompt"));
    s.send("/bin/ls\r");
    EXPECT_TRUE(
        s.wait_until([&] { return s.find("Permission denied").has_value(); }, "ls refused"));
    s.send("exit\r");
    ASSERT_TRUE(menu_back(s, menu));
    EXPECT_TRUE(s.running());

    // Each of the five starts is in the log.
    ASSERT_TRUE(logger.wait_for("end user=nobody entry=\"Shell\""));
    size_t launches = 0;
    for (const std::string& line : logger.lines())
        launches += line.find("]: launch user=") != std::string::npos;
    EXPECT_EQ(launches, 5u);
}

}  // namespace
}  // namespace e2e
