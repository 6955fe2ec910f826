// The settings from Parvelin's command line, against the fake file store:
// the report of the settings in force with the files read and their states,
// the menu list in force and where each value came from, its faults and
// status, and the check of one file.
#include "shell/settings_report.h"

#include <gtest/gtest.h>

#include <string>

#include "common/settings_load.h"
#include "common/settings_merge.h"
#include "tests/unit/fake_machine.h"
#include "tests/unit/memory_stream.h"

namespace {

// Runs the settings report and the single-file check over TOML texts held in memory. load_settings
// reads the fixed, XDG and user files and merges them; show_settings then writes the report to one
// stream and faults and warnings to another, and gives 1 for a faulty or unreadable file, 0 for
// missing files or mere warnings. The merge has a rule for each kind of key and is not simply "the
// last file wins", so the source named after a value is the file, or the condition, that decided
// it. check_settings_file judges one named file without any merge.
constexpr const char* kFixed = "/etc/xdg/vantrelo/settings.toml";
constexpr const char* kXdg = "/usr/local/etc/xdg/vantrelo/settings.toml";
constexpr const char* kUser = "/home/u/.config/vantrelo/settings.toml";
constexpr const char* kMenuList = "/home/u/.config/vantrelo/MENULIST.DAT";
// The kernel the reports are made on: Landlock ABI 11 and seccomp filters.
constexpr ConfinementSupport kKernel{11, true};

// The files, the places and the two streams belong to one test. A test may change files or places
// before it loads, and a second report goes to a MemoryStream of its own so that its text is
// searched alone.
class SettingsReportTest : public ::testing::Test {
  protected:
    // Replaces the whole text at the path: a second put for the same file drops every key the
    // first one set.
    void put(const std::string& path, const std::string& text) {
        files.files[path] = std::vector<uint8_t>(text.begin(), text.end());
    }
    // Loads afresh at each call, so it reports the files as they stand at that moment.
    int show() {
        return show_settings(load_settings(files, places), kMenuList, kKernel, out.file(),
                             err.file());
    }
    FakeFileStore files;
    // The middle place is a list, here of one path. The report names the files in this order:
    // fixed, XDG, user.
    SettingsPlaces places{kFixed, {kXdg}, kUser};
    MemoryStream out;
    MemoryStream err;
};

TEST_F(SettingsReportTest, WithoutFilesEveryKeyIsItsDefault) {
    EXPECT_EQ(show(), 0);
    // The whole report is compared here, so a new key, another order or a changed default must be
    // entered in this text too. The other tests look only for parts of it.
    EXPECT_EQ(out.str(),
              "# settings file /etc/xdg/vantrelo/settings.toml: missing\n"
              "# settings file /usr/local/etc/xdg/vantrelo/settings.toml: missing\n"
              "# settings file /home/u/.config/vantrelo/settings.toml: missing\n"
              "# menu list in force: /home/u/.config/vantrelo/MENULIST.DAT\n"
              "# Landlock ABI version of the kernel: 11\n"
              "# The settings in force (parvelin --show-settings), each with where it came from.\n"
              "\n[screen]\n"
              "position = \"top-left\"  # default\n"
              "cursor_on_selection = false  # default\n"
              "help_hint = false  # default\n"
              "clock = \"12-hour\"  # default\n"
              "logout_after_minutes = 0  # default\n"
              "\n[programs]\n"
              "pause = \"never\"  # default\n"
              "clear_screen = false  # default\n"
              "confine = false  # default\n"
              "may_run = []  # default\n"
              "unconfined = []  # default\n"
              "environment = []  # default\n"
              "helpers = {}  # default\n"
              "\n[allow]\n"
              "maintenance = true  # default\n"
              "leave = true  # default\n"
              "order_form = true  # default\n"
              "own_menu = true  # default\n"
              "\n[keys]\n"
              "# escape_wait_ms is set by no file: $ESCDELAY when it is 0 to 1000, else 25 (100 "
              "in a remote session)\n"
              "\n[log]\n"
              "audit = false  # default\n"
              "facility = \"authpriv\"  # default\n");
    EXPECT_EQ(err.str(), "");
}

TEST_F(SettingsReportTest, WhereEachValueCameFrom) {
    // Two values here lose to later files: leave = true to the false of the XDG file, and 30
    // minutes to the 10 of the user file.
    put(kFixed,
        "[screen]\nposition = 'center'\nlogout_after_minutes = 30\n[allow]\nmaintenance = true\n"
        "leave = true\n[log]\nfacility = 'local4'\n");
    // This file decides leave, order_form and audit, each by the value that restricts or records
    // more.
    put(kXdg,
        "[allow]\norder_form = false\nleave = false\n[screen]\nclock = '24-hour'\n"
        "[programs]\nclear_screen = true\n[log]\naudit = true\n");
    // order_form is off here as well, but the report names the XDG file, the first to turn it off.
    // audit = false cannot undo the true set there.
    put(kUser,
        "[screen]\nhelp_hint = true\nlogout_after_minutes = 10\n[programs]\npause = 'always'\n"
        "[allow]\norder_form = false\nown_menu = true\n[keys]\nescape_wait_ms = 80\n"
        "[log]\naudit = false\nfacility = 'user'\n");
    // The facility of a file other than the fixed one warns, and leaves the status 0.
    EXPECT_EQ(show(), 0);
    EXPECT_EQ(err.str(),
              "/home/u/.config/vantrelo/settings.toml: warning: log.facility is read from the "
              "fixed system file alone: ignored here\n");
    const std::string text = out.str();
    // rfind with position 0 can match only at the start of the text, so this is a test for a
    // prefix: the three state lines must open the report.
    EXPECT_EQ(text.rfind("# settings file /etc/xdg/vantrelo/settings.toml: read\n"
                         "# settings file /usr/local/etc/xdg/vantrelo/settings.toml: read\n"
                         "# settings file /home/u/.config/vantrelo/settings.toml: read\n",
                         0),
              0u)
        << text;
    // Each line is searched for by itself, so their order is not checked. The newline at the end
    // matters: it pins the source to the end of its line, and a longer path or an added remark
    // would not match.
    for (const std::string line : {
             // "center" is taken, and shown as the word the report reads back.
             "position = \"centre\"  # /etc/xdg/vantrelo/settings.toml\n",
             "cursor_on_selection = false  # default\n",
             "help_hint = true  # /home/u/.config/vantrelo/settings.toml\n",
             "pause = \"always\"  # /home/u/.config/vantrelo/settings.toml\n",
             "clock = \"24-hour\"  # /usr/local/etc/xdg/vantrelo/settings.toml\n",
             "clear_screen = true  # /usr/local/etc/xdg/vantrelo/settings.toml\n",
             // A right a file sets and none turns off: the first file that sets it.
             "maintenance = true  # /etc/xdg/vantrelo/settings.toml\n",
             // A right turned off: the first file that turns it off.
             "leave = false  # /usr/local/etc/xdg/vantrelo/settings.toml\n",
             "order_form = false  # /usr/local/etc/xdg/vantrelo/settings.toml\n",
             "own_menu = true  # /home/u/.config/vantrelo/settings.toml\n",
             "escape_wait_ms = 80  # /home/u/.config/vantrelo/settings.toml\n",
             // The smallest time other than 0; the log on in any file; the facility of the
             // fixed file.
             "logout_after_minutes = 10  # /home/u/.config/vantrelo/settings.toml\n",
             "audit = true  # /usr/local/etc/xdg/vantrelo/settings.toml\n",
             "facility = \"local4\"  # /etc/xdg/vantrelo/settings.toml\n",
         })
        EXPECT_NE(text.find(line), std::string::npos) << line << "in\n" << text;

    // own_menu off in a file takes Ins with it.
    put(kUser, "[allow]\nown_menu = false\n");
    MemoryStream again;
    EXPECT_EQ(
        show_settings(load_settings(files, places), kMenuList, kKernel, again.file(), err.file()),
        0);
    // The fixed file still says maintenance = true, yet the value is false, and the source named
    // is the other key and not a file.
    EXPECT_NE(again.str().find("maintenance = false  # off: own_menu is off\n"), std::string::npos)
        << again.str();
}

TEST_F(SettingsReportTest, FaultsOfEveryFileOnStandardErrorAndStatusOne) {
    // The positions count from 1. A wrong type is reported at the value, so 'no' stands at 2:9
    // after "leave = "; an unknown key is reported at the key itself, 3:1.
    put(kFixed, "[allow]\nleave = 'no'\nshell = false\n");
    put(kXdg, "[screen]\nhelp_hint = 1\n");
    put(kUser, "[screen]\nposition = 'centre'\n");
    // The text put for this file is sound, but it cannot be read. The fault then has a path and a
    // reason without a position, and the 'centre' of the text does not reach the report.
    files.read_errors[kUser] = "Permission denied";
    EXPECT_EQ(show(), 1);
    // Every fault of a file is listed, not just the first, and one bad file does not stop the
    // reading of the next.
    EXPECT_EQ(err.str(),
              "/etc/xdg/vantrelo/settings.toml:2:9: leave must be true or false, not a string\n"
              "/etc/xdg/vantrelo/settings.toml:3:1: unknown key \"shell\" in [allow]\n"
              "/usr/local/etc/xdg/vantrelo/settings.toml:2:13: help_hint must be true or false, "
              "not an integer\n"
              "/home/u/.config/vantrelo/settings.toml: Permission denied\n");
    const std::string text = out.str();
    EXPECT_EQ(text.rfind("# settings file /etc/xdg/vantrelo/settings.toml: faulty\n"
                         "# settings file /usr/local/etc/xdg/vantrelo/settings.toml: faulty\n"
                         "# settings file /home/u/.config/vantrelo/settings.toml: unreadable\n",
                         0),
              0u)
        << text;
    // A faulty fixed file switches to the strict side keys it does not even mention: maintenance
    // goes off, audit and confine go on. The source gives the faults as the cause in place of a
    // default.
    EXPECT_NE(text.find("maintenance = false  # off: /etc/xdg/vantrelo/settings.toml has faults\n"),
              std::string::npos)
        << text;
    EXPECT_NE(text.find("audit = true  # on: /etc/xdg/vantrelo/settings.toml has faults\n"),
              std::string::npos)
        << text;
    // leave is not among the keys forced by a faulty fixed file. Its bad value is dropped and the
    // default true stays, so the user can still leave.
    EXPECT_NE(text.find("leave = true  # default\n"), std::string::npos) << text;
    EXPECT_NE(text.find("position = \"top-left\"  # default\n"), std::string::npos) << text;
    EXPECT_NE(text.find("confine = true  # on: /etc/xdg/vantrelo/settings.toml has faults\n"),
              std::string::npos)
        << text;

    // A fixed file that cannot be read says so.
    files.read_errors[kFixed] = "Permission denied";
    MemoryStream again;
    EXPECT_EQ(
        show_settings(load_settings(files, places), kMenuList, kKernel, again.file(), err.file()),
        1);
    // With an unreadable fixed file order_form is off too, and the cause reads "cannot be read"
    // where it read "has faults" before.
    EXPECT_NE(again.str().find(
                  "order_form = false  # off: /etc/xdg/vantrelo/settings.toml cannot be read\n"),
              std::string::npos)
        << again.str();
}

TEST_F(SettingsReportTest, TheListsOfTheFixedFileWithTheirWarningsAndNoneFromElsewhere) {
    // The paths are chosen for their warnings: those under /vantrelo-none do not exist, /bin/sh is
    // listed as a shell, and /usr/bin/env and /usr/bin/touch draw none.
    put(kFixed,
        "[programs]\nconfine = true\nmay_run = ['/usr/bin/env', '/vantrelo-none/x']\n"
        "unconfined = ['/bin/sh']\nenvironment = ['EDITOR']\n[programs.helpers]\n"
        "'/usr/bin/env' = ['/bin/sh', '/usr/bin/touch']\n'/vantrelo-none/y' = []\n");
    // Two things are tried from the user file: to loosen confine, which stays true, and to add to
    // the lists, which is ignored with a warning for each list.
    put(kUser,
        "[programs]\nconfine = false\nmay_run = ['/bin/bash']\n[programs.helpers]\n"
        "'/bin/sh' = []\n");
    EXPECT_EQ(show(), 0);
    // The ignored lists of the user file come first, then the paths of the fixed file in the order
    // may_run, unconfined, helpers. Nothing here is a fault, so the status above is 0.
    EXPECT_EQ(err.str(),
              "/home/u/.config/vantrelo/settings.toml: warning: programs.may_run is read from the "
              "fixed system file alone: ignored here\n"
              "/home/u/.config/vantrelo/settings.toml: warning: programs.helpers is read from the "
              "fixed system file alone: ignored here\n"
              "/etc/xdg/vantrelo/settings.toml: warning: may_run: /vantrelo-none/x: No such file "
              "or directory\n"
              "/etc/xdg/vantrelo/settings.toml: warning: unconfined: /bin/sh: a shell of "
              "/etc/shells: it and whatever it starts run unconfined\n"
              "/etc/xdg/vantrelo/settings.toml: warning: helpers.\"/usr/bin/env\": /bin/sh: a "
              "shell of /etc/shells: through it a confined program may start anything\n"
              "/etc/xdg/vantrelo/settings.toml: warning: helpers: /vantrelo-none/y: No such file "
              "or directory\n");
    const std::string text = out.str();
    // A path that drew a warning stays in its list. The helpers come out as one dotted key for
    // each program, so a program with an empty list still has its line.
    for (const std::string line : {
             "confine = true  # /etc/xdg/vantrelo/settings.toml\n",
             "may_run = [\"/usr/bin/env\", \"/vantrelo-none/x\"]  # "
             "/etc/xdg/vantrelo/settings.toml\n",
             "unconfined = [\"/bin/sh\"]  # /etc/xdg/vantrelo/settings.toml\n",
             "environment = [\"EDITOR\"]  # /etc/xdg/vantrelo/settings.toml\n",
             "helpers.\"/usr/bin/env\" = [\"/bin/sh\", \"/usr/bin/touch\"]  # "
             "/etc/xdg/vantrelo/settings.toml\n",
             "helpers.\"/vantrelo-none/y\" = []  # /etc/xdg/vantrelo/settings.toml\n",
         })
        EXPECT_NE(text.find(line), std::string::npos) << line << "in\n" << text;
    // The report reads back as a file that gives the same lists.
    const SettingsText back = read_settings_text(text);
    // The sources and states stand behind # and are comments to the parser, which is why a report
    // can be read as a settings file. With faults the comparison below would mean nothing, so the
    // test stops here.
    ASSERT_TRUE(back.faults.empty()) << text;
    // The role must be Fixed: from a file of any other role the merge would ignore the lists.
    SettingsFileRead as_fixed{
        SettingsFileRole::Fixed, "", SettingsFileState::Sound, back.values, {}, back.lists};
    // Pointer and count pass this one file to the merge. Only the confinement part is compared,
    // against a fresh load of the same three files.
    EXPECT_EQ(merge_settings({&as_fixed, 1}).settings.programs.confinement,
              load_settings(files, places).merged.settings.programs.confinement);
}

TEST_F(SettingsReportTest, TheKernelsLandlockAndTheConfinementItCannotGive) {
    // ABI 0 is worded "none". With confine on, a kernel without Landlock or without seccomp
    // filters adds a line saying that no program is started; ABI 3 with filters is enough to avoid
    // it.
    const struct {
        std::string settings;
        ConfinementSupport kernel;
        std::string lines;
    } cases[] = {
        {"", {0, true}, "# Landlock ABI version of the kernel: none\n"},
        {"[programs]\nconfine = true\n", {3, true}, "# Landlock ABI version of the kernel: 3\n"},
        {"[programs]\nconfine = true\n",
         {0, true},
         "# Landlock ABI version of the kernel: none\n# programs.confine needs the kernel's "
         "Landlock (Linux 5.13 or later): no program of the menu is started\n"},
        {"[programs]\nconfine = true\n",
         {6, false},
         "# Landlock ABI version of the kernel: 6\n# programs.confine needs the kernel's seccomp "
         "filters: no program of the menu is started\n"},
    };
    for (const auto& c : cases) {
        // Unlike the lists, confine = true counts from the user file too. Each case overwrites the
        // text of the one before.
        put(kUser, c.settings);
        const std::string text = settings_report(load_settings(files, places), kMenuList, c.kernel);
        const std::string after = "# menu list in force: " + std::string(kMenuList) + "\n";
        // The comparison starts right after the menu list line and runs for the length of the
        // expected lines; the rest of the report is left to the other tests.
        EXPECT_EQ(text.substr(text.find(after) + after.size(), c.lines.size()), c.lines) << text;
    }
}

TEST_F(SettingsReportTest, APathInACommentStaysOneLine) {
    // A line feed in a path would end the comment and leave the rest to be read as TOML, so it
    // becomes a question mark. The byte 0xFF is not valid UTF-8 and becomes U+FFFD, the bytes EF
    // BF BD. Only the shown path changes: the file is still found under its real name.
    places.user = "/x\ny\xff/vantrelo/settings.toml";
    put(places.user, "[allow]\nleave = false\n");
    const SettingsLoad load = load_settings(files, places);
    // The menu list path gets the same treatment: the escape and bell bytes turn into one question
    // mark each, and the printable "]0;t" between them stays.
    EXPECT_EQ(show_settings(load, "/m\x1b]0;t\x07/MENULIST.DAT", kKernel, out.file(), err.file()),
              0);
    const std::string text = out.str();
    EXPECT_NE(text.find("# settings file /x?y\xEF\xBF\xBD/vantrelo/settings.toml: read\n"),
              std::string::npos)
        << text;
    EXPECT_NE(text.find("# menu list in force: /m?]0;t?/MENULIST.DAT\n"), std::string::npos)
        << text;
    // The path is cleaned again where it stands as the source of a value, not only in the list of
    // files.
    EXPECT_NE(text.find("leave = false  # /x?y\xEF\xBF\xBD/vantrelo/settings.toml\n"),
              std::string::npos)
        << text;
}

TEST_F(SettingsReportTest, CheckOneFile) {
    put("sound.toml", "[allow]\nleave = false\n");
    put("faulty.toml", "[allow]\nleave = 1\n");
    put("x\x1b[2Jy.toml", "[allow]\nleave = 1\n");
    put("kiosk.toml",
        "[programs]\nconfine = true\nmay_run = ['/usr/bin/env', '/vantrelo-none/x']\n");
    // A missing file gives status 1 here, although the full report takes it as normal: the one
    // file asked for has to exist.
    const struct {
        const char* file;
        int status;
        std::string err;
    } cases[] = {
        {"sound.toml", 0, ""},
        {"faulty.toml", 1, "faulty.toml:2:9: leave must be true or false, not an integer\n"},
        {"missing.toml", 1, "missing.toml: No such file or directory\n"},
        // A name with control characters is quoted, so it cannot act on the terminal.
        {"x\x1b[2Jy.toml", 1,
         "\"x\\x1B[2Jy.toml\":2:9: leave must be true or false, not an integer\n"},
        {"m\nissing.toml", 1, "\"m\\x0Aissing.toml\": No such file or directory\n"},
        // Its lists as the fixed file's: a warning, and sound all the same.
        {"kiosk.toml", 0,
         "kiosk.toml: warning: may_run: /vantrelo-none/x: No such file or directory\n"},
    };
    for (const auto& c : cases) {
        // A new stream for each case, so that an expected empty text really means that this file
        // caused no message.
        MemoryStream errors;
        EXPECT_EQ(check_settings_file(files, c.file, errors.file()), c.status) << c.file;
        EXPECT_EQ(errors.str(), c.err) << c.file;
    }
}

}  // namespace
