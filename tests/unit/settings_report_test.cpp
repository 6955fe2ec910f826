// The settings from Parvelin's command line, against the fake file store:
// the report of the settings in force with the files read and their states,
// the menu list in force and where each value came from, its faults and
// status, and the check of one file.
#include "shell/settings_report.h"

#include <gtest/gtest.h>

#include <string>

#include "common/settings_load.h"
#include "tests/unit/fake_machine.h"
#include "tests/unit/memory_stream.h"

namespace {

constexpr const char* kFixed = "/etc/xdg/vantrelo/settings.toml";
constexpr const char* kXdg = "/usr/local/etc/xdg/vantrelo/settings.toml";
constexpr const char* kUser = "/home/u/.config/vantrelo/settings.toml";
constexpr const char* kMenuList = "/home/u/.config/vantrelo/MENULIST.DAT";

class SettingsReportTest : public ::testing::Test {
  protected:
    void put(const std::string& path, const std::string& text) {
        files.files[path] = std::vector<uint8_t>(text.begin(), text.end());
    }
    int show() {
        return show_settings(load_settings(files, places), kMenuList, out.file(), err.file());
    }
    FakeFileStore files;
    SettingsPlaces places{kFixed, {kXdg}, kUser};
    MemoryStream out;
    MemoryStream err;
};

TEST_F(SettingsReportTest, WithoutFilesEveryKeyIsItsDefault) {
    EXPECT_EQ(show(), 0);
    EXPECT_EQ(out.str(),
              "# settings file /etc/xdg/vantrelo/settings.toml: missing\n"
              "# settings file /usr/local/etc/xdg/vantrelo/settings.toml: missing\n"
              "# settings file /home/u/.config/vantrelo/settings.toml: missing\n"
              "# menu list in force: /home/u/.config/vantrelo/MENULIST.DAT\n"
              "# The settings in force (parvelin --show-settings), each with where it came from.\n"
              "\n[screen]\n"
              "position = \"top-left\"  # default\n"
              "cursor_on_selection = false  # default\n"
              "help_hint = false  # default\n"
              "logout_after_minutes = 0  # default\n"
              "\n[programs]\n"
              "pause = \"never\"  # default\n"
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
    put(kFixed,
        "[screen]\nposition = 'center'\nlogout_after_minutes = 30\n[allow]\nmaintenance = true\n"
        "leave = true\n[log]\nfacility = 'local4'\n");
    put(kXdg, "[allow]\norder_form = false\nleave = false\n[log]\naudit = true\n");
    put(kUser,
        "[screen]\nhelp_hint = true\nlogout_after_minutes = 10\n[programs]\npause = 'always'\n"
        "[allow]\norder_form = false\nown_menu = true\n[keys]\nescape_wait_ms = 80\n"
        "[log]\naudit = false\nfacility = 'user'\n");
    // The facility of a file other than the fixed one warns, and leaves the status 0.
    EXPECT_EQ(show(), 0);
    EXPECT_EQ(err.str(),
              "/home/u/.config/vantrelo/settings.toml:13:12: warning: facility counts only in "
              "the fixed system file; it is ignored here\n");
    const std::string text = out.str();
    EXPECT_EQ(text.rfind("# settings file /etc/xdg/vantrelo/settings.toml: read\n"
                         "# settings file /usr/local/etc/xdg/vantrelo/settings.toml: read\n"
                         "# settings file /home/u/.config/vantrelo/settings.toml: read\n",
                         0),
              0u)
        << text;
    for (const std::string line : {
             // "center" is taken, and shown as the word the report reads back.
             "position = \"centre\"  # /etc/xdg/vantrelo/settings.toml\n",
             "cursor_on_selection = false  # default\n",
             "help_hint = true  # /home/u/.config/vantrelo/settings.toml\n",
             "pause = \"always\"  # /home/u/.config/vantrelo/settings.toml\n",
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
    EXPECT_EQ(show_settings(load_settings(files, places), kMenuList, again.file(), err.file()), 0);
    EXPECT_NE(again.str().find("maintenance = false  # off: own_menu is off\n"), std::string::npos)
        << again.str();
}

TEST_F(SettingsReportTest, FaultsOfEveryFileOnStandardErrorAndStatusOne) {
    put(kFixed, "[allow]\nleave = 'no'\nshell = false\n");
    put(kXdg, "[screen]\nhelp_hint = 1\n");
    put(kUser, "[screen]\nposition = 'centre'\n");
    files.read_errors[kUser] = "Permission denied";
    EXPECT_EQ(show(), 1);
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
    EXPECT_NE(text.find("maintenance = false  # off: /etc/xdg/vantrelo/settings.toml has faults\n"),
              std::string::npos)
        << text;
    EXPECT_NE(text.find("audit = true  # on: /etc/xdg/vantrelo/settings.toml has faults\n"),
              std::string::npos)
        << text;
    EXPECT_NE(text.find("leave = true  # default\n"), std::string::npos) << text;
    EXPECT_NE(text.find("position = \"top-left\"  # default\n"), std::string::npos) << text;

    // A fixed file that cannot be read says so.
    files.read_errors[kFixed] = "Permission denied";
    MemoryStream again;
    EXPECT_EQ(show_settings(load_settings(files, places), kMenuList, again.file(), err.file()), 1);
    EXPECT_NE(again.str().find(
                  "order_form = false  # off: /etc/xdg/vantrelo/settings.toml cannot be read\n"),
              std::string::npos)
        << again.str();
}

TEST_F(SettingsReportTest, APathInACommentStaysOneLine) {
    places.user = "/x\ny\xff/vantrelo/settings.toml";
    put(places.user, "[allow]\nleave = false\n");
    const SettingsLoad load = load_settings(files, places);
    EXPECT_EQ(show_settings(load, "/m\x1b]0;t\x07/MENULIST.DAT", out.file(), err.file()), 0);
    const std::string text = out.str();
    EXPECT_NE(text.find("# settings file /x?y\xEF\xBF\xBD/vantrelo/settings.toml: read\n"),
              std::string::npos)
        << text;
    EXPECT_NE(text.find("# menu list in force: /m?]0;t?/MENULIST.DAT\n"), std::string::npos)
        << text;
    EXPECT_NE(text.find("leave = false  # /x?y\xEF\xBF\xBD/vantrelo/settings.toml\n"),
              std::string::npos)
        << text;
}

TEST_F(SettingsReportTest, CheckOneFile) {
    put("sound.toml", "[allow]\nleave = false\n");
    put("faulty.toml", "[allow]\nleave = 1\n");
    put("x\x1b[2Jy.toml", "[allow]\nleave = 1\n");
    put("log.toml", "[log]\naudit = true\nfacility = \"local3\"\n");
    put("log-faulty.toml", "[log]\nfacility = \"local3\"\naudit = 1\n");
    constexpr SettingsFileRole kUserRole = SettingsFileRole::User;
    const struct {
        const char* file;
        SettingsFileRole role;
        int status;
        std::string err;
    } cases[] = {
        {"sound.toml", kUserRole, 0, ""},
        {"faulty.toml", kUserRole, 1,
         "faulty.toml:2:9: leave must be true or false, not an integer\n"},
        {"missing.toml", kUserRole, 1, "missing.toml: No such file or directory\n"},
        // A name with control characters is quoted, so it cannot act on the terminal.
        {"x\x1b[2Jy.toml", kUserRole, 1,
         "\"x\\x1B[2Jy.toml\":2:9: leave must be true or false, not an integer\n"},
        {"m\nissing.toml", kUserRole, 1, "\"m\\x0Aissing.toml\": No such file or directory\n"},
        // The facility counts in the fixed file alone: elsewhere a warning,
        // which leaves the file sound.
        {"log.toml", kUserRole, 0,
         "log.toml:3:12: warning: facility counts only in the fixed system file; it is "
         "ignored here\n"},
        {"log.toml", SettingsFileRole::Fixed, 0, ""},
        {"log-faulty.toml", kUserRole, 1,
         "log-faulty.toml:3:9: audit must be true or false, not an integer\n"},
    };
    for (const auto& c : cases) {
        MemoryStream errors;
        EXPECT_EQ(check_settings_file(files, c.file, c.role, errors.file()), c.status) << c.file;
        EXPECT_EQ(errors.str(), c.err) << c.file;
    }
}

}  // namespace
