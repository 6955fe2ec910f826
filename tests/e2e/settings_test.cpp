// The settings files with the real programs, XDG_CONFIG_DIRS and
// XDG_CONFIG_HOME at folders of the test: each right of [allow] turned off
// in the system file and in the user's, a user file that tries to give one
// back, a faulty and an unreadable system file and one that links to
// nothing (the box, the rights off, Esc still leaving), a faulty user file
// (ignored, its box), Kestravo refusing the user's own file under own_menu =
// false, the environment of a program started while the menu is locked,
// --show-settings read back as TOML and --check-settings, and a login
// shell's read error that waits.
#include <sys/stat.h>
#include <toml++/toml.h>
#include <unistd.h>

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "tests/e2e/exec_strings.h"
#include "tests/e2e/menu_fixture.h"
#include "tests/e2e/program_run.h"
#include "tests/e2e/pty_screen.h"

namespace e2e {
namespace {

namespace fs = std::filesystem;

const std::array<int, 7> kColours = {0, 7, 15, 0, 15, 15, 15};
constexpr const char* kOffBox = "Changes to this menu are turned off.";
constexpr const char* kHint = "Run parvelin --show-settings for all faults.";

class SettingsE2e : public ::testing::Test {
  protected:
    TempHome home;
    const std::string system_file = home.path() + "/sys/vantrelo/settings.toml";
    const std::string user_file = home.path() + "/cfg/vantrelo/settings.toml";
    const std::string printout = home.path() + "/printout";

    void SetUp() override {
        home.write_menu(menu_file_bytes(kColours, {{{"Editor", "Z:\\BIN\\TRUE"}}}));
    }
    // The variables that place the settings files, and the printer.
    std::map<std::string, std::string> settings_env() const {
        return {{"XDG_CONFIG_DIRS", home.path() + "/none:" + home.path() + "/sys"},
                {"XDG_CONFIG_HOME", home.path() + "/cfg"},
                {"VANTRELO_PRINTER", printout}};
    }
    PtyOptions options(const std::string& program = kParvelinPath) const {
        PtyOptions o = home.options_for(program);
        for (const auto& [name, value] : settings_env())
            o.env[name] = value;
        return o;
    }
    // Runs a program without a terminal, with exactly these variables.
    ProgramRun run_plain(const std::string& program, const std::vector<std::string>& args,
                         std::map<std::string, std::string> vars = {}) const {
        std::vector<std::string> argv = {program};
        argv.insert(argv.end(), args.begin(), args.end());
        for (const auto& [name, value] : settings_env())
            vars.emplace(name, value);
        vars.emplace("HOME", home.path());
        vars.emplace("PATH", "/usr/bin:/bin");
        return run_program(RunOptions{
            .argv = argv, .env = environment_strings(vars), .terminal = false, .cwd = home.path()});
    }
};

// What a right that is off does at the menu: each checked in its own run.
testing::AssertionResult right_is_off(PtyScreen& s, const std::string& right,
                                      const std::string& printout) {
    if (auto menu = s.wait_for_text(4, 30, "Editor"); !menu)
        return menu;
    if (right == "maintenance" || right == "own_menu") {
        s.send(key::Ins);
        if (auto box = s.wait_for_text(14, 8, kOffBox); !box)
            return box;
        s.send("x");
        return s.wait_until([&] { return !s.find(kOffBox); }, "the menu back after the box");
    }
    if (right == "leave") {
        s.send(key::Esc);
        s.pump(Millis(300));
        if (!s.running() || !s.find("Editor"))
            return testing::AssertionFailure() << "Esc left the menu\n" << s.dump();
        return testing::AssertionSuccess();
    }
    // order_form: not named on the bottom line, and F10 prints nothing.
    if (s.text(24, 1, 22) != std::string(22, ' '))
        return testing::AssertionFailure() << "F10 is still named\n" << s.dump();
    s.send(key::F10);
    s.pump(Millis(300));
    if (fs::exists(printout))
        return testing::AssertionFailure() << "F10 printed";
    return testing::AssertionSuccess();
}

TEST_F(SettingsE2e, EachRightOffInTheSystemFileAndInTheUsersFile) {
    for (const char* right : {"maintenance", "leave", "order_form", "own_menu"}) {
        for (const std::string* file : {&system_file, &user_file}) {
            SCOPED_TRACE(std::string(right) + " off in " + *file);
            fs::remove(system_file);
            fs::remove(user_file);
            write_text(*file, "[allow]\n" + std::string(right) + " = false\n");
            PtyScreen s(options());
            EXPECT_TRUE(right_is_off(s, right, printout));
            EXPECT_FALSE(s.find(kHint)) << "a sound file shows no box";
        }
    }
}

TEST_F(SettingsE2e, AUserFileCannotGiveARightBack) {
    write_text(system_file, "[allow]\nleave = false\norder_form = false\n");
    write_text(user_file, "[allow]\nleave = true\norder_form = true\n");
    PtyScreen s(options());
    EXPECT_TRUE(right_is_off(s, "leave", printout));
    EXPECT_TRUE(right_is_off(s, "order_form", printout));
}

TEST_F(SettingsE2e, WithoutTheOwnMenuListTheSystemMenuShowsAndKestravoRefusesTheOwnFile) {
    const std::string own = home.path() + "/cfg/vantrelo/MENULIST.DAT";
    const std::vector<uint8_t> own_bytes = menu_file_bytes(kColours, {{{"Own", "Z:\\BIN\\TRUE"}}});
    fs::create_directories(fs::path(own).parent_path());
    std::ofstream(own, std::ios::binary)
        .write(reinterpret_cast<const char*>(own_bytes.data()),
               static_cast<std::streamsize>(own_bytes.size()));
    const std::vector<uint8_t> system_menu =
        menu_file_bytes(kColours, {{{"System", "Z:\\BIN\\TRUE"}}});
    fs::create_directories(home.path() + "/sys/vantrelo");
    std::ofstream(home.path() + "/sys/vantrelo/MENULIST.DAT", std::ios::binary)
        .write(reinterpret_cast<const char*>(system_menu.data()),
               static_cast<std::streamsize>(system_menu.size()));
    write_text(user_file, "[allow]\nown_menu = false\n");
    {
        PtyOptions o = options();
        o.unset.push_back("VANTRELO_MENULIST");
        PtyScreen s(o);
        ASSERT_TRUE(s.wait_for_text(4, 30, "System"));
    }
    write_text(home.path() + "/menu.toml",
               "[colours]\nscreen_background = 0\nitem_foreground = 7\nselected_foreground = 15\n"
               "selected_background = 0\ntitle_foreground = 15\ntime_date_foreground = 15\n"
               "page_foreground = 15\n[[page]]\n[[page.entry]]\nname = 'New'\nprogram_path = "
               "''\ndata_directory = ''\ncommand_tail = ''\nstart_from = 'D'\n");
    const std::string refusal =
        "kestravo: the settings turn the user's own menu list off (own_menu = false): " + own +
        " is not changed\n";
    const ProgramRun import = run_plain(kKestravoPath, {"--import", "menu.toml"});
    EXPECT_EQ(import.status, ExitStatus::exited(1));
    EXPECT_EQ(import.err, refusal);
    EXPECT_EQ(import.out, "");
    // The editor too, before it takes the terminal.
    const ProgramRun editor = run_program(
        RunOptions{.argv = {kKestravoPath},
                   .env = environment_strings({{"HOME", home.path()},
                                               {"TERM", "xterm"},
                                               {"XDG_CONFIG_HOME", home.path() + "/cfg"},
                                               {"XDG_CONFIG_DIRS", home.path() + "/sys"}}),
                   .in = Stream::Terminal,
                   .out = Stream::Terminal,
                   .cwd = home.path()});
    EXPECT_EQ(editor.status, ExitStatus::exited(1));
    EXPECT_EQ(editor.err, refusal);
    EXPECT_EQ(editor.terminal, "");
    std::ifstream in(own, std::ios::binary);
    EXPECT_EQ(std::vector<uint8_t>(std::istreambuf_iterator<char>(in), {}), own_bytes);
    // A file named for the run is whoever started it's choice.
    const ProgramRun named =
        run_plain(kKestravoPath, {"--import", "menu.toml", "--menu-list", "NAMED.DAT"});
    EXPECT_EQ(named.status, ExitStatus::exited(0)) << named.err;
    EXPECT_EQ(named.out, home.path() + "/NAMED.DAT: written\n");
}

// The box of a settings file with faults: its path, its first fault, the hint.
testing::AssertionResult fault_box(PtyScreen& s, const std::string& path,
                                   const std::string& fault) {
    if (auto named = s.wait_for_text(15, 5, path); !named)
        return named;
    if (s.text(17, 5, static_cast<int>(std::strlen(kHint))) != kHint ||
        s.text(16, 5, static_cast<int>(fault.size())) != fault)
        return testing::AssertionFailure() << "not the box of " << path << "\n" << s.dump();
    if (s.cell(15, 5).bg != 4 || s.text(14, 2, 1) != "╔")
        return testing::AssertionFailure() << "not the red box\n" << s.dump();
    return testing::AssertionSuccess();
}

TEST_F(SettingsE2e, AFaultySystemFileTurnsRightsOffButLeaveAndIsNamedFirst) {
    write_text(system_file, "[allow]\nleave = false\nmaintenance = 'no'\n");
    write_text(user_file, "[screen]\nhelp_hint = 1\n");
    PtyScreen s(options());
    ASSERT_TRUE(fault_box(s, system_file,
                          "settings.toml:3:15: maintenance must be true or false, not a string"));
    EXPECT_TRUE(s.find("Editor")) << "over the menu";
    s.send("1");  // thrown away: no program starts
    ASSERT_TRUE(fault_box(s, user_file,
                          "settings.toml:2:13: help_hint must be true or false, not an integer"));
    s.send("x");
    ASSERT_TRUE(s.wait_until([&] { return !s.find(kHint); }, "the menu back"));
    EXPECT_TRUE(right_is_off(s, "maintenance", printout));
    EXPECT_TRUE(right_is_off(s, "order_form", printout));
    // The faulty file's own leave = false counts for nothing: Esc leaves.
    s.send(key::Esc);
    EXPECT_EQ(s.wait_exit(), ExitStatus::exited(1));
}

TEST_F(SettingsE2e, AFaultyUserFileIsIgnoredWhole) {
    write_text(user_file, "[allow]\nleave = false\n[printer]\n");
    PtyScreen s(options());
    ASSERT_TRUE(fault_box(s, user_file, "settings.toml:3:2: unknown table \"printer\""));
    s.send("x");
    ASSERT_TRUE(s.wait_until([&] { return !s.find(kHint); }, "the menu back"));
    EXPECT_EQ(s.text(24, 1, 22), "F10 = Print Order Form");
    s.send(key::Esc);
    EXPECT_EQ(s.wait_exit(), ExitStatus::exited(1));
}

TEST_F(SettingsE2e, ASystemFileTheUserCannotReadFailsClosed) {
    write_text(system_file, "[screen]\nhelp_hint = false\n");
    std::string why_not;
    std::optional<PtyOptions> o = unprivileged_options(home, kParvelinPath, why_not);
    if (!o)
        GTEST_SKIP() << why_not;
    if (geteuid() != 0)
        GTEST_SKIP() << "needs root to make a file the user cannot read";
    // The file is root's, mode 0600, in folders the user may search.
    ASSERT_EQ(chown(system_file.c_str(), 0, 0), 0);
    ASSERT_EQ(chmod(system_file.c_str(), 0600), 0);
    for (const auto& [name, value] : settings_env())
        o->env[name] = value;
    PtyScreen s(*o);
    ASSERT_TRUE(fault_box(s, system_file, "settings.toml: Permission denied"));
    s.send("x");
    ASSERT_TRUE(s.wait_until([&] { return !s.find(kHint); }, "the menu back"));
    EXPECT_TRUE(right_is_off(s, "maintenance", printout));
    s.send(key::Esc);
    EXPECT_EQ(s.wait_exit(), ExitStatus::exited(1));
}

TEST_F(SettingsE2e, ASystemFileThatLinksToNothingFailsClosed) {
    // A link to a share that is not mounted yet is no file to do without.
    fs::create_directories(fs::path(system_file).parent_path());
    ASSERT_EQ(symlink((home.path() + "/srv/notmounted/settings.toml").c_str(), system_file.c_str()),
              0);
    PtyScreen s(options());
    ASSERT_TRUE(
        fault_box(s, system_file, "settings.toml: a symbolic link on its path leads to nothing"));
    s.send("x");
    ASSERT_TRUE(s.wait_until([&] { return !s.find(kHint); }, "the menu back"));
    EXPECT_TRUE(right_is_off(s, "maintenance", printout));
    s.send(key::Esc);
    EXPECT_EQ(s.wait_exit(), ExitStatus::exited(1));
}

TEST_F(SettingsE2e, ProgramsStartedFromALockedMenuGetNoShellEscape) {
    const std::string record = home.path() + "/env";
    home.write_menu(menu_file_bytes(kColours, {{{"Record", "T:\\RECORD_ARGS.EXE"}}}));
    write_text(system_file, "[allow]\nleave = false\n");
    PtyOptions o = options();
    o.env["VANTRELO_DRIVE_T"] = TEST_HELPERS_DIR;
    o.env["RECORD_ENV_FILE"] = record;
    o.env["LESSSECURE"] = "0";
    PtyScreen s(o);
    ASSERT_TRUE(s.wait_for_text(4, 30, "Record"));
    s.send(key::Enter);
    ASSERT_TRUE(s.wait_until([&] { return fs::exists(record); }, "the child's record"));
    s.pump(Millis(200));
    const std::vector<std::string> env = lines_of(record);
    EXPECT_NE(std::find(env.begin(), env.end(), "LESSSECURE=1"), env.end());
    EXPECT_NE(std::find(env.begin(), env.end(), "SYSTEMD_PAGERSECURE=1"), env.end());
    EXPECT_EQ(std::find(env.begin(), env.end(), "LESSSECURE=0"), env.end());
}

TEST_F(SettingsE2e, TheEscWaitOfTheSettingsHolds) {
    // Down sent with 150 ms between its Esc and the rest: a lone Esc on a
    // local terminal's 25 ms, the Down key within the settings' 400 ms.
    const struct {
        const char* settings;
        bool leaves;
    } cases[] = {{"", true}, {"[keys]\nescape_wait_ms = 400\n", false}};
    home.write_menu(
        menu_file_bytes(kColours, {{{"Editor", "Z:\\BIN\\TRUE"}, {"Second", "Z:\\BIN\\TRUE"}}}));
    for (const auto& c : cases) {
        SCOPED_TRACE(c.settings);
        write_text(user_file, c.settings);
        PtyOptions o = options();
        o.unset = {"ESCDELAY", "SSH_CONNECTION", "SSH_TTY"};
        PtyScreen s(o);
        ASSERT_TRUE(s.wait_for_text(4, 30, "Editor"));
        s.send(key::Esc);
        s.pump(Millis(150));
        s.send("[B");
        if (c.leaves) {
            EXPECT_EQ(s.wait_exit(), ExitStatus::exited(1));
            continue;
        }
        EXPECT_TRUE(s.wait_for_text(6, 24, "=> 2. Second"));
        EXPECT_TRUE(s.running());
    }
}

TEST_F(SettingsE2e, ShowSettingsPrintsTomlThatReadsBack) {
    write_text(system_file, "[screen]\nposition = 'centre'\n[allow]\norder_form = false\n");
    write_text(user_file, "[programs]\npause = 'on-failure'\n[keys]\nescape_wait_ms = 120\n");
    const ProgramRun run = run_plain(kParvelinPath, {"--show-settings"});
    ASSERT_EQ(run.status, ExitStatus::exited(0)) << run.err;
    EXPECT_EQ(run.err, "");
    const toml::table doc = toml::parse(run.out);
    EXPECT_EQ(doc["screen"]["position"].value<std::string>(), "centre");
    EXPECT_EQ(doc["screen"]["cursor_on_selection"].value<bool>(), false);
    EXPECT_EQ(doc["screen"]["help_hint"].value<bool>(), false);
    EXPECT_EQ(doc["programs"]["pause"].value<std::string>(), "on-failure");
    EXPECT_EQ(doc["allow"]["maintenance"].value<bool>(), true);
    EXPECT_EQ(doc["allow"]["leave"].value<bool>(), true);
    EXPECT_EQ(doc["allow"]["order_form"].value<bool>(), false);
    EXPECT_EQ(doc["allow"]["own_menu"].value<bool>(), true);
    EXPECT_EQ(doc["keys"]["escape_wait_ms"].value<int64_t>(), 120);
    // Each key's comment names where it came from.
    for (const auto& [line, origin] :
         std::map<std::string, std::string>{{"position = \"centre\"", system_file},
                                            {"order_form = false", system_file},
                                            {"pause = \"on-failure\"", user_file},
                                            {"escape_wait_ms = 120", user_file},
                                            {"leave = true", "default"}})
        EXPECT_NE(run.out.find(line + "  # " + origin + "\n"), std::string::npos) << line << " in\n"
                                                                                  << run.out;

    // A faulty file: its faults on standard error, status 1, the report all the same.
    write_text(user_file, "[keys]\nescape_wait_ms = 5000\n");
    const ProgramRun faulty = run_plain(kParvelinPath, {"--show-settings"});
    EXPECT_EQ(faulty.status, ExitStatus::exited(1));
    EXPECT_EQ(faulty.err, user_file + ":2:18: escape_wait_ms is 5000, outside 0..1000\n");
    // The faulty user file counts for nothing; the system file still does.
    const toml::table without_user = toml::parse(faulty.out);
    EXPECT_FALSE(without_user["keys"]["escape_wait_ms"]) << faulty.out;
    EXPECT_EQ(without_user["screen"]["position"].value<std::string>(), "centre");
}

TEST_F(SettingsE2e, CheckSettingsBeforeAFileIsPutInPlace) {
    write_text(home.path() + "/new.toml", "[allow]\nmaintenance = false\n");
    write_text(home.path() + "/bad.toml", "[allow]\nmaintenance = no\n");
    const ProgramRun sound = run_plain(kParvelinPath, {"--check-settings", "new.toml"});
    EXPECT_EQ(sound.status, ExitStatus::exited(0));
    EXPECT_EQ(sound.out + sound.err, "");
    const ProgramRun bad = run_plain(kParvelinPath, {"--check-settings", "bad.toml"});
    EXPECT_EQ(bad.status, ExitStatus::exited(1));
    EXPECT_EQ(bad.out, "");
    EXPECT_EQ(bad.err.rfind("bad.toml:2:16: ", 0), 0u) << bad.err;
    EXPECT_EQ(std::count(bad.err.begin(), bad.err.end(), '\n'), 1) << bad.err;
    const ProgramRun folder = run_plain(kParvelinPath, {"--check-settings", "."});
    EXPECT_EQ(folder.status, ExitStatus::exited(1));
    EXPECT_EQ(folder.err, ".: Is a directory\n");
}

TEST_F(SettingsE2e, ALoginShellsReadErrorWaitsForAKeyOrAHangUp) {
    fs::remove(home.menu_list());
    fs::create_directory(home.menu_list());  // a folder: a read error
    const struct {
        const char* what;
        bool login;
        bool hang_up;
    } cases[] = {
        {"plain", false, false}, {"login, a key", true, false}, {"login, hang-up", true, true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        PtyOptions o = options();
        if (c.login) {
            o.program = kParvelinPath;
            o.argv = {"-parvelin"};
        }
        PtyScreen s(o);
        ASSERT_TRUE(s.wait_for_text(12, 33, "File read error."));
        if (!c.login) {
            EXPECT_EQ(s.wait_exit(), ExitStatus::exited(1));
            continue;
        }
        ASSERT_TRUE(s.wait_for_text(14, 32, "Press any key to continue."));
        s.pump(Millis(500));
        EXPECT_TRUE(s.running()) << "the reason stays until a key";
        if (c.hang_up) {
            s.hangup();
            EXPECT_TRUE(s.wait_exit().has_value());
        } else {
            s.send("x");
            EXPECT_EQ(s.wait_exit(), ExitStatus::exited(1));
        }
    }
}

}  // namespace
}  // namespace e2e
