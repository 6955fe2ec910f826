// Confinement on the real file system and kernel: the interpreters read
// from `#!` lines and ELF headers, the plan of a start (the level, the
// refusals and the ruleset's files) over a table of programs and rules, the
// confined environment, the warnings about listed paths, the seccomp filter
// and the Landlock ruleset entered in a child, and HostDos::run_child under
// the rules.
#include "platform/process/confinement.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "platform/dos/host_dos.h"
#include "platform/process/kernel_confinement.h"
#include "platform/process/program_interpreters.h"
#include "tests/unit/temp_tree.h"
#include "tests/unit/unprivileged.h"

namespace {

namespace fs = std::filesystem;

// A kernel with both means; and one without Landlock.
constexpr ConfinementSupport kBoth{11, true};
// The first number is the Landlock ABI, 0 for none, and the flag stands for seccomp filters. Plans
// take the support as an argument, so every case can be tested whatever kernel runs the tests.
constexpr ConfinementSupport kNoLandlock{0, true};

// The ELF interpreter of the file, empty when it has none.
std::string loader_of(const std::string& path) {
    // Asks the parser under test for the loader instead of fixing a path, since the loader's name
    // differs between architectures and C libraries.
    const int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC);
    std::optional<std::string> loader = elf_interpreter(fd);
    close(fd);
    return loader.value_or("");
}

// The paths without the empty ones (a loader that a static build lacks).
std::vector<std::string> present(std::vector<std::string> paths) {
    // Removes every empty entry and keeps the order of the rest. The order matters, because the
    // results are compared as whole vectors.
    std::erase(paths, "");
    return paths;
}

// Blanks and tabs before the name are skipped, and a blank, a tab, a NUL or the line break ends
// it. A name on the next line does not count, so a bare `#!` has no interpreter.
TEST(ProgramInterpreters, TheScriptLineAsTheKernelReadsIt) {
    // Exactly kScriptLineBytes long with no end of the name in it: 3 bytes of "#!/" and the rest
    // 'a'. The last row puts a blank in the final byte, so the name is whole again. Its 252 goes
    // with a kScriptLineBytes of 256, being 256 less the "#!/" and the blank, and must change with
    // that constant.
    const std::string long_name = "#!/" + std::string(kScriptLineBytes - 3, 'a');
    const struct {
        // A std::string, so that a head can hold a NUL: the row with one gives its length, 13, or
        // the literal would end there. The ELF mark is split into two literals because "\x7fE"
        // would read the E as another hex digit.
        std::string head;
        std::optional<std::string> interpreter;
    } cases[] = {
        {"#!/bin/sh\necho\n", "/bin/sh"},
        {"#! /usr/bin/env python3\n", "/usr/bin/env"},
        {"#!\t/bin/sh -e", "/bin/sh"},
        {std::string("#!/bin/sh\0-x\n", 13), "/bin/sh"},
        {"#!relative/tool\n", "relative/tool"},
        {"#!\n/bin/sh\n", std::nullopt},
        {"#!  \t \n", std::nullopt},
        {"# /bin/sh\n", std::nullopt},
        {"\x7f"
         "ELF",
         std::nullopt},
        {"", std::nullopt},
        // No end within the bytes the kernel reads: the name may be cut off.
        {long_name, std::nullopt},
        {long_name.substr(0, kScriptLineBytes - 1) + " ", "/" + long_name.substr(3, 252)},
    };
    for (const auto& c : cases) {
        // Built from the string's size rather than from a C string, so the bytes after a NUL reach
        // the parser as well.
        const std::span<const uint8_t> bytes(reinterpret_cast<const uint8_t*>(c.head.data()),
                                             c.head.size());
        EXPECT_EQ(script_interpreter(bytes), c.interpreter) << c.head;
    }
}

// The list leaves out the program itself and runs from the nearest interpreter to the farthest,
// with the ELF loader of the last one at the end.
TEST(ProgramInterpreters, EveryInterpreterOfAChainToTheKernelsDepth) {
    TempTree tree;
    const std::string sh_loader = loader_of("/bin/sh");
    // s1 runs on /bin/sh, s2 on s1, and so on.
    tree.write_file("s1", "#!/bin/sh\necho \"$@\"\n", 0755);
    // Makes one script more than the limit: with five interpreters allowed, s6 is the first whose
    // chain is too long.
    for (int i = 2; i <= kMaxScriptInterpreters + 1; ++i)
        tree.write_file("s" + std::to_string(i), "#!" + tree.at("s" + std::to_string(i - 1)) + "\n",
                        0755);
    // The name has no folder in front, so what it means depends on the folder given as the second
    // argument.
    tree.write_file("relative", "#!s1\n", 0755);
    tree.write_file("text", "no line\n", 0755);

    // An ELF program has no script line, so its loader is the only entry, and a static one would
    // have an empty list.
    EXPECT_EQ(program_interpreters("/bin/sh", tree.root()), present({sh_loader}));
    EXPECT_EQ(program_interpreters(tree.at("s1"), tree.root()), present({"/bin/sh", sh_loader}));
    // s3 is run by s2, s2 by s1 and s1 by /bin/sh, whose loader closes the list.
    EXPECT_EQ(program_interpreters(tree.at("s3"), tree.root()),
              present({tree.at("s2"), tree.at("s1"), "/bin/sh", sh_loader}));
    // Five interpreters are the most one exec follows.
    EXPECT_EQ(program_interpreters(tree.at("s5"), tree.root()),
              present({tree.at("s4"), tree.at("s3"), tree.at("s2"), tree.at("s1"), "/bin/sh",
                       sh_loader}));
    // The sixth interpreter would be /bin/sh. The list stops before it, so neither the shell nor
    // its loader appears, and present() is not needed.
    EXPECT_EQ(program_interpreters(tree.at("s6"), tree.root()),
              (std::vector<std::string>{tree.at("s5"), tree.at("s4"), tree.at("s3"), tree.at("s2"),
                                        tree.at("s1")}));
    // A relative interpreter, against the folder the program starts in.
    EXPECT_EQ(program_interpreters(tree.at("relative"), tree.root()),
              present({tree.at("s1"), "/bin/sh", sh_loader}));
    // Neither an executable file without a known head nor a missing file is an error here; both
    // just have no interpreters.
    EXPECT_TRUE(program_interpreters(tree.at("text"), tree.root()).empty());
    EXPECT_TRUE(program_interpreters(tree.at("missing"), tree.root()).empty());
}

// A tree of programs for the plans: an ELF program (a copy of a helper), a
// script and a script run by that script, a link to the program, a folder
// of tools, and a set-user-ID copy.
class ConfinementPlanTest : public ::testing::Test {
  protected:
    // Runs after the member initialisers, so the tree and all the paths are ready. The copy at
    // `tool` must exist before the link, the set-user-ID copy and the loader are made from it.
    ConfinementPlanTest() {
        tree.make_dir("bin");
        fs::copy_file(std::string(TEST_HELPERS_DIR) + "/record_args", tool);
        chmod(tool.c_str(), 0755);
        tree.write_file("bin/script", "#!/bin/sh\nexit 0\n", 0755);
        // The interpreter of this script is itself a script, so a start goes through `script` to
        // /bin/sh.
        tree.write_file("bin/nested", "#!" + script + "\n", 0755);
        fs::create_symlink(tool, link);
        tree.make_dir("lib/tools");
        fs::copy_file(tool, setuid);
        // Set after the copy, and as an exact mode. The file belongs to the user who runs the
        // tests, so setting the bit needs no privilege.
        chmod(setuid.c_str(), 04755);
        loader = loader_of(tool);
    }
    // Must stay the first member: the paths below are initialised from it in the order of
    // declaration.
    TempTree tree;
    const std::string tool = tree.at("bin/tool");
    const std::string script = tree.at("bin/script");
    const std::string nested = tree.at("bin/nested");
    const std::string link = tree.at("bin/link");
    const std::string folder = tree.at("lib/tools");
    const std::string setuid = tree.at("bin/setuid");
    // Never created, for the cases about a path that is not there.
    const std::string missing = tree.at("bin/missing");
    // The program's ELF interpreter, once the program is there.
    std::string loader;
};

// The rows fix the order of the decisions. Confinement that is off needs nothing of the kernel;
// once it is on, a kernel without Landlock refuses even a program listed as unconfined. Being
// listed as unconfined in turn goes before the set-user-ID refusal.
TEST_F(ConfinementPlanTest, TheLevelAndTheRulesetOfEachStart) {
    using L = ConfinementLevel;
    using R = StartRefusal;
    // Always switches confinement on. The rows that write {} instead take the default rules, which
    // stand for confinement being off.
    auto rules = [](std::vector<std::string> may_run, std::vector<ProgramHelpers> helpers = {},
                    std::vector<std::string> unconfined = {}) {
        return ConfinementRules{.on = true,
                                .may_run = std::move(may_run),
                                .unconfined = std::move(unconfined),
                                .helpers = std::move(helpers)};
    };
    const struct {
        const char* what;
        std::string program;
        // Programs are matched by the file they lead to, not by spelling: a rule for `link` covers
        // `tool`, and the other way round. The plan still carries the path it was asked for, so
        // starting `link` puts `link` first in the list.
        ConfinementRules rules;
        ConfinementSupport kernel;
        // The refused rows have the level Unconfined as well. The level alone therefore does not
        // say that a program may start; `refused` has to be looked at first.
        L level;
        R refused;
        // The program comes first, then its interpreters, then the listed paths with theirs. In
        // the last row `tool` from may_run and the second `script` add nothing, which leaves tool,
        // loader, script, /bin/sh and the folder. The rows name only the loader of `tool`, so they
        // count on /bin/sh using the same one. At the other levels the list stays empty.
        std::vector<std::string> executable;  // files, and folders ending in '/'
    } cases[] = {
        // clang-format off
        {"confinement off", tool, {}, kBoth, L::Unconfined, R::None, {}},
        {"nothing listed", tool, rules({}), kBoth, L::NothingListed, R::None, {}},
        {"unconfined", tool, rules({}, {}, {tool}), kBoth, L::Unconfined, R::None, {}},
        {"unconfined through a link", tool, rules({}, {}, {link}), kBoth, L::Unconfined,
         R::None, {}},
        {"set-user-ID", setuid, rules({tool}), kBoth, L::Unconfined, R::SetUserId, {}},
        {"set-user-ID and unconfined", setuid, rules({}, {}, {setuid}), kBoth, L::Unconfined,
         R::None, {}},
        {"a kernel without Landlock", tool, rules({}), kNoLandlock, L::Unconfined,
         R::NoKernelSupport, {}},
        {"a kernel without Landlock: the unconfined too", tool, rules({}, {}, {tool}),
         kNoLandlock, L::Unconfined, R::NoKernelSupport, {}},
        {"confinement off on a kernel without Landlock", tool, {}, kNoLandlock, L::Unconfined,
         R::None, {}},
        {"may_run: a folder; a missing path left out", tool, rules({folder, missing}), kBoth,
         L::ListedOnly, R::None, present({tool, loader, folder + "/"})},
        {"helpers: a script with its interpreter, the loader once", tool,
         rules({}, {{tool, {script}}}), kBoth, L::ListedOnly, R::None,
         present({tool, loader, script, "/bin/sh"})},
        {"helpers of another program only", tool, rules({}, {{script, {folder}}}), kBoth,
         L::NothingListed, R::None, {}},
        {"helpers of the program named through a link", tool, rules({}, {{link, {folder}}}),
         kBoth, L::ListedOnly, R::None, present({tool, loader, folder + "/"})},
        {"helpers of another spelling of the program", link, rules({}, {{tool, {folder}}}),
         kBoth, L::ListedOnly, R::None, present({link, loader, folder + "/"})},
        {"a script run by a script: both interpreters", nested, rules({}, {{nested, {tool}}}),
         kBoth, L::ListedOnly, R::None, present({nested, script, "/bin/sh", loader, tool})},
        {"may_run and helpers together, each file once", tool,
         rules({script, tool}, {{tool, {folder, script}}}), kBoth, L::ListedOnly, R::None,
         present({tool, loader, script, "/bin/sh", folder + "/"})},
        // clang-format on
    };
    for (const auto& c : cases) {
        const ConfinementPlan plan = confinement_plan(c.program, tree.root(), c.rules, c.kernel);
        EXPECT_EQ(plan.level, c.level) << c.what;
        EXPECT_EQ(plan.refused, c.refused) << c.what;
        // A plan has a fault text exactly when it is refused.
        EXPECT_EQ(plan.fault.empty(), c.refused == R::None) << c.what << ": " << plan.fault;
        std::vector<std::string> executable;
        // Puts the folder flag into the text as a closing slash, so a folder taken for a file
        // shows up in the comparison.
        for (const ExecutableRule& rule : plan.executable)
            executable.push_back(rule.path + (rule.folder ? "/" : ""));
        EXPECT_EQ(executable, c.executable) << c.what;
        // One open descriptor for each rule: the ruleset is made from descriptors, not from paths,
        // and a missing path gives neither rule nor descriptor.
        EXPECT_EQ(plan.descriptors().size(), plan.executable.size()) << c.what;
    }
}

// The fault texts are compared word for word. A missing means of the kernel names the setting that
// needs it, while a program that cannot be opened gives the system's own error text.
TEST_F(ConfinementPlanTest, WhyAStartIsRefused) {
    const ConfinementRules on{.on = true};
    EXPECT_EQ(confinement_plan(tool, tree.root(), on, kNoLandlock).fault,
              "programs.confine needs the kernel's Landlock (Linux 5.13 or later)");
    EXPECT_EQ(confinement_plan(tool, tree.root(), on, {11, false}).fault,
              "programs.confine needs the kernel's seccomp filters");
    EXPECT_EQ(confinement_plan(setuid, tree.root(), on, kBoth).fault,
              "a set-user-ID or set-group-ID program that programs.unconfined does not list");
    EXPECT_EQ(confinement_plan(missing, tree.root(), on, kBoth).fault, "No such file or directory");
    // Set-group-ID counts as exec takes it: with the group's execute bit.
    chmod(setuid.c_str(), 02755);
    // The mode 02755 has replaced 04755, so this refusal comes from the set-group-ID bit alone.
    EXPECT_EQ(confinement_plan(setuid, tree.root(), on, kBoth).refused, StartRefusal::SetUserId);
    // In 02745 the group may read but not execute, and exec then gives no group rights. The
    // program counts as an ordinary one and is planned like any other.
    chmod(setuid.c_str(), 02745);
    EXPECT_EQ(confinement_plan(setuid, tree.root(), on, kBoth).level,
              ConfinementLevel::NothingListed);
}

// A list of names to keep, not one of names to drop: variables such as LD_PRELOAD, BASH_ENV and
// PERL5OPT go because nothing lists them. LCX tests the edge of the locale names, since only what
// begins with "LC_" passes.
TEST(ConfinedEnvironment, OnlyTheStandardNamesTheListedOnesAndAFixedPath) {
    const char* const env[] = {"HOME=/home/u",
                               "PATH=/home/u/bin",
                               "LD_PRELOAD=/home/u/x.so",
                               "LC_ALL=C",
                               "LCX=1",
                               "TERM=xterm",
                               "KEPT=1",
                               "BASH_ENV=/home/u/rc",
                               "LESSSECURE=1",
                               "PERL5OPT=-d",
                               "SHELL=/usr/bin/parvelin",
                               nullptr};
    // Added at the end, after the variables that were kept. When PATH itself is among the kept
    // names, the caller's value stays in its own place and this one is not added.
    const std::string fixed = "PATH=/usr/local/bin:/usr/bin:/bin";
    const struct {
        // Names only. One that the environment lacks, like ABSENT, adds nothing to the result.
        std::vector<std::string> kept;
        // In the order of the environment, not of the kept names: KEPT stands between TERM and
        // LESSSECURE, where env has it.
        std::vector<std::string> expected;
    } cases[] = {
        {{},
         {"HOME=/home/u", "LC_ALL=C", "TERM=xterm", "LESSSECURE=1", "SHELL=/usr/bin/parvelin",
          fixed}},
        {{"KEPT", "ABSENT"},
         {"HOME=/home/u", "LC_ALL=C", "TERM=xterm", "KEPT=1", "LESSSECURE=1",
          "SHELL=/usr/bin/parvelin", fixed}},
        // A PATH the settings keep is the caller's.
        {{"PATH"},
         {"HOME=/home/u", "PATH=/home/u/bin", "LC_ALL=C", "TERM=xterm", "LESSSECURE=1",
          "SHELL=/usr/bin/parvelin"}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(confined_environment(env, c.kept), c.expected) << testing::PrintToString(c.kept);
    // Every standard name is kept.
    std::vector<std::string> standard;
    // Built from kKeptVariables itself, so a name added to that list is covered without a change
    // here.
    for (const char* name : kKeptVariables)
        standard.push_back(std::string(name) + "=1");
    std::vector<const char*> all;
    for (const std::string& variable : standard)
        all.push_back(variable.c_str());
    all.push_back(nullptr);
    standard.push_back(fixed);
    EXPECT_EQ(confined_environment(all.data(), {}), standard);
}

// The same path may deserve a warning in one list and none in another. A folder is fine in may_run
// but not where one program is meant; a set-user-ID file loses its rights as a helper but not when
// unconfined; a shell is a way out as a helper, but not as the program that has helpers.
TEST(ListedPathWarning, WhatAListedPathDoesNotDo) {
    TempTree tree;
    // The file is empty, so the warning can only come from its mode.
    const std::string setuid = tree.write_file("setuid", "", 04755);
    const std::string plain = tree.write_file("plain", "", 0755);
    using C = ConfinementList;
    // The shell rows need /bin/sh to be listed in /etc/shells on the machine that runs the tests.
    const std::string through = ": through it a confined program may start anything";
    const struct {
        std::string path;
        ConfinementList list;
        std::optional<std::string> warning;
    } cases[] = {
        {tree.at("missing"), C::MayRun, "No such file or directory"},
        {tree.at("missing"), C::HelpersProgram, "No such file or directory"},
        {"/bin/sh", C::MayRun, "a shell of /etc/shells" + through},
        {"/bin/sh", C::Helpers, "a shell of /etc/shells" + through},
        {"/bin/sh", C::Unconfined,
         "a shell of /etc/shells: it and whatever it starts run unconfined"},
        {setuid, C::Helpers, "set-user-ID or set-group-ID: confined, it runs without those rights"},
        {setuid, C::Unconfined, std::nullopt},
        {tree.root(), C::Unconfined, "a folder, where a program is meant"},
        {tree.root(), C::HelpersProgram, "a folder, where a program is meant"},
        {tree.root(), C::MayRun, std::nullopt},
        {plain, C::MayRun, std::nullopt},
        {"/bin/sh", C::HelpersProgram, std::nullopt},
    };
    for (const auto& c : cases)
        EXPECT_EQ(listed_path_warning(c.path, c.list), c.warning)
            << c.path << " " << static_cast<int>(c.list);
    // A folder that holds a shell names it.
    const std::optional<std::string> folder = listed_path_warning("/bin", C::MayRun);
    // Must hold before the optional is read in the two checks below.
    ASSERT_TRUE(folder.has_value());
    // Searching backwards from position 0 can match only at the start, so this asks whether the
    // text begins with "holds /". Which shell is found depends on the machine, so only the text
    // around its name is compared.
    EXPECT_EQ(folder->rfind("holds /", 0), 0u) << *folder;
    EXPECT_NE(folder->find(", a shell of /etc/shells" + through), std::string::npos) << *folder;
}

// The tests that enter confinement in a child need the kernel's means.
class KernelConfinementTest : public ::testing::Test {
  protected:
    // A skip in SetUp keeps the test body from running, and the message tells which means the
    // kernel lacks. Derived fixtures share this check.
    void SetUp() override {
        if (const std::optional<std::string> missing = confinement_missing(confinement_support()))
            GTEST_SKIP() << *missing;
    }
};

// Everything happens in a child, because a process cannot leave confinement again. The refused
// calls are tried first, since the allowed exec replaces the child and has to come last.
TEST_F(KernelConfinementTest, TheFilterLetsThroughTheOneExecAndRefusesEveryOther) {
    // Static, so that the lambda can use it without a capture and its address stays the same in
    // the child. The address is what matters: a seccomp filter sees the values of the arguments,
    // not the memory behind them.
    static const char launcher_path[] = "/bin/sh";
    // An exec let through where it should not be ends the child with its
    // own status.
    const int status = run_in_child([] {
        // The vector must live until the filter is entered, as sock_fprog only points into it.
        std::vector<sock_filter> code = exec_once_filter(launcher_path);
        const sock_fprog filter{static_cast<unsigned short>(code.size()), code.data()};
        if (confinement_enter(-1, &filter) != 0)
            return 10;
        // The same path at another address is another call.
        std::string copy = launcher_path;
        char* refused[] = {copy.data(), const_cast<char*>("-c"), const_cast<char*>("exit 21"),
                           nullptr};
        // execv returns only when it fails. If it were let through, the shell would take the
        // child's place and end it with 21, which differs from the 11 for a wrong errno.
        if (execv(copy.c_str(), refused) == 0 || errno != EACCES)
            return 11;
        char* at[] = {copy.data(), const_cast<char*>("-c"), const_cast<char*>("exit 22"), nullptr};
        // Passes the very address that the filter allows, so the refusal is due to the call being
        // execveat. It would end the child with 22 if it went through.
        if (syscall(SYS_execveat, AT_FDCWD, launcher_path, at, environ, 0) == 0 || errno != EACCES)
            return 12;
        // Other calls go through.
        if (getpid() <= 0 || access(launcher_path, X_OK) != 0)
            return 13;
        // Here the path is the allowed address itself; the contents of the argument list do not
        // matter to the filter.
        char* allowed[] = {const_cast<char*>(launcher_path), const_cast<char*>("-c"),
                           const_cast<char*>("exit 0"), nullptr};
        execv(launcher_path, allowed);
        // Reached only when the allowed exec was refused, since otherwise the shell's own 0 is the
        // status.
        return 14;
    });
    EXPECT_EQ(status, 0) << "10 enter; refused: 11 (21) execve, 12 (22) execveat; 13 other "
                            "calls, 14 the exec";
}

// The rules are entered without a seccomp filter, so every refusal seen here comes from Landlock.
TEST_F(KernelConfinementTest, TheRulesetAllowsItsFilesAndKeepsRenamesAcrossFolders) {
    TempTree tree;
    tree.write_file("a/file", "x");
    tree.make_dir("b");
    // Decides what the rename below may do. With ABI 1 a ruleset refuses every move to another
    // folder, so a failure is accepted there; from ABI 2 on such moves can be allowed, and the
    // rename has to work.
    const int abi = confinement_support().landlock_abi;
    const int status = run_in_child([&] {
        ConfinementPlan plan;
        // The loader needs a rule of its own, because the kernel opens it for execution too;
        // without it /bin/true would not start. A static build has none, and the empty path is
        // passed over.
        for (const std::string& path : {std::string("/bin/true"), loader_of("/bin/true")}) {
            if (!path.empty() && !plan.allow(path))
                return 10;
        }
        const int ruleset = landlock_execution_ruleset(plan.descriptors(), abi);
        if (ruleset < 0 || confinement_enter(ruleset, nullptr) != 0)
            return 11;
        // Writing and renaming are not what the ruleset handles.
        if (std::rename(tree.at("a/file").c_str(), tree.at("b/file").c_str()) != 0 && abi >= 2)
            return 12;
        // The confinement is inherited over fork, so a second child can try the forbidden program
        // while this one stays able to make the last exec.
        const pid_t child = fork();
        if (child == 0) {
            // Its loader may be allowed, but the program itself has no rule, so the start must
            // fail.
            char* argv[] = {const_cast<char*>("/bin/false"), nullptr};
            execv(argv[0], argv);
            // _exit leaves at once, without running the exit handlers copied from the test
            // process.
            _exit(errno == EACCES ? 0 : 13);
        }
        int end = 0;
        waitpid(child, &end, 0);
        // Both ways to fail end up here: /bin/false running and returning 1, or a refusal with
        // another errno returning 13.
        if (WEXITSTATUS(end) != 0)
            return 13;
        char* argv[] = {const_cast<char*>("/bin/true"), nullptr};
        // The end status 0 of /bin/true is the success of the whole test.
        execv(argv[0], argv);
        return 14;
    });
    EXPECT_EQ(status, 0) << "10 open, 11 enter, 12 rename, 13 another program ran, 14 the exec";
}

// HostDos::run_child under the rules, with a copy of record_args as the program.
class ConfinedRunChildTest : public KernelConfinementTest {
  protected:
    // Runs before SetUp, so the copy is made even when the test is then skipped.
    ConfinedRunChildTest() {
        fs::copy_file(std::string(TEST_HELPERS_DIR) + "/record_args", tool);
        chmod(tool.c_str(), 0755);
    }
    // Only one drive root is set, the temporary tree; the tests hand run_child host paths.
    HostDos make_dos() {
        DriveRoots roots;
        roots[2] = tree.root();
        return HostDos(DosPaths(roots, tree.root()), nullptr);
    }
    TempTree tree;
    const std::string tool = tree.at("tool");
    // Handed to the program through RECORD_ENV_FILE and read back after each run.
    const std::string record = tree.at("env");
};

TEST_F(ConfinedRunChildTest, AConfinedChildGetsTheConfinedEnvironment) {
    setenv("RECORD_ENV_FILE", record.c_str(), 1);
    // A name that is neither a standard one nor listed in the rules, so confinement has to drop
    // it.
    setenv("PLANTED_BY_USER", "1", 1);
    HostDos dos = make_dos();
    // The run without confinement comes first and shows that the planted variable does reach a
    // child when nothing removes it. Without that, its absence in the second run would prove
    // little.
    for (const bool confined : {false, true}) {
        SCOPED_TRACE(confined);
        // The variable has to be listed, or the confined program would not learn where to write
        // its record.
        ConfinementRules rules{.on = confined, .environment = {"RECORD_ENV_FILE"}};
        EXPECT_EQ(dos.run_child(tool.c_str(), {tool}, nullptr, rules), 0);
        const std::string env = TempTree::read(record);
        // One check for both runs: the variable must be there exactly when the run is not
        // confined.
        EXPECT_EQ(env.find("PLANTED_BY_USER=1\n") != std::string::npos, !confined) << env;
        // The closing line break makes this the whole value. The check counts on the tests being
        // run with a PATH other than the fixed one.
        EXPECT_EQ(env.find("PATH=/usr/local/bin:/usr/bin:/bin\n") != std::string::npos, confined)
            << env;
        EXPECT_NE(env.find("RECORD_ENV_FILE="), std::string::npos) << env;
    }
    // Both were set in the test process itself, so they are removed again for the tests that
    // follow.
    unsetenv("PLANTED_BY_USER");
    unsetenv("RECORD_ENV_FILE");
}

TEST_F(ConfinedRunChildTest, ASetUserIdProgramIsRefusedUnlessUnconfined) {
    chmod(tool.c_str(), 04755);
    HostDos dos = make_dos();
    // The -1 stands for a program that did not start; the reason is then kept in the HostDos
    // object.
    EXPECT_EQ(dos.run_child(tool.c_str(), {tool}, nullptr, ConfinementRules{.on = true}), -1);
    // Fetched before the next run_child, as it describes the last start only.
    const StartFailure failure = dos.last_start_failure();
    EXPECT_EQ(failure.refused, StartRefusal::SetUserId);
    EXPECT_EQ(failure.path, tool);
    // The file and its mode are unchanged, so the listing alone makes the difference.
    EXPECT_EQ(dos.run_child(tool.c_str(), {tool}, nullptr,
                            ConfinementRules{.on = true, .unconfined = {tool}}),
              0);
}

}  // namespace
