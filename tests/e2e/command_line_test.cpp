// The programs' command line and start-up checks with the real binaries:
// --help and --version on standard output, a command line that is not
// understood, standard streams that are not terminals, and drive settings
// that cannot be used. Each stream is a pseudo-terminal, a pipe or
// /dev/null, as a test asks, and everything the program writes is kept.
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <map>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "tests/e2e/exec_strings.h"
#include "tests/e2e/menu_fixture.h"
#include "tests/e2e/program_run.h"
#include "tests/e2e/pty_screen.h"

namespace e2e {
namespace {

// Starts the built programs with chosen arguments, streams and environment, and compares exit
// status, standard error, standard output and what reached the terminal with exact expected texts.
// program_environment builds a controlled set of variables, the local run_program hands it with
// the streams to the harness, and tests that need an argv[0] other than the program's path call
// the harness directly. Where a terminal could have been touched, its modes before and after are
// compared too. Tests that get past the command line first write a valid menu list into a
// temporary home, so that a refusal can only come from the condition under test. The last test
// drives a live menu through a PtyScreen.
const std::string kVersion = VANTRELO_VERSION;

// The test's environment less what steers the programs, with TERM set, the
// given variables added and those of unset taken out.
std::vector<std::string> program_environment(const std::map<std::string, std::string>& env,
                                             const std::vector<std::string>& unset = {}) {
    // The order of the steps decides who wins: inherited values first, then the TERM default, then
    // the caller's values, then the removals. A name in both env and unset therefore ends up
    // absent.
    std::map<std::string, std::string> vars = own_environment();
    // Variables set in the shell that runs the tests, such as a drive setting or XDG_CONFIG_HOME,
    // would otherwise change what the programs print. HOME is kept, so a test that depends on the
    // home folder must pass its own.
    std::erase_if(vars, [](const auto& kv) {
        return kv.first.starts_with("VANTRELO_") || kv.first.starts_with("XDG_CONFIG_");
    });
    // Set before the caller's values, so that a test can still replace it with another type or an
    // empty one.
    vars["TERM"] = "xterm-256color";
    for (const auto& [name, value] : env)
        vars[name] = value;
    for (const std::string& name : unset)
        vars.erase(name);
    return environment_strings(vars);
}

// Runs the program with its standard input and output connected as asked,
// in a session of its own whose controlling terminal is a pseudo-terminal of
// 80 x 25, and gives it the harness's wait to end.
ProgramRun run_program(std::vector<std::string> argv, Stream in, Stream out,
                       const std::map<std::string, std::string>& env = {},
                       const std::vector<std::string>& unset = {}) {
    // The qualified name finds the function declared in e2e itself before this one in the unnamed
    // namespace, so the call does not recurse.
    return e2e::run_program(RunOptions{
        .argv = std::move(argv), .env = program_environment(env, unset), .in = in, .out = out});
}

// What a program should have printed and how it should have ended.
struct CommandLineCase {
    // File name under BIN_DIR, not a path; it also says which binary runs when argv0 is set.
    std::string program;
    std::vector<std::string> args;
    int status;
    std::vector<std::string> out_has;  // texts standard output holds; nothing means empty
    // Compared for equality, so an additional warning line fails the case as well.
    std::string err;                   // standard error, whole
    // A value with a leading '-' is how login starts a shell; the binary that runs stays the same.
    std::string argv0 = "";            // argv[0] when not the program's path
};

TEST(CommandLine, HelpVersionAndArgumentsNotUnderstood) {
    const std::string p = "parvelin: ", k = "kestravo: ";
    // Second line of the failures with status 2. The refusal of -c has no such line, and ends with
    // 1.
    const std::string tp = "Try 'parvelin --help' for more information.\n";
    const std::string tk = "Try 'kestravo --help' for more information.\n";
    const std::string no_commands = "parvelin: a menu runs no commands (-c)\n";
    // The status tells three outcomes apart: 0 for a text that was asked for, 2 for a command line
    // not understood, 1 for one that was understood but refused. The row with --bogus before -c
    // expects 1 and the -c message, so the refusal takes precedence over the unknown option. With
    // arguments a and b only the first is named.
    const CommandLineCase cases[] = {
        {"parvelin", {"--version"}, 0, {"parvelin " + kVersion + "\n"}, ""},
        {"kestravo", {"--version"}, 0, {"kestravo " + kVersion + "\n"}, ""},
        {"parvelin", {"--help"}, 0, {"Usage: parvelin [OPTIONS]", "-h, --help", "--version"}, ""},
        {"kestravo", {"-h"}, 0, {"Usage: kestravo [OPTIONS]", "-h, --help", "--version"}, ""},
        // Both programs in one voice, over one table.
        {"parvelin", {"--bogus"}, 2, {}, p + "unknown option '--bogus'\n" + tp},
        {"kestravo", {"--bogus"}, 2, {}, k + "unknown option '--bogus'\n" + tk},
        {"kestravo", {"-x"}, 2, {}, k + "unknown option '-x'\n" + tk},
        {"parvelin", {"-h", "extra"}, 2, {}, p + "unexpected argument 'extra'\n" + tp},
        {"kestravo", {"-h", "extra"}, 2, {}, k + "unexpected argument 'extra'\n" + tk},
        {"parvelin", {"--version", "extra"}, 2, {}, p + "unexpected argument 'extra'\n" + tp},
        {"kestravo",
         {"--version", "--export"},
         2,
         {},
         k + "'--version' and '--export' cannot be used together\n" + tk},
        {"parvelin", {"MENU.DAT"}, 2, {}, p + "unexpected argument 'MENU.DAT'\n" + tp},
        {"kestravo", {"a", "b"}, 2, {}, k + "unexpected argument 'a'\n" + tk},
        {"parvelin", {"--menu-list"}, 2, {}, p + "option '--menu-list' needs a value\n" + tp},
        {"kestravo", {"--menu-list"}, 2, {}, k + "option '--menu-list' needs a value\n" + tk},
        {"kestravo",
         {"--import", "a", "--export"},
         2,
         {},
         k + "'--import' and '--export' cannot be used together\n" + tk},
        {"kestravo",
         {"--check", "a", "--import", "b"},
         2,
         {},
         k + "'--check' and '--import' cannot be used together\n" + tk},
        {"parvelin",
         {"--show-settings", "--check-settings", "s"},
         2,
         {},
         p + "'--show-settings' and '--check-settings' cannot be used together\n" + tp},
        // Started as a shell: -c in any form is refused, as a login shell
        // too; -l alone is accepted (then the start checks answer here).
        {"parvelin", {"-c", "ls"}, 1, {}, no_commands},
        {"parvelin", {"-c"}, 1, {}, no_commands, "-parvelin"},
        {"parvelin", {"-lc", "ls"}, 1, {}, no_commands, "-parvelin"},
        {"parvelin", {"--bogus", "-c", "ls"}, 1, {}, no_commands},
        {"parvelin",
         {"-l"},
         1,
         {},
         p + "standard input and standard output are not terminals\n",
         "-parvelin"},
        {"parvelin",
         {"--login"},
         1,
         {},
         p + "standard input and standard output are not terminals\n"},
    };
    for (const auto& c : cases) {
        const std::string path = std::string(BIN_DIR) + "/" + c.program;
        // argv[0] is the path unless the row gives a name, and the row's arguments follow it.
        std::vector<std::string> argv = {c.argv0.empty() ? path : c.argv0};
        argv.insert(argv.end(), c.args.begin(), c.args.end());
        std::string what = c.argv0 + " " + c.program;
        for (const std::string& arg : c.args)
            what += " [" + arg + "]";
        // Neither stream is a terminal here, which is what the -l and --login rows rely on: once
        // the option is accepted, the start check answers with its message and status 1.
        ProgramRun run = e2e::run_program(RunOptions{.argv = argv,
                                                     .program = path,
                                                     .env = program_environment({}),
                                                     .in = Stream::Null,
                                                     .out = Stream::Pipe});
        // The status is empty when the program did not end in time, so this must come before it is
        // dereferenced. A failure here leaves the test and skips the remaining rows.
        ASSERT_TRUE(run.status.has_value()) << what << " did not end";
        EXPECT_EQ(*run.status, ExitStatus::exited(c.status)) << what;
        // With no texts listed the loop below would check nothing, so emptiness needs a check of
        // its own.
        if (c.out_has.empty()) {
            EXPECT_EQ(run.out, "") << what;
        }
        for (const auto& text : c.out_has)
            EXPECT_NE(run.out.find(text), std::string::npos) << what << ": " << run.out;
        EXPECT_EQ(run.err, c.err) << what;
        EXPECT_EQ(run.terminal, "") << what;
    }
}

// Both streams are terminals and the menu list is valid, so nothing but the -c can stop the menu
// from starting.
TEST(CommandLine, AMenuStartedWithACommandRunsNothingAndDrawsNothing) {
    TempHome home;
    home.write_menu(menu_file_bytes({0, 7, 15, 0, 15, 15, 15}, {{{"Editor", "Z:\\BIN\\TRUE"}}}));
    // Witness file: the command given with -c would create it, so its absence at the end shows
    // that the command did not run.
    const std::string made = home.path() + "/made";
    for (const char* argv0 : {"-parvelin", "parvelin"}) {
        // The program is named apart from argv[0], since neither name in the loop is a path to the
        // binary.
        ProgramRun run = e2e::run_program(
            RunOptions{.argv = {argv0, "-c", "touch " + made},
                       .program = kParvelinPath,
                       .env = program_environment(
                           {{"HOME", home.path()}, {"VANTRELO_MENULIST", home.menu_list()}}),
                       .in = Stream::Terminal,
                       .out = Stream::Terminal});
        ASSERT_TRUE(run.status.has_value()) << argv0;
        EXPECT_EQ(*run.status, ExitStatus::exited(1)) << argv0;
        EXPECT_EQ(run.err, "parvelin: a menu runs no commands (-c)\n") << argv0;
        EXPECT_EQ(run.terminal, "") << argv0 << ": something was drawn";
        EXPECT_TRUE(same_modes(run.modes_before, run.modes_after)) << argv0;
        // access gives 0 when the file exists, so any other result is the one wanted.
        EXPECT_NE(access(made.c_str(), F_OK), 0) << argv0 << ": the command ran";
    }
}

// Standard input is no terminal here, yet the expected status is 0: the version is answered
// without the start checks.
TEST(CommandLine, VersionOnTheTerminalDrawsNothingElse) {
    ProgramRun run = run_program({kParvelinPath, "--version"}, Stream::Null, Stream::Terminal);
    ASSERT_TRUE(run.status.has_value());
    EXPECT_EQ(*run.status, ExitStatus::exited(0));
    // The program writes a bare newline; the terminal's output processing turns it into carriage
    // return and newline.
    EXPECT_EQ(run.terminal, "parvelin " + kVersion + "\r\n");
    EXPECT_TRUE(same_modes(run.modes_before, run.modes_after));
}

// A write error on buffered output may show only when the buffer is flushed, so a program that
// ignored that result would end with 0 here.
TEST(CommandLine, TextThatCannotBeWrittenIsNoSuccess) {
    for (const std::string program : {"parvelin", "kestravo"}) {
        for (const char* option : {"--version", "--help"}) {
            ProgramRun run = run_program({std::string(BIN_DIR) + "/" + program, option},
                                         Stream::Null, Stream::Full);
            ASSERT_TRUE(run.status.has_value()) << program << option;
            EXPECT_EQ(*run.status, ExitStatus::exited(1)) << program << " " << option;
            EXPECT_EQ(run.err, program + ": cannot write to standard output\n") << option;
        }
    }
}

TEST(StartChecks, StreamsThatAreNotTerminalsEndTheProgramAtOnce) {
    struct Case {
        Stream in, out;
        const char* problem;
    };
    // A pipe and the null device both count as no terminal for the output. When both streams are
    // wrong, one joint message is expected instead of two lines.
    const Case cases[] = {
        {Stream::Null, Stream::Terminal, "standard input is not a terminal"},
        {Stream::Terminal, Stream::Pipe, "standard output is not a terminal"},
        {Stream::Terminal, Stream::Null, "standard output is not a terminal"},
        {Stream::Pipe, Stream::Pipe, "standard input and standard output are not terminals"},
    };
    TempHome home;
    home.write_menu(menu_file_bytes({0, 7, 15, 0, 15, 15, 15}, {{{"Editor", "Z:\\BIN\\TRUE"}}}));
    for (const std::string program : {"parvelin", "kestravo"}) {
        for (const auto& c : cases) {
            std::string what = program + ": " + c.problem;
            ProgramRun run =
                run_program({std::string(BIN_DIR) + "/" + program}, c.in, c.out,
                            {{"HOME", home.path()}, {"VANTRELO_MENULIST", home.menu_list()}});
            ASSERT_TRUE(run.status.has_value()) << what << ": did not end";
            EXPECT_EQ(*run.status, ExitStatus::exited(1)) << what;
            EXPECT_EQ(run.err, program + ": " + c.problem + "\n") << what;
            EXPECT_EQ(run.out, "") << what;
            EXPECT_EQ(run.terminal, "") << what << ": something was drawn";
            // The modes must match even though the program gave up, so a check made after
            // switching the terminal to another mode would fail here.
            EXPECT_TRUE(same_modes(run.modes_before, run.modes_after)) << what;
        }
    }
}

// TERM must name a terminal type whose description is there and can move
// the cursor; its value is quoted as the words of the command line are.
TEST(StartChecks, ATerminalTypeNotSetOrUnknownEndsTheProgramAtOnce) {
    struct Case {
        // Without a value TERM is taken out of the environment; an empty string leaves it set but
        // empty. Both must give the same message.
        std::optional<std::string> term;
        std::string problem;
    };
    // The escape byte 0x1B in the fourth name must come out as the four characters \x1B, so that a
    // hostile value cannot steer the terminal the message is shown on. The type dumb is known but
    // lacks cursor movement, hence a message of its own.
    const Case cases[] = {
        {std::nullopt, "TERM is not set"},
        {"", "TERM is not set"},
        {"nosuchterm", "the terminal type 'nosuchterm' is unknown (TERM)"},
        {"no\x1b[2Jterm", "the terminal type 'no\\x1B[2Jterm' is unknown (TERM)"},
        {"dumb", "the terminal type 'dumb' cannot move the cursor (TERM)"},
    };
    TempHome home;
    home.write_menu(menu_file_bytes({0, 7, 15, 0, 15, 15, 15}, {{{"Editor", "Z:\\BIN\\TRUE"}}}));
    for (const std::string program : {"parvelin", "kestravo"}) {
        for (const auto& c : cases) {
            const std::string what = program + ": " + c.problem;
            std::map<std::string, std::string> env = {{"HOME", home.path()},
                                                      {"VANTRELO_MENULIST", home.menu_list()}};
            if (c.term)
                env["TERM"] = *c.term;
            // Leaving TERM out of env is not enough, because program_environment supplies a
            // default; it has to be named in the unset list.
            ProgramRun run = run_program(
                {std::string(BIN_DIR) + "/" + program}, Stream::Terminal, Stream::Terminal, env,
                c.term ? std::vector<std::string>{} : std::vector{std::string("TERM")});
            ASSERT_TRUE(run.status.has_value()) << what << ": did not end";
            EXPECT_EQ(*run.status, ExitStatus::exited(1)) << what;
            // The label doubles as the expected text: program name, colon and problem make up the
            // whole line.
            EXPECT_EQ(run.err, what + "\n");
            EXPECT_EQ(run.terminal, "") << what << ": something was drawn";
            EXPECT_TRUE(same_modes(run.modes_before, run.modes_after)) << what;
        }
    }
}

// A home with one file and one directory to point drive settings at.
class DriveSettingsAtStart : public ::testing::Test {
  protected:
    // Must stay declared before file and dir, whose initialisers call home.path(); members are
    // initialised in order of declaration.
    TempHome home;
    std::string file = home.path() + "/notes.txt";
    std::string dir = home.path() + "/work";

    void SetUp() override {
        home.write_menu(
            menu_file_bytes({0, 7, 15, 0, 15, 15, 15}, {{{"Editor", "Z:\\BIN\\TRUE"}}}));
        ASSERT_EQ(mkdir(dir.c_str(), 0755), 0);
        // Opening for writing and closing at once leaves an empty file, enough for a drive setting
        // to point at.
        FILE* f = fopen(file.c_str(), "w");
        ASSERT_NE(f, nullptr);
        fclose(f);
    }
    // Takes the map by value and adds the home and the menu list to that copy, replacing entries
    // of the same name.
    std::map<std::string, std::string> env(std::map<std::string, std::string> drives) const {
        drives["HOME"] = home.path();
        drives["VANTRELO_MENULIST"] = home.menu_list();
        return drives;
    }
};

// Six settings go in and two are refused. The empty one for G passes without a message, just as C,
// D and E do.
TEST_F(DriveSettingsAtStart, EverySettingThatCannotBeUsedIsNamedBeforeTheTerminalIsTaken) {
    // A file, a folder and a missing folder are usable settings: the last
    // two make drives that are not ready.
    auto settings = env({{"VANTRELO_DRIVE_C", file},
                         {"VANTRELO_DRIVE_D", dir},
                         {"VANTRELO_DRIVE_E", home.path() + "/missing"},
                         {"VANTRELO_DRIVE_F", "relative/dir"},
                         {"VANTRELO_DRIVE_G", ""},
                         {"VANTRELO_DRIVE_Q", "/tmp/a\x1b[2Jb"}});
    for (const std::string program : {"parvelin", "kestravo"}) {
        ProgramRun run = run_program({std::string(BIN_DIR) + "/" + program}, Stream::Terminal,
                                     Stream::Terminal, settings);
        ASSERT_TRUE(run.status.has_value()) << program << " did not end";
        EXPECT_EQ(*run.status, ExitStatus::exited(1)) << program;
        std::string p = program + ": ";
        // Both faults are expected from a single run, F before Q, so the program may not stop at
        // the first. The escape byte in Q's value is shown as \x1B.
        EXPECT_EQ(run.err, p + "VANTRELO_DRIVE_F=\"relative/dir\": not an absolute path\n" + p +
                               "VANTRELO_DRIVE_Q=\"/tmp/a\\x1B[2Jb\": holds a control character\n")
            << program;
        EXPECT_EQ(run.terminal, "") << program << ": something was drawn";
        EXPECT_TRUE(same_modes(run.modes_before, run.modes_after)) << program;
    }
}

TEST_F(DriveSettingsAtStart, UsableSettingsLetTheProgramStart) {
    PtyOptions o = home.options_for(kParvelinPath);
    o.env["VANTRELO_DRIVE_D"] = dir;
    // An empty value must not keep the menu from starting.
    o.env["VANTRELO_DRIVE_E"] = "";
    PtyScreen s(o);
    // Seeing the menu is the real proof of a start: leaving with Esc ends with status 1, the same
    // status as a refused start.
    ASSERT_TRUE(s.wait_until([&] { return s.find("Editor").has_value(); }, "the menu"));
    s.send(key::Esc);
    EXPECT_EQ(s.wait_exit(), ExitStatus::exited(1));
}

}  // namespace
}  // namespace e2e
