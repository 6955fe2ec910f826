// The check of the drive settings over a temporary tree: which values are
// named and why, that a value passes exactly when the drive map takes it,
// which drives are ready, and the one-line description of a value with
// unsafe characters.
#include "platform/dos/drive_settings.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <map>

#include "platform/dos/dos_path.h"
#include "tests/unit/fake_machine.h"
#include "tests/unit/temp_tree.h"

namespace {

TEST(DriveSettings, ValuesTheDriveMapCannotUseAreNamedWithTheReason) {
    TempTree tree;
    std::string dir = tree.make_dir("data");
    std::string file = tree.write_file("file", "x");
    ASSERT_EQ(symlink(dir.c_str(), tree.at("link").c_str()), 0);
    ASSERT_EQ(symlink(tree.at("gone").c_str(), tree.at("dangling").c_str()), 0);
    struct Case {
        std::string value;
        std::string reason;  // empty: usable
        bool ready;          // a usable drive's folder can be entered
    };
    const Case cases[] = {
        {dir, "", true},
        {dir + "/", "", true},
        {tree.at("link"), "", true},
        {"/", "", true},
        {"relative/dir", "not an absolute path", false},
        {"~/notes", "not an absolute path", false},
        {dir + "/a\nb", "holds a control character", false},
        {"/tmp/a\x1b[2Jb", "holds a control character", false},
        {dir + "\x7f", "holds a control character", false},
        // A folder that is missing or no folder: a drive that is not ready.
        {tree.at("missing"), "", false},
        {tree.at("dangling"), "", false},
        {file, "", false},
        {file + "/below", "", false},
    };
    for (const auto& c : cases) {
        Environment env = environment_of({{"VANTRELO_DRIVE_D", c.value}});
        auto problems = drive_settings_problems(env);
        DriveRoots roots = dos_path_drive_roots(env);
        bool mapped = !roots[3].empty();
        if (c.reason.empty()) {
            EXPECT_TRUE(problems.empty()) << c.value << ": " << problems[0].reason;
        } else {
            ASSERT_EQ(problems.size(), 1u) << c.value;
            EXPECT_EQ(problems[0].variable, "VANTRELO_DRIVE_D");
            EXPECT_EQ(problems[0].value, c.value);
            EXPECT_EQ(problems[0].reason, c.reason) << c.value;
        }
        // Nothing the map leaves out passes the check unnamed.
        EXPECT_EQ(mapped, problems.empty()) << c.value;
        EXPECT_EQ(DosPaths(roots, "/").drive_ready(3), c.ready) << c.value;
    }
}

TEST(DriveSettings, EveryLetterIsCheckedAndAnEmptySettingCountsAsUnset) {
    auto problems = drive_settings_problems(environment_of({{"VANTRELO_DRIVE_A", "a"},
                                                            {"VANTRELO_DRIVE_M", ""},
                                                            {"VANTRELO_DRIVE_Z", "z"},
                                                            {"VANTRELO_DRIVE_", "x"},
                                                            {"VANTRELO_DRIVE_c", "c"}}));
    ASSERT_EQ(problems.size(), 2u);
    EXPECT_EQ(problems[0].variable, "VANTRELO_DRIVE_A");
    EXPECT_EQ(problems[1].variable, "VANTRELO_DRIVE_Z");
}

TEST(DriveSettings, TheDescriptionIsOneLineWithTheValueQuoted) {
    struct Case {
        std::string value;
        std::string shown;
    };
    const Case cases[] = {
        {"notes", "\"notes\""},
        {"a \"b\"", "\"a \\\"b\\\"\""},
        {"c:\\dos", "\"c:\\\\dos\""},
        {"x\ny\x1b[2J\x7f", "\"x\\x0Ay\\x1B[2J\\x7F\""},
        {"caf\xc3\xa9", "\"caf\xc3\xa9\""},
    };
    for (const auto& c : cases)
        EXPECT_EQ(drive_settings_describe({"VANTRELO_DRIVE_D", c.value, "not an absolute path"}),
                  "VANTRELO_DRIVE_D=" + c.shown + ": not an absolute path")
            << c.value;
}

}  // namespace
