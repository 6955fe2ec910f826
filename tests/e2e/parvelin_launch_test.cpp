// Starting programs from Parvelin's menu in a real pseudo-terminal: the
// drive, directory and arguments a child gets, the menu back after it, and
// the failure box with what the keys do after it.
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "tests/e2e/menu_fixture.h"
#include "tests/e2e/pty_screen.h"

namespace e2e {
namespace {

class ParvelinLaunch : public ::testing::Test {
  protected:
    TempHome home;
    std::optional<PtyScreen> screen;
    std::string record = home.path() + "/record";

    void SetUp() override {
        std::filesystem::create_directory(home.path() + "/Work");
        // Drive T: is the directory of the test helpers.
        home.write_menu(menu_file_bytes(
            {0, 7, 15, 0, 15, 15, 15},
            {{{"Data dir", "T:\\RECORD_ARGS.EXE", "C:\\WORK", "alpha \"two words\" $(x)", 'D'},
              {"Own dir", "T:\\record_args", "C:\\WORK", "", 'P'},
              {"Missing", "C:\\NOTHERE.EXE"}}}));
        PtyOptions o = home.options_for(kParvelinPath);
        o.env["VANTRELO_DRIVE_T"] = TEST_HELPERS_DIR;
        o.env["RECORD_ARGS_FILE"] = record;
        screen.emplace(o);
        ASSERT_TRUE(s().wait_for_text(4, 30, "Data dir"));
    }
    PtyScreen& s() { return *screen; }
    // Waits until the child has written its record and the menu is back.
    testing::AssertionResult ran_and_came_back() {
        auto r =
            s().wait_until([&] { return std::filesystem::exists(record); }, "the child's record");
        if (!r)
            return r;
        s().wait_quiet(Millis(200));
        return s().wait_for_text(0, 35, "Parvelin");
    }
};

TEST_F(ParvelinLaunch, EnterStartsTheEntryInItsDataDirectoryWithItsTail) {
    s().send(key::Enter);
    ASSERT_TRUE(ran_and_came_back());
    std::vector<std::string> rec = lines_of(record);
    ASSERT_GE(rec.size(), 6u);
    EXPECT_EQ(rec[0], std::filesystem::canonical(home.path() + "/Work").string());
    EXPECT_EQ(rec[1], "sigint=default");
    EXPECT_EQ(rec[2], std::string(TEST_HELPERS_DIR) + "/record_args");
    EXPECT_EQ(rec[3], "alpha");
    EXPECT_EQ(rec[4], "two words");
    EXPECT_EQ(rec[5], "$(x)") << "nothing in the tail is expanded";
    EXPECT_EQ(rec.size(), 6u);
    EXPECT_EQ(s().text(4, 24, 3), "=> ") << "the menu is back as it was";
    EXPECT_FALSE(s().cursor().visible);
}

TEST_F(ParvelinLaunch, DigitStartsThatEntryInTheProgramsOwnDirectory) {
    s().send("2");
    ASSERT_TRUE(ran_and_came_back());
    std::vector<std::string> rec = lines_of(record);
    ASSERT_EQ(rec.size(), 3u);
    EXPECT_EQ(rec[0], std::filesystem::canonical(TEST_HELPERS_DIR).string());
    EXPECT_EQ(rec[2], std::string(TEST_HELPERS_DIR) + "/record_args");
    EXPECT_EQ(s().text(4, 24, 3), "=> ") << "a digit leaves the highlight where it was";
    EXPECT_EQ(s().text(6, 24, 3), "   ");
}

TEST_F(ParvelinLaunch, FailureBoxThenEnterShowsItAgainAndEscLeaves) {
    s().send(key::Up);  // to "Missing"
    s().send(key::Enter);
    ASSERT_TRUE(s().wait_for_text(14, 6, "  The program failed to properly  "));
    EXPECT_EQ(s().text(12, 5, 3), "╔══");
    EXPECT_EQ(s().text(17, 6, 30), "  pathname.  Please check it. ");
    EXPECT_EQ(s().cell(14, 10).attribute(), 0x4F);
    EXPECT_EQ(s().text(19, 10, 25), "Press any key to continue");
    ScreenCell prompt = s().cell(19, 10);
    EXPECT_EQ(prompt.attribute(), 0xC0) << prompt.describe();
    EXPECT_EQ(s().cell(19, 9).attribute(), 0x4F);
    EXPECT_EQ(s().text(4, 30, 8), "Data dir") << "the box stands over the menu";

    // While the box waits, the menu's clock stands still.
    const std::string frozen = s().text(0, 69, 8);
    s().pump(Millis(2100));
    EXPECT_EQ(s().text(0, 69, 8), frozen);
    // Enter dismisses the box and starts the highlighted entry again: the
    // menu is repainted with the time of now, and the box comes back.
    s().send(key::Enter);
    ASSERT_TRUE(s().wait_until(
        [&] {
            return s().text(0, 69, 8) != frozen &&
                   s().text(14, 6, 34) == "  The program failed to properly  ";
        },
        "the menu repainted with the box back"));
    s().send(key::Esc);
    auto status = s().wait_exit();
    ASSERT_TRUE(status.has_value()) << "Esc at the box leaves the shell";
    EXPECT_EQ(*status, ExitStatus::exited(1));
}

TEST_F(ParvelinLaunch, KeyAfterTheBoxActsOnTheMenu) {
    s().send("3");
    ASSERT_TRUE(s().wait_for_text(14, 6, "  The program failed to properly  "));
    s().send("1");
    ASSERT_TRUE(ran_and_came_back());
    EXPECT_EQ(s().text(14, 6, 10), std::string(10, ' ')) << "the menu repainted without the box";
}

}  // namespace
}  // namespace e2e
