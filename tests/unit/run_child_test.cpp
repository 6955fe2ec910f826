// Starting programs through HostDos::run_child, against the helper programs
// built for the tests.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cctype>
#include <climits>
#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <sstream>

#include "platform/dos/host_dos.h"
#include "tests/unit/fake_machine.h"
#include "tests/unit/temp_tree.h"

namespace {

constexpr int drive_c = 2;
constexpr int drive_d = 3;
constexpr int drive_h = 7;

// Counts the terminal's loans and checks the child ran between them.
class RecordingHandover : public TerminalHandover {
  public:
    explicit RecordingHandover(std::string marker) : marker_(std::move(marker)) {}
    void hand_over() override {
        ++handed;
        child_had_run_before_hand_over = TempTree::exists(marker_);
    }
    void pause_with(const std::string& line) override {
        pauses.push_back(line);
        paused_while_lent = handed > taken;
    }
    void take_back() override {
        ++taken;
        child_had_run_before_take_back = TempTree::exists(marker_);
    }
    std::vector<std::string> pauses;
    bool paused_while_lent = false;
    int handed = 0;
    int taken = 0;
    bool child_had_run_before_hand_over = false;
    bool child_had_run_before_take_back = false;

  private:
    std::string marker_;
};

// Sets an environment variable for the test's life.
class ScopedEnv {
  public:
    ScopedEnv(const char* name, const std::string& value) : name_(name) {
        if (const char* old = std::getenv(name))
            old_ = old;
        setenv(name, value.c_str(), 1);
    }
    ~ScopedEnv() {
        if (old_) {
            setenv(name_, old_->c_str(), 1);
        } else {
            unsetenv(name_);
        }
    }

  private:
    const char* name_;
    std::optional<std::string> old_;
};

// What record_args wrote: its working directory, its SIGINT disposition and
// its arguments.
struct Record {
    std::string cwd;
    std::string sigint;
    std::vector<std::string> argv;
};

// Drive C: over a tree with a data directory, D: over another, H: over the
// directory of the helper programs.
class RunChildTest : public ::testing::Test {
  protected:
    RunChildTest()
        : record_file(tree.at("record.txt")),
          handover(record_file),
          record_env("RECORD_ARGS_FILE", record_file) {
        tree.make_dir("c/Work");
        tree.make_dir("d");
        roots[drive_c] = tree.at("c");
        roots[drive_d] = tree.at("d");
        char helpers[PATH_MAX];
        if (realpath(TEST_HELPERS_DIR, helpers) != nullptr)
            roots[drive_h] = helpers;
        helper = roots[drive_h] + "/record_args";
    }

    // The HostDos over the roots, current on C:\Work.
    HostDos make_dos() {
        HostDos dos(DosPaths(roots, tree.at("c/Work")), &handover);
        return dos;
    }

    // Copies record_args into the tree under the name, with the mode.
    std::string copy_helper(const std::string& relative, mode_t mode = 0755) {
        std::filesystem::create_directories(std::filesystem::path(tree.at(relative)).parent_path());
        std::filesystem::copy_file(helper, tree.at(relative));
        chmod(tree.at(relative).c_str(), mode);
        return tree.at(relative);
    }

    // Reads and then removes what record_args wrote.
    Record record() {
        std::istringstream in(TempTree::read(record_file));
        std::remove(record_file.c_str());
        Record r;
        std::getline(in, r.cwd);
        std::getline(in, r.sigint);
        for (std::string line; std::getline(in, line);)
            r.argv.push_back(line);
        return r;
    }

    TempTree tree;
    std::string record_file;
    RecordingHandover handover;
    ScopedEnv record_env;
    DriveRoots roots;
    std::string helper;
};

TEST_F(RunChildTest, PassesTheCommandTailAsPlainArgumentsWithoutAShell) {
    HostDos dos = make_dos();
    std::string tail = " a \"two words\" \\\"q\\\" ; touch X $(touch Y) `touch Z` $HOME *   ";
    ASSERT_EQ(dos.run_child("H:\\RECORD_ARGS.EXE   ", {"H:\\RECORD_ARGS.EXE", tail}), 0);
    Record r = record();
    std::vector<std::string> expected{helper,    "a",  "two words", "\"q\"", ";",     "touch", "X",
                                      "$(touch", "Y)", "`touch",    "Z`",    "$HOME", "*"};
    EXPECT_EQ(r.argv, expected);
    for (const char* name : {"X", "Y", "Z", "Y)", "Z`"}) {
        EXPECT_FALSE(TempTree::exists(tree.at(std::string("c/Work/") + name))) << name;
    }
}

TEST_F(RunChildTest, EachArgumentAfterTheFirstGoesAfterOneBlank) {
    HostDos dos = make_dos();
    ASSERT_EQ(dos.run_child("H:\\RECORD_ARGS", {"ignored", "one", "two\"three", "four\""}), 0);
    std::vector<std::string> expected{helper, "one", "twothree four"};
    EXPECT_EQ(record().argv, expected);
    ASSERT_EQ(dos.run_child("H:\\RECORD_ARGS", {"H:\\RECORD_ARGS"}), 0);
    EXPECT_EQ(record().argv, std::vector<std::string>{helper});
}

TEST_F(RunChildTest, ChildRunsInTheCurrentDirectoryOfTheCurrentDrive) {
    HostDos dos = make_dos();
    ASSERT_EQ(dos.run_child("H:\\RECORD_ARGS", {"x"}), 0);
    EXPECT_EQ(record().cwd, tree.at("c/Work"));
    // Another drive's current directory does not count; its own does.
    ASSERT_TRUE(dos.change_directory("C:\\"));
    dos.select_drive(drive_d);
    ASSERT_EQ(dos.run_child("H:\\RECORD_ARGS", {"x"}), 0);
    EXPECT_EQ(record().cwd, tree.at("d"));
    // The program's path is taken relative to the current drive.
    copy_helper("d/tool.exe");
    ASSERT_EQ(dos.run_child("TOOL.EXE", {"x"}), 0);
    EXPECT_EQ(record().argv.at(0), tree.at("d/tool.exe"));
}

TEST_F(RunChildTest, LendsTheTerminalAroundTheChild) {
    HostDos dos = make_dos();
    ASSERT_EQ(dos.run_child("H:\\RECORD_ARGS", {"x"}), 0);
    EXPECT_EQ(handover.handed, 1);
    EXPECT_EQ(handover.taken, 1);
    EXPECT_FALSE(handover.child_had_run_before_hand_over);
    EXPECT_TRUE(handover.child_had_run_before_take_back);
    // No loan when there is no program to start.
    EXPECT_EQ(dos.run_child("C:\\NOPE.EXE", {"x"}), -1);
    EXPECT_EQ(handover.handed, 1);
}

// A handler the test can tell apart from the default and from SIG_IGN.
void test_handler(int) {}

TEST_F(RunChildTest, ChildGetsDefaultSignalsAndTheCallersAreRestored) {
    struct sigaction mine = {}, before = {}, after = {};
    mine.sa_handler = test_handler;
    sigaction(SIGINT, &mine, &before);
    HostDos dos = make_dos();
    int status = dos.run_child("H:\\RECORD_ARGS", {"x"});
    sigaction(SIGINT, &before, &after);
    ASSERT_EQ(status, 0);
    EXPECT_EQ(record().sigint, "sigint=default");
    EXPECT_EQ(after.sa_handler, test_handler);
}

TEST_F(RunChildTest, GivesTheChildsExitStatus) {
    HostDos dos = make_dos();
    struct Case {
        const char* variable;
        const char* value;
        int status;
    } cases[] = {
        {"RECORD_ARGS_EXIT", "0", 0},
        {"RECORD_ARGS_EXIT", "255", 255},
        {"RECORD_ARGS_EXIT", "3", 3},
        {"RECORD_ARGS_SIGNAL", "15", 128 + 15},  // a signal counts as an end
    };
    for (const Case& c : cases) {
        ScopedEnv env(c.variable, c.value);
        EXPECT_EQ(dos.run_child("H:\\RECORD_ARGS", {"x"}), c.status) << c.variable << c.value;
    }
}

// The notice hears how the child ended, with the signal's name, and its line
// is said while the terminal is still lent; no line, no pause.
TEST_F(RunChildTest, TellsTheNoticeHowTheChildEndedAndPausesWhileLent) {
    HostDos dos = make_dos();
    struct Case {
        const char* variable;
        const char* value;
        ProgramEnd end;
    } cases[] = {
        {"RECORD_ARGS_EXIT", "3", {3, 0, ""}},
        {"RECORD_ARGS_EXIT", "0", {0, 0, ""}},
        {"RECORD_ARGS_SIGNAL", "15", {0, 15, "SIGTERM"}},
        {"RECORD_ARGS_SIGNAL", "9", {0, 9, "SIGKILL"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.variable) + "=" + c.value);
        ScopedEnv env(c.variable, c.value);
        std::optional<ProgramEnd> heard;
        handover.pauses.clear();
        const int status = dos.run_child("H:\\RECORD_ARGS", {"x"}, [&](const ProgramEnd& e) {
            heard = e;
            return e.status == 3 ? std::optional<std::string>("ended 3") : std::nullopt;
        });
        EXPECT_EQ(status, c.end.signal ? 128 + c.end.signal : c.end.status);
        ASSERT_TRUE(heard.has_value());
        EXPECT_EQ(heard->status, c.end.status);
        EXPECT_EQ(heard->signal, c.end.signal);
        EXPECT_EQ(heard->signal_name, c.end.signal_name);
        EXPECT_EQ(handover.pauses, c.end.status == 3 ? std::vector<std::string>{"ended 3"}
                                                     : std::vector<std::string>{});
    }
    EXPECT_TRUE(handover.paused_while_lent);
    bool asked = false;
    EXPECT_EQ(dos.run_child("C:\\NOPE.EXE", {"x"},
                            [&](const ProgramEnd&) {
                                asked = true;
                                return std::optional<std::string>("never");
                            }),
              -1);
    EXPECT_FALSE(asked) << "a program that could not start has no end to tell";
}

// Once the program runs, and before its end, the start notice hears the host
// file that runs and the folder it runs in; a program that exec refuses,
// or that is not there, has no start to tell.
TEST_F(RunChildTest, TellsWhatStartedAndWhereBeforeItsEnd) {
    tree.write_file("c/text.exe", "just some text\n", 0755);
    HostDos dos = make_dos();
    std::vector<std::string> heard;
    const ProgramStartNotice started = [&](const ProgramStart& start) {
        heard.push_back("started " + start.program + " in " + start.directory);
    };
    const ProgramEndNotice ended = [&](const ProgramEnd&) {
        heard.push_back("ended");
        return std::nullopt;
    };
    ASSERT_EQ(dos.run_child("H:\\RECORD_ARGS", {"x"}, ended, {}, started), 0);
    EXPECT_EQ(heard, (std::vector<std::string>{
                         "started " + helper + " in " + tree.at("c/Work"), "ended"}));
    heard.clear();
    EXPECT_EQ(dos.run_child("C:\\TEXT.EXE", {"x"}, ended, {}, started), -1);
    EXPECT_EQ(dos.run_child("C:\\NOPE.EXE", {"x"}, ended, {}, started), -1);
    EXPECT_TRUE(heard.empty()) << testing::PrintToString(heard);
}

TEST_F(RunChildTest, TriesTheNameBareThenComThenExeThenWithoutExtension) {
    tree.make_dir("c/bin/tool");  // a directory is no program: the next name is tried
    copy_helper("c/bin/tool.COM");
    copy_helper("c/bin/tool.EXE");
    copy_helper("c/bin/only.EXE");
    copy_helper("c/bin/plain");
    // The helper as a DOS path on drive Z:, the host's root: Z:\...\RECORD_ARGS.EXE.
    roots[25] = "/";
    std::string z_path = "Z:";
    for (char c : helper)
        z_path += c == '/' ? '\\' : static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    z_path += ".EXE";
    HostDos dos = make_dos();
    struct Case {
        const char* path;
        std::string started;
    } cases[] = {
        {"C:\\BIN\\TOOL", tree.at("c/bin/tool.COM")},
        {"C:\\BIN\\TOOL.EXE", tree.at("c/bin/tool.EXE")},
        {"C:\\BIN\\ONLY", tree.at("c/bin/only.EXE")},
        {"C:\\BIN\\PLAIN.EXE  ", tree.at("c/bin/plain")},
        {"C:\\BIN\\PLAIN.COM", tree.at("c/bin/plain")},
        {"h:/record_args", helper},
        {helper.c_str(), helper},  // a host path, as the maintenance program is started
        {z_path.c_str(), helper},
    };
    for (const Case& c : cases) {
        EXPECT_TRUE(dos.program_exists(c.path)) << c.path;
        ASSERT_EQ(dos.run_child(c.path, {"x"}), 0) << c.path;
        EXPECT_EQ(record().argv.at(0), c.started) << c.path;
    }
}

// The search of PATH for a bare name: the first folder that holds a regular
// file of that name the user may start; folders that are no absolute path,
// a directory of the name and a file without execute rights passed over.
TEST_F(RunChildTest, FindsAProgramOnTheSearchPathItselfNeverSearches) {
    tree.make_dir("one/tool");
    copy_helper("two/tool", 0644);
    copy_helper("three/tool");
    copy_helper("four/tool");
    copy_helper("c/Work/tool");  // in the working directory, for an empty or relative folder
    const std::string path = ":.:relative:" + tree.at("one") + ":" + tree.at("two") + ":" +
                             tree.at("three") + "//:" + tree.at("four");
    HostDos dos(DosPaths(roots, tree.at("c/Work")), &handover, environment_of({{"PATH", path}}));
    EXPECT_EQ(dos.find_on_search_path("tool"), tree.at("three/tool"));
    EXPECT_EQ(dos.find_on_search_path("TOOL"), std::nullopt) << "names are matched as written";
    EXPECT_EQ(dos.find_on_search_path("none"), std::nullopt);
    EXPECT_EQ(dos.find_on_search_path(""), std::nullopt);
    EXPECT_EQ(dos.find_on_search_path("three/tool"), std::nullopt);
    EXPECT_EQ(dos.find_on_search_path(".."), std::nullopt);
    HostDos unset(DosPaths(roots, tree.at("c/Work")), &handover, environment_of({}));
    EXPECT_EQ(unset.find_on_search_path("tool"), std::nullopt);
    HostDos root(DosPaths(roots, tree.at("c/Work")), &handover, environment_of({{"PATH", "/"}}));
    EXPECT_EQ(root.find_on_search_path("bin"), std::nullopt) << "a directory";
    // The launcher does not search: a bare name is found on a drive or not at all.
    EXPECT_EQ(dos.run_child("TOOL", {"x"}), 0);
    EXPECT_EQ(record().argv.at(0), tree.at("c/Work/tool"));
    EXPECT_EQ(dos.run_child("OTHER", {"x"}), -1);
}

TEST_F(RunChildTest, GivesMinusOneWhenNoProgramCanStart) {
    tree.make_dir("c/DIR.EXE");
    copy_helper("c/noexec.exe", 0644);
    tree.write_file("c/text.exe", "just some text\n", 0755);
    tree.write_file("c/script.exe", "#!/nonexistent/interpreter\n", 0755);
    copy_helper("escape.exe");  // beside drive C:, out of its reach
    ScopedEnv path("PATH", roots[drive_h] + ":" + std::getenv("PATH"));
    HostDos dos = make_dos();
    for (const char* program :
         {"C:\\NOPE.EXE", "C:\\DIR.EXE", "C:\\DIR", "C:\\NOEXEC.EXE", "C:\\TEXT.EXE",
          "C:\\SCRIPT.EXE", "", "      ", "C:\\", "C:", "C:\\Work\\", "C:\\..", "Q:\\RECORD_ARGS",
          "RECORD_ARGS", "C:\\..\\ESCAPE.EXE", "..\\..\\escape"}) {
        EXPECT_EQ(dos.run_child(program, {program}), -1) << program;
        // Found but refused by exec, those two are executable files all the same.
        const std::string_view name = program;
        EXPECT_EQ(dos.program_exists(program), name == "C:\\TEXT.EXE" || name == "C:\\SCRIPT.EXE")
            << program;
    }
    EXPECT_FALSE(TempTree::exists(record_file));
}

TEST_F(RunChildTest, SaysWhyAProgramCouldNotStart) {
    tree.make_dir("c/DIR.EXE");
    copy_helper("c/noexec.exe", 0644);
    tree.write_file("c/text.exe", "just some text\n", 0755);
    tree.write_file("c/script.exe", "#!/nonexistent/interpreter\n", 0755);
    // A host path is never looked for on a drive: this one's DOS reading
    // would name a program on C:.
    copy_helper("c/vantrelo-none/tool");
    HostDos dos = make_dos();
    struct Case {
        std::string program;
        std::string path;
        const char* reason;
    } cases[] = {
        {"C:\\NOPE.EXE  ", tree.at("c/NOPE.EXE"), "No such file or directory"},
        {"C:\\DIR.EXE", tree.at("c/DIR.EXE"), "Is a directory"},
        {"C:\\NOEXEC.EXE", tree.at("c/noexec.exe"), "Permission denied"},
        {"C:\\TEXT.EXE", tree.at("c/text.exe"), "Exec format error"},  // exec refused it
        {"C:\\SCRIPT.EXE", tree.at("c/script.exe"),
         "No such file or directory"},  // its interpreter
        {"Q:\\RECORD_ARGS", "Q:\\RECORD_ARGS", "No such file or directory"},
        {"/vantrelo-none/tool", "/vantrelo-none/tool", "No such file or directory"},
        {tree.at("c/DIR.EXE"), tree.at("c/DIR.EXE"), "Is a directory"},
        {tree.at("c/noexec.exe"), tree.at("c/noexec.exe"), "Permission denied"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(dos.run_child(c.program.c_str(), {c.program}), -1) << c.program;
        StartFailure failure = dos.last_start_failure();
        EXPECT_EQ(failure.path, c.path) << c.program;
        EXPECT_EQ(failure.reason, c.reason) << c.program;
    }
    EXPECT_FALSE(TempTree::exists(record_file));
}

}  // namespace
