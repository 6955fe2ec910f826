// The settings from Parvelin's command line, against the fake file store:
// the report of the settings in force with where each came from, its
// faults and status, and the check of one file.
#include "shell/settings_report.h"

#include <gtest/gtest.h>

#include <string>

#include "tests/unit/fake_machine.h"
#include "tests/unit/memory_stream.h"

namespace {

constexpr const char* kSystem = "/etc/xdg/vantrelo/settings.toml";
constexpr const char* kUser = "/home/u/.config/vantrelo/settings.toml";

// Only HOME is set, so the user's file is looked for under /home/u/.config and the system's under
// /etc/xdg. The output and the faults go to separate streams, so a test can check that neither
// leaks into the other.
class SettingsReportTest : public ::testing::Test {
  protected:
    void put(const std::string& path, const std::string& text) {
        files.files[path] = std::vector<uint8_t>(text.begin(), text.end());
    }
    int show() { return show_settings(files, env, out.file(), err.file()); }
    FakeFileStore files;
    Environment env = environment_of({{"HOME", "/home/u"}});
    MemoryStream out;
    MemoryStream err;
};

// A missing file is no fault here: the status is 0 and the error stream stays empty. The whole
// text is compared, so the order of tables and keys is fixed too. The escape wait has no single
// default to print, so it appears as a comment instead of a key.
TEST_F(SettingsReportTest, WithoutFilesEveryKeyIsItsDefault) {
    EXPECT_EQ(show(), 0);
    EXPECT_EQ(out.str(),
              "# The settings in force (parvelin --show-settings), each with where it came from.\n"
              "\n[screen]\n"
              "position = \"top-left\"  # default\n"
              "cursor_on_selection = false  # default\n"
              "help_hint = false  # default\n"
              "\n[programs]\n"
              "pause = \"never\"  # default\n"
              "\n[allow]\n"
              "maintenance = true  # default\n"
              "leave = true  # default\n"
              "order_form = true  # default\n"
              "own_menu = true  # default\n"
              "\n[keys]\n"
              "# escape_wait_ms is set by no file: $ESCDELAY when it is 0 to 1000, else 25 (100 "
              "in a remote session)\n");
    EXPECT_EQ(err.str(), "");
}

// The user's file overrides screen, programs and keys, but can only take rights away. Its
// order_form = true therefore loses to the system's false, and the system file is named. No file
// sets maintenance: it goes off because own_menu is off, and the report gives that as its origin.
TEST_F(SettingsReportTest, WhereEachValueCameFrom) {
    put(kSystem, "[screen]\nposition = 'centre'\n[allow]\norder_form = false\n");
    put(kUser,
        "[screen]\nhelp_hint = true\n[programs]\npause = 'always'\n[allow]\norder_form = true\n"
        "own_menu = false\n[keys]\nescape_wait_ms = 80\n");
    EXPECT_EQ(show(), 0);
    const std::string text = out.str();
    for (const std::string line : {
             "position = \"centre\"  # /etc/xdg/vantrelo/settings.toml\n",
             "cursor_on_selection = false  # default\n",
             "help_hint = true  # /home/u/.config/vantrelo/settings.toml\n",
             "pause = \"always\"  # /home/u/.config/vantrelo/settings.toml\n",
             "maintenance = false  # off: own_menu is off\n",
             "leave = true  # default\n",
             "order_form = false  # /etc/xdg/vantrelo/settings.toml\n",
             "own_menu = false  # /home/u/.config/vantrelo/settings.toml\n",
             "escape_wait_ms = 80  # /home/u/.config/vantrelo/settings.toml\n",
         })
        EXPECT_NE(text.find(line), std::string::npos) << line << "in\n" << text;
}

// Faults come out system file first, and the report is still written although the status is 1.
// Columns count from 1: "leave = " takes eight, so its value is at 2:9.
TEST_F(SettingsReportTest, FaultsOfBothFilesOnStandardErrorAndStatusOne) {
    put(kSystem, "[allow]\nleave = 'no'\nshell = false\n");
    put(kUser, "[screen]\nposition = 'centre'\n");
    // The read error wins over the contents put above, so position keeps its default below.
    files.read_errors[kUser] = "Permission denied";
    EXPECT_EQ(show(), 1);
    EXPECT_EQ(err.str(),
              "/etc/xdg/vantrelo/settings.toml:2:9: leave must be true or false, not a string\n"
              "/etc/xdg/vantrelo/settings.toml:3:1: unknown key \"shell\" in [allow]\n"
              "/home/u/.config/vantrelo/settings.toml: Permission denied\n");
    const std::string text = out.str();
    EXPECT_NE(text.find("maintenance = false  # off: /etc/xdg/vantrelo/settings.toml has faults\n"),
              std::string::npos)
        << text;
    // A faulty system file switches off the rights except leave, which falls back to its default
    // rather than to the rejected value.
    EXPECT_NE(text.find("leave = true  # default\n"), std::string::npos) << text;
    EXPECT_NE(text.find("position = \"top-left\"  # default\n"), std::string::npos) << text;
}

TEST_F(SettingsReportTest, APathInACommentStaysOneLine) {
    // XDG_CONFIG_HOME takes the place of $HOME/.config. The file is opened by its raw bytes, and
    // only the printed path changes: the newline becomes a question mark and the invalid byte 0xFF
    // becomes U+FFFD. A raw newline would end the comment and leave the rest of the path as a line
    // of TOML.
    env = environment_of({{"HOME", "/home/u"}, {"XDG_CONFIG_HOME", "/x\ny\xff"}});
    put("/x\ny\xff/vantrelo/settings.toml", "[allow]\nleave = false\n");
    EXPECT_EQ(show(), 0);
    EXPECT_NE(out.str().find("leave = false  # /x?y\xEF\xBF\xBD/vantrelo/settings.toml\n"),
              std::string::npos)
        << out.str();
}

// Here the file is named outright, so a missing one is a fault with status 1, unlike in the
// report.
TEST_F(SettingsReportTest, CheckOneFile) {
    put("sound.toml", "[allow]\nleave = false\n");
    put("faulty.toml", "[allow]\nleave = 1\n");
    put("x\x1b[2Jy.toml", "[allow]\nleave = 1\n");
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
    };
    for (const auto& c : cases) {
        // A new stream for each case keeps the messages of earlier cases out of the comparison.
        MemoryStream errors;
        EXPECT_EQ(check_settings_file(files, c.file, errors.file()), c.status) << c.file;
        EXPECT_EQ(errors.str(), c.err) << c.file;
    }
}

}  // namespace
