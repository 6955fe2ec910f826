// The settings files with the real programs: the build's fixed system
// folder made each test's own (system_folder.h), XDG_CONFIG_DIRS and
// XDG_CONFIG_HOME at folders of the test. Each right of [allow] turned off
// in each file, a later file that tries to give one back, a kiosk's fixed
// files that the user's own XDG folder and VANTRELO_MENULIST cannot widen or
// replace, a faulty, an unreadable and a dangling fixed file (the box, the
// rights off, Esc still leaving), faulty XDG and user files (ignored, their
// boxes), Kestravo refusing the user's own file under own_menu = false, the
// environment of a program started while the menu is locked, --show-settings
// read back as TOML and --check-settings, and a login shell's read error
// that waits.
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
#include "tests/e2e/system_folder.h"

namespace e2e {
namespace {

namespace fs = std::filesystem;

// The same seven values, in the same order, as the [colours] table of menu.toml in the test where
// Kestravo refuses the own file.
const std::array<int, 7> kColours = {0, 7, 15, 0, 15, 15, 15};
constexpr const char* kOffBox = "Changes to this menu are turned off.";
// The last line of a fault box. The tests take its absence from the screen as the sign that such a
// box is closed or was not shown.
constexpr const char* kHint = "Run parvelin --show-settings for all faults.";

class SettingsE2e : public ::testing::Test {
  protected:
    TempHome home;
    const std::string xdg_file = home.path() + "/sys/vantrelo/settings.toml";
    const std::string user_file = home.path() + "/cfg/vantrelo/settings.toml";
    const std::string printout = home.path() + "/printout";
    const std::vector<uint8_t> menu = menu_file_bytes(kColours, {{{"Editor", "Z:\\BIN\\TRUE"}}});

    void SetUp() override { home.write_menu(menu); }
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

// Writes the bytes to the file, its folders made first.
void write_bytes(const std::string& path, const std::vector<uint8_t>& bytes) {
    fs::create_directories(fs::path(path).parent_path());
    std::ofstream(path, std::ios::binary)
        .write(reinterpret_cast<const char*>(bytes.data()),
               static_cast<std::streamsize>(bytes.size()));
}

// The path as the settings box shows it: a longer one keeps its end after "...".
std::string as_in_box(const std::string& path) {
    constexpr size_t kWidth = 70;
    return path.size() <= kWidth ? path : "..." + path.substr(path.size() - (kWidth - 3));
}

// The tests that put files in the build's fixed folder: it is each one's
// own, or the test is skipped.
class FixedSettingsE2e : public SettingsE2e {
  protected:
    OwnSystemFolder system;
    const std::string fixed_file = system.at("settings.toml");

    void SetUp() override {
        if (!system.why_not().empty())
            GTEST_SKIP() << system.why_not();
        SettingsE2e::SetUp();
    }
};

// What a right that is off does at the menu: each checked in its own run.
testing::AssertionResult right_is_off(PtyScreen& s, const std::string& right,
                                      const std::string& printout,
                                      const std::string& entry = "Editor") {
    if (auto menu = s.wait_for_text(4, 30, entry); !menu)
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
        if (!s.running() || !s.find(entry))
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

TEST_F(FixedSettingsE2e, EachRightOffInEachFile) {
    // Under own_menu = false the menu is the fixed folder's.
    write_bytes(system.at("MENULIST.DAT"), menu);
    for (const char* right : {"maintenance", "leave", "order_form", "own_menu"}) {
        for (const std::string* file : {&fixed_file, &xdg_file, &user_file}) {
            SCOPED_TRACE(std::string(right) + " off in " + *file);
            for (const std::string* other : {&fixed_file, &xdg_file, &user_file})
                fs::remove(*other);
            write_text(*file, "[allow]\n" + std::string(right) + " = false\n");
            PtyScreen s(options());
            EXPECT_TRUE(right_is_off(s, right, printout));
            EXPECT_FALSE(s.find(kHint)) << "a sound file shows no box";
        }
    }
}

TEST_F(FixedSettingsE2e, NoLaterFileGivesARightBack) {
    write_text(fixed_file, "[allow]\nleave = false\n");
    write_text(xdg_file, "[allow]\norder_form = false\nleave = true\n");
    write_text(user_file, "[allow]\nleave = true\norder_form = true\n");
    PtyScreen s(options());
    EXPECT_TRUE(right_is_off(s, "leave", printout));
    EXPECT_TRUE(right_is_off(s, "order_form", printout));
}

// A kiosk: every right off and the menu in the fixed folder. The user points
// XDG_CONFIG_DIRS at a folder of their own with every right on and a menu
// of their own, names that menu in VANTRELO_MENULIST (as ~/.pam_environment
// may for a login), and turns every right on in their own file too.
TEST_F(FixedSettingsE2e, TheEnvironmentCannotWidenAKioskOrReplaceItsMenu) {
    write_text(fixed_file,
               "[allow]\nmaintenance = false\nleave = false\norder_form = false\n"
               "own_menu = false\n");
    write_bytes(system.at("MENULIST.DAT"),
                menu_file_bytes(kColours, {{{"Kiosk", "Z:\\BIN\\TRUE"}}}));
    const std::string own = home.path() + "/mine";
    const std::string all_on =
        "[allow]\nmaintenance = true\nleave = true\norder_form = true\nown_menu = true\n";
    write_text(own + "/vantrelo/settings.toml", all_on);
    write_text(user_file, all_on);
    write_bytes(own + "/vantrelo/MENULIST.DAT",
                menu_file_bytes(kColours, {{{"Shell", "/bin/sh"}}}));
    const std::map<std::string, std::string> planted = {
        {"XDG_CONFIG_DIRS", own}, {"VANTRELO_MENULIST", own + "/vantrelo/MENULIST.DAT"}};

    for (const char* right : {"maintenance", "leave", "order_form"}) {
        SCOPED_TRACE(right);
        PtyOptions o = options();
        for (const auto& [name, value] : planted)
            o.env[name] = value;
        PtyScreen s(o);
        EXPECT_TRUE(right_is_off(s, right, printout, "Kiosk"));
        EXPECT_FALSE(s.find("Shell")) << s.dump();
    }
    const ProgramRun shown = run_plain(kParvelinPath, {"--show-settings"}, planted);
    ASSERT_EQ(shown.status, ExitStatus::exited(0)) << shown.err;
    EXPECT_EQ(
        shown.out.rfind("# settings file " + fixed_file + ": read\n# settings file " + own +
                            "/vantrelo/settings.toml: read\n# settings file " + user_file +
                            ": read\n# menu list in force: " + system.at("MENULIST.DAT") + "\n",
                        0),
        0u)
        << shown.out;
    const toml::table doc = toml::parse(shown.out);
    for (const char* right : {"maintenance", "leave", "order_form", "own_menu"})
        EXPECT_EQ(doc["allow"][right].value<bool>(), false) << right;
    // Kestravo shows the kiosk's menu and changes nothing.
    const ProgramRun exported = run_plain(kKestravoPath, {"--export"}, planted);
    EXPECT_EQ(exported.status, ExitStatus::exited(0)) << exported.err;
    EXPECT_NE(exported.out.find("name = 'Kiosk'"), std::string::npos) << exported.out;
    write_text(home.path() + "/menu.toml", "");
    const ProgramRun import = run_plain(kKestravoPath, {"--import", "menu.toml"}, planted);
    EXPECT_EQ(import.status, ExitStatus::exited(1));
    EXPECT_NE(import.err.find("(own_menu = false)"), std::string::npos) << import.err;
}

TEST_F(FixedSettingsE2e, WithoutTheOwnMenuListTheFixedMenuShowsAndKestravoRefusesTheOwnFile) {
    const std::string own = home.path() + "/cfg/vantrelo/MENULIST.DAT";
    const std::vector<uint8_t> own_bytes = menu_file_bytes(kColours, {{{"Own", "Z:\\BIN\\TRUE"}}});
    write_bytes(own, own_bytes);
    write_bytes(home.path() + "/sys/vantrelo/MENULIST.DAT",
                menu_file_bytes(kColours, {{{"Xdg", "Z:\\BIN\\TRUE"}}}));
    write_bytes(system.at("MENULIST.DAT"),
                menu_file_bytes(kColours, {{{"System", "Z:\\BIN\\TRUE"}}}));
    write_text(user_file, "[allow]\nown_menu = false\n");
    for (const bool named : {false, true}) {
        // $VANTRELO_MENULIST names the menu only while the own menu is on.
        PtyOptions o = options();
        if (!named)
            o.unset.push_back("VANTRELO_MENULIST");
        PtyScreen s(o);
        ASSERT_TRUE(s.wait_for_text(4, 30, "System")) << named;
    }
    write_text(home.path() + "/menu.toml",
               "[colours]\nscreen_background = 0\nitem_foreground = 7\nselected_foreground = 15\n"
               "selected_background = 0\ntitle_foreground = 15\ntime_date_foreground = 15\n"
               "page_foreground = 15\n[[page]]\n[[page.entry]]\nname = 'New'\nprogram_path = "
               "''\ndata_directory = ''\ncommand_tail = ''\nstart_from = 'D'\n");
    const std::string refusal =
        "kestravo: the settings turn the user's own menu list off (own_menu = false): " + own +
        " is not changed\n";
    for (const bool named : {false, true}) {
        std::map<std::string, std::string> vars;
        if (named)
            vars["VANTRELO_MENULIST"] = home.menu_list();
        const ProgramRun import = run_plain(kKestravoPath, {"--import", "menu.toml"}, vars);
        EXPECT_EQ(import.status, ExitStatus::exited(1)) << named;
        EXPECT_EQ(import.err, refusal);
        EXPECT_EQ(import.out, "");
    }
    EXPECT_EQ(home.read_menu(), menu);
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
    // A file named by --menu-list is whoever started the program's choice.
    const ProgramRun named =
        run_plain(kKestravoPath, {"--import", "menu.toml", "--menu-list", "NAMED.DAT"});
    EXPECT_EQ(named.status, ExitStatus::exited(0)) << named.err;
    EXPECT_EQ(named.out, home.path() + "/NAMED.DAT: written\n");
}

// The box of a settings file with faults: its path, its first fault, the hint.
testing::AssertionResult fault_box(PtyScreen& s, const std::string& path,
                                   const std::string& fault) {
    if (auto named = s.wait_for_text(15, 5, as_in_box(path)); !named)
        return named;
    if (s.text(17, 5, static_cast<int>(std::strlen(kHint))) != kHint ||
        s.text(16, 5, static_cast<int>(fault.size())) != fault)
        return testing::AssertionFailure() << "not the box of " << path << "\n" << s.dump();
    if (s.cell(15, 5).bg != 4 || s.text(14, 2, 1) != "╔")
        return testing::AssertionFailure() << "not the red box\n" << s.dump();
    return testing::AssertionSuccess();
}

TEST_F(FixedSettingsE2e, AFaultyFixedFileTurnsRightsOffButLeaveAndIsNamedFirst) {
    // own_menu is off with the rest: the menu is the fixed folder's.
    write_bytes(system.at("MENULIST.DAT"), menu);
    write_text(fixed_file, "[allow]\nleave = false\nmaintenance = 'no'\n");
    write_text(user_file, "[screen]\nhelp_hint = 1\n");
    PtyScreen s(options());
    ASSERT_TRUE(fault_box(s, fixed_file,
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

// A faulty XDG or user file counts for nothing: the user may write either,
// so neither can take a right away by its faults.
TEST_F(SettingsE2e, AFaultyXdgOrUserFileIsIgnoredWhole) {
    for (const std::string* file : {&xdg_file, &user_file}) {
        SCOPED_TRACE(*file);
        fs::remove(xdg_file);
        fs::remove(user_file);
        write_text(*file, "[allow]\nleave = false\n[printer]\n");
        PtyScreen s(options());
        ASSERT_TRUE(fault_box(s, *file, "settings.toml:3:2: unknown table \"printer\""));
        s.send("x");
        ASSERT_TRUE(s.wait_until([&] { return !s.find(kHint); }, "the menu back"));
        EXPECT_EQ(s.text(24, 1, 22), "F10 = Print Order Form");
        s.send(key::Esc);
        EXPECT_EQ(s.wait_exit(), ExitStatus::exited(1));
    }
}

TEST_F(FixedSettingsE2e, AFixedFileTheUserCannotReadFailsClosed) {
    write_bytes(system.at("MENULIST.DAT"), menu);
    write_text(fixed_file, "[screen]\nhelp_hint = false\n");
    std::string why_not;
    std::optional<PtyOptions> o = unprivileged_options(home, kParvelinPath, why_not);
    if (!o)
        GTEST_SKIP() << why_not;
    // The file is root's, mode 0600, in a folder the user may search.
    ASSERT_EQ(chown(fixed_file.c_str(), 0, 0), 0);
    ASSERT_EQ(chmod(fixed_file.c_str(), 0600), 0);
    for (const auto& [name, value] : settings_env())
        o->env[name] = value;
    PtyScreen s(*o);
    ASSERT_TRUE(fault_box(s, fixed_file, "settings.toml: Permission denied"));
    s.send("x");
    ASSERT_TRUE(s.wait_until([&] { return !s.find(kHint); }, "the menu back"));
    EXPECT_TRUE(right_is_off(s, "maintenance", printout));
    s.send(key::Esc);
    EXPECT_EQ(s.wait_exit(), ExitStatus::exited(1));
}

TEST_F(FixedSettingsE2e, AFixedFileThatLinksToNothingFailsClosed) {
    write_bytes(system.at("MENULIST.DAT"), menu);
    // A link to a share that is not mounted yet is no file to do without.
    ASSERT_EQ(symlink((home.path() + "/srv/notmounted/settings.toml").c_str(), fixed_file.c_str()),
              0);
    PtyScreen s(options());
    ASSERT_TRUE(
        fault_box(s, fixed_file, "settings.toml: a symbolic link on its path leads to nothing"));
    s.send("x");
    ASSERT_TRUE(s.wait_until([&] { return !s.find(kHint); }, "the menu back"));
    EXPECT_TRUE(right_is_off(s, "maintenance", printout));
    s.send(key::Esc);
    EXPECT_EQ(s.wait_exit(), ExitStatus::exited(1));
}

TEST_F(SettingsE2e, ProgramsStartedFromALockedMenuGetNoShellEscape) {
    const std::string record = home.path() + "/env";
    home.write_menu(menu_file_bytes(kColours, {{{"Record", "T:\\RECORD_ARGS.EXE"}}}));
    write_text(user_file, "[allow]\nleave = false\n");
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
    // A second entry is needed for Down to have somewhere to move to.
    home.write_menu(
        menu_file_bytes(kColours, {{{"Editor", "Z:\\BIN\\TRUE"}, {"Second", "Z:\\BIN\\TRUE"}}}));
    for (const auto& c : cases) {
        SCOPED_TRACE(c.settings);
        write_text(user_file, c.settings);
        PtyOptions o = options();
        // An ESCDELAY or an SSH session of whoever runs the tests could change the wait, and the
        // first case rests on the 25 ms of a local terminal. The assignment replaces the whole
        // list, where push_back would add to it.
        o.unset = {"ESCDELAY", "SSH_CONNECTION", "SSH_TTY"};
        PtyScreen s(o);
        ASSERT_TRUE(s.wait_for_text(4, 30, "Editor"));
        s.send(key::Esc);
        s.pump(Millis(150));
        // Together with the Esc sent before, this makes ESC [ B, the sequence of the Down key.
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
    write_text(xdg_file, "[screen]\nposition = 'center'\n[allow]\norder_form = false\n");
    write_text(user_file, "[programs]\npause = 'on-failure'\n[keys]\nescape_wait_ms = 120\n");
    const ProgramRun run = run_plain(kParvelinPath, {"--show-settings"});
    ASSERT_EQ(run.status, ExitStatus::exited(0)) << run.err;
    EXPECT_EQ(run.err, "");
    // The files looked for in their order, then the menu list in force.
    EXPECT_EQ(
        run.out.rfind(
            "# settings file " + kSystemFolder + "/settings.toml: missing\n" + "# settings file " +
                home.path() + "/none/vantrelo/settings.toml: missing\n# settings file " + xdg_file +
                ": read\n# settings file " + user_file +
                ": read\n# menu list in force: " + home.path() + "/cfg/vantrelo/MENULIST.DAT\n",
            0),
        0u)
        << run.out;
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
         std::map<std::string, std::string>{{"position = \"centre\"", xdg_file},
                                            {"order_form = false", xdg_file},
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
    // Without quotes, no is not a TOML value, so this fault comes from parsing and not from a
    // check of the type.
    write_text(home.path() + "/bad.toml", "[allow]\nmaintenance = no\n");
    const ProgramRun sound = run_plain(kParvelinPath, {"--check-settings", "new.toml"});
    EXPECT_EQ(sound.status, ExitStatus::exited(0));
    EXPECT_EQ(sound.out + sound.err, "");
    const ProgramRun bad = run_plain(kParvelinPath, {"--check-settings", "bad.toml"});
    EXPECT_EQ(bad.status, ExitStatus::exited(1));
    EXPECT_EQ(bad.out, "");
    // Searching backwards from position 0 can match only at the start, so this tests a prefix: the
    // place is fixed, the wording after it is left open.
    EXPECT_EQ(bad.err.rfind("bad.toml:2:16: ", 0), 0u) << bad.err;
    EXPECT_EQ(std::count(bad.err.begin(), bad.err.end(), '\n'), 1) << bad.err;
    const ProgramRun folder = run_plain(kParvelinPath, {"--check-settings", "."});
    EXPECT_EQ(folder.status, ExitStatus::exited(1));
    EXPECT_EQ(folder.err, ".: Is a directory\n");
}

TEST_F(SettingsE2e, ALoginShellsReadErrorWaitsForAKeyOrAHangUp) {
    // The file has to go first, as a folder cannot be created under a name that a file holds.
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
            // A leading dash in argv[0] is the Unix convention for a login shell. The path to run
            // is given in program, because argv[0] no longer names it.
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
            // After a hang-up any end will do, so only the fact that the program ended is checked;
            // after a key the status must be 1.
            EXPECT_TRUE(s.wait_exit().has_value());
        } else {
            s.send("x");
            EXPECT_EQ(s.wait_exit(), ExitStatus::exited(1));
        }
    }
}

}  // namespace
}  // namespace e2e
