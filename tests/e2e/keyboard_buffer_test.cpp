// The terminal's input queue as the keyboard buffer, in the real programs:
// keys typed in one burst after the key that starts a child are the
// child's, and keys typed ahead of a discard are gone, a lone Esc too.
#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <string>

#include "tests/e2e/menu_fixture.h"
#include "tests/e2e/pty_screen.h"

namespace e2e {
namespace {

const std::array<int, 7> kColours = {1, 14, 15, 4, 11, 10, 12};

// The whole content of a file, empty when there is none.
std::string file_text(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

class ParvelinBurst : public ::testing::Test {
  protected:
    TempHome home;
    std::optional<PtyScreen> screen;
    std::string record = home.path() + "/input";
    PtyScreen& s() { return *screen; }

    void SetUp() override {
        home.write_menu(menu_file_bytes(
            kColours, {{{"Reader", "T:\\RECORD_INPUT"}, {"Second", "Z:\\BIN\\TRUE"}}}));
        PtyOptions o = home.options_for(kParvelinPath);
        o.env["VANTRELO_DRIVE_T"] = TEST_HELPERS_DIR;
        o.env["RECORD_INPUT_FILE"] = record;
        screen.emplace(o);
        ASSERT_TRUE(s().wait_for_text(4, 30, "Reader"));
    }
};

TEST_F(ParvelinBurst, KeysTypedAfterTheKeyThatStartsAChildAreTheChilds) {
    s().send("1hello.");
    ASSERT_TRUE(s().wait_until([&] { return std::filesystem::exists(record); }, "the record"));
    EXPECT_EQ(file_text(record), "hello.");
    ASSERT_TRUE(s().wait_for_text(4, 24, "=> 1. Reader"));
    EXPECT_TRUE(s().running());
    // Parvelin had counted the bytes the child took: it reads none of them,
    // and waits for the next key with the clock running.
    const std::string clock = s().text(0, 69, 8);
    EXPECT_TRUE(s().wait_until([&] { return s().text(0, 69, 8) != clock; },
                               "the clock's next second", Millis(3000)));
    s().send(key::Down);
    EXPECT_TRUE(s().wait_for_text(6, 24, "=> 2. Second"));
}

TEST_F(ParvelinBurst, KeysTypedAfterInsAreKestravos) {
    // Kestravo takes the q at its main menu and ends at once: its menu is
    // seen in what was received, if only for a moment on the screen.
    s().send(std::string(key::Ins) + "q");
    ASSERT_TRUE(
        s().wait_until([&] { return s().received().find("Select one") != std::string::npos; },
                       "Kestravo's main menu"));
    ASSERT_TRUE(s().wait_for_text(4, 24, "=> 1. Reader"));
    ASSERT_TRUE(s().wait_quiet(Millis(300)));
    EXPECT_FALSE(s().find("Select one").has_value()) << s().dump();
}

TEST(KestravoTypedAhead, KeysTypedBeforeAFirstRunAreThrownAwayALoneEscToo) {
    for (const char* typed : {"\x1b", "xyz\x1b", "abc"}) {
        SCOPED_TRACE(testing::PrintToString(std::string(typed)));
        TempHome home;
        PtyOptions o = home.options_for(kKestravoPath);
        o.typed_ahead = typed;
        PtyScreen s(o);
        ASSERT_TRUE(s.wait_for_text(9, 0, "Enter name to be displayed on Parvelin:"));
        ASSERT_TRUE(s.wait_quiet(Millis(300)));
        EXPECT_FALSE(s.find("Save or Exit").has_value()) << s.dump();
        EXPECT_FALSE(s.find("xyz").has_value()) << s.dump();
        EXPECT_FALSE(s.find("abc").has_value()) << s.dump();
    }
}

TEST(KestravoTypedAhead, AMessageBoxWaitsForAKeyTypedAfterIt) {
    TempHome home;
    home.write_menu(menu_file_bytes(kColours, {{{"Editor", "Z:\\BIN\\TRUE"}}}));
    PtyScreen s(home.options_for(kKestravoPath));
    ASSERT_TRUE(s.wait_for_text(8, 4, "Add program"));
    s.send("a");
    ASSERT_TRUE(s.wait_for_text(3, 3, "Add to which page?  1"));
    // A page that does not exist, and an Esc typed before the box is up.
    s.send("9\r\x1b");
    ASSERT_TRUE(s.wait_until([&] { return s.find("There are not that many pages.").has_value(); },
                             "the message box"));
    ASSERT_TRUE(s.wait_quiet(Millis(300)));
    EXPECT_TRUE(s.find("There are not that many pages.").has_value()) << s.dump();
    s.send("x");
    ASSERT_TRUE(s.wait_until([&] { return !s.find("There are not that many pages.").has_value(); },
                             "the box closed by the key typed after it"));
}

}  // namespace
}  // namespace e2e
