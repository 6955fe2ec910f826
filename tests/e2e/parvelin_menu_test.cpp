// Parvelin's menu screen, keys and endings, in a real pseudo-terminal.
#include <signal.h>

#include <fstream>
#include <iterator>
#include <optional>
#include <string>

#include "tests/e2e/menu_fixture.h"
#include "tests/e2e/pty_screen.h"

namespace e2e {
namespace {

// Two pages of different length, three entries and then two, so that a page change has to clear a
// line. Titles differ on every line, which lets a test tell the page from row 4 alone: "Word
// processor" is page 1, "Backup" is page 2.
std::vector<FixturePage> two_pages() {
    return {
        {{"Word processor", "Z:\\BIN\\TRUE"},
         {"Spreadsheet", "Z:\\BIN\\TRUE"},
         {"Games", "Z:\\BIN\\TRUE"}},
        {{"Backup", "Z:\\BIN\\TRUE"}, {"Mail", "Z:\\BIN\\TRUE"}},
    };
}

// "hh:mm:ss" on the 12-hour clock, the hour blank-filled.
bool looks_like_clock(const std::string& t) {
    // The length test comes first because the indexing after it relies on eight characters being
    // there.
    if (t.size() != 8 || t[2] != ':' || t[5] != ':')
        return false;
    auto digit = [](char c) { return c >= '0' && c <= '9'; };
    // Only the shape is checked, not the ranges. " 9:05:07" and "12:30:00" pass, while "09:05:07"
    // fails because a zero may not stand in for the blank.
    return (t[0] == ' ' || t[0] == '1') && digit(t[1]) && digit(t[3]) && digit(t[4]) &&
           digit(t[6]) && digit(t[7]);
}

// Members are destroyed in reverse order, so the screen goes before the home directory its program
// was started with. A test either calls start() or fills screen itself when it expects something
// other than the menu.
class ParvelinMenu : public ::testing::Test {
  protected:
    TempHome home;
    std::optional<PtyScreen> screen;

    PtyOptions options() { return home.options_for(kParvelinPath); }
    // Starts Parvelin on the fixture and waits for its menu.
    testing::AssertionResult start(const std::array<int, 7>& colours = {1, 14, 15, 4, 11, 10, 12},
                                   std::optional<PtyOptions> o = std::nullopt) {
        // The menu file has to be in place before emplace launches the program. A second call in
        // the same test replaces the earlier PtyScreen with a new one.
        home.write_menu(menu_file_bytes(colours, two_pages()));
        screen.emplace(o ? *o : options());
        return screen->wait_for_text(4, 30, "Word processor");
    }
    // Valid only once screen has been filled; dereferencing the empty optional is undefined.
    PtyScreen& s() { return *screen; }
};

TEST_F(ParvelinMenu, ShowsTheMenuScreenInTheFileColours) {
    ASSERT_TRUE(start());
    EXPECT_EQ(s().text(0, 35, 8), "Parvelin");
    // The expected colours follow from start()'s default list {1, 14, 15, 4, 11, 10, 12}:
    // background 1, entries 14, highlight 15 on 4, title 11, date and version 10, page number 12.
    // An attribute holds the background in its high digit, so the highlight is 0x4F and a plain
    // entry 0x1E.
    EXPECT_EQ(s().cell(0, 35).fg, 11);
    EXPECT_EQ(s().cell(0, 35).bg, 1);
    EXPECT_TRUE(looks_like_clock(s().text(0, 69, 8))) << s().text(0, 69, 8);
    // Looks only for the start of a year such as ", 2031", so the result does not hang on the day
    // the test runs.
    EXPECT_NE(s().text(0, 2, 17).find(", 20"), std::string::npos) << s().text(0, 2, 17);
    EXPECT_EQ(s().cell(0, 2).fg, 10);
    EXPECT_EQ(s().text(3, 64, 8), "PAGE:  1");
    EXPECT_EQ(s().cell(3, 64).fg, 12);
    EXPECT_EQ(s().text(4, 24, 26), "=> 1. Word processor      ");
    EXPECT_EQ(s().cell(4, 24).attribute(), 0x4F);
    // Column 49 is the last of the 26 read above, so the highlight covers the padding after the
    // title too.
    EXPECT_EQ(s().cell(4, 49).attribute(), 0x4F);
    EXPECT_EQ(s().text(6, 26, 18), " 2. Spreadsheet   ");
    EXPECT_EQ(s().cell(6, 30).attribute(), 0x1E);
    EXPECT_EQ(s().text(8, 26, 9), " 3. Games");
    EXPECT_EQ(s().text(24, 1, 22), "F10 = Print Order Form");
    EXPECT_EQ(s().text(24, 58, 11), "version 1.1");
    EXPECT_EQ(s().cell(24, 58).fg, 10);
    EXPECT_EQ(s().cell(15, 40).bg, 1) << "the whole screen takes the background colour";
    EXPECT_FALSE(s().cursor().visible);
    EXPECT_EQ(s().received().find("\x1b[?1049h"), std::string::npos)
        << "the program and its children share the one screen: no alternate screen";
}

TEST_F(ParvelinMenu, MovesAndPages) {
    ASSERT_TRUE(start());
    s().send(key::Down);
    ASSERT_TRUE(s().wait_for_text(6, 24, "=>"));
    EXPECT_EQ(s().cell(6, 30).attribute(), 0x4F);
    EXPECT_EQ(s().text(4, 24, 3), "   ");
    EXPECT_EQ(s().cell(4, 30).attribute(), 0x1E);
    s().send(key::Up);
    s().send(key::Up);
    ASSERT_TRUE(s().wait_for_text(8, 24, "=>")) << "Up on the first line wraps to the last";
    s().send(key::PgDn);
    ASSERT_TRUE(s().wait_for_text(3, 70, " 2"));
    ASSERT_TRUE(s().wait_for_text(4, 24, "=> 1. Backup"));
    EXPECT_EQ(s().text(8, 24, 26), std::string(26, ' ')) << "no line of page 1 is left";
    // PgDn on the last page wraps round to page 1.
    s().send(key::PgDn);
    ASSERT_TRUE(s().wait_for_text(3, 70, " 1"));
    s().send(key::End);
    ASSERT_TRUE(s().wait_for_text(4, 30, "Backup"));
    s().send(key::Home);
    ASSERT_TRUE(s().wait_for_text(4, 30, "Word processor"));
}

TEST_F(ParvelinMenu, EscEndsWithStatusOneAndTheTerminalAsItWas) {
    ASSERT_TRUE(start());
    s().send(key::Esc);
    auto status = s().wait_exit();
    ASSERT_TRUE(status.has_value());
    EXPECT_EQ(*status, ExitStatus::exited(1));
    // The modes are read after the exit and compared with those from before the program ran.
    auto modes = s().tty_modes();
    ASSERT_TRUE(modes.has_value());
    EXPECT_TRUE(same_modes(s().start_modes(), *modes));
    EXPECT_TRUE(s().cursor().visible);
}

TEST_F(ParvelinMenu, CtrlBracketDoesNotLeave) {
    ASSERT_TRUE(start());
    // Taken apart, the sequence would act as Esc or as the digit 1, which starts an entry. Down
    // then landing on row 6 shows that the highlight had not moved either.
    s().send("\x1b[1;5A");  // an unknown sequence is dropped whole, not taken as Esc
    s().send(key::Down);
    ASSERT_TRUE(s().wait_for_text(6, 24, "=>"));
    EXPECT_TRUE(s().running());
}

TEST_F(ParvelinMenu, SignalsAndHangUpEndTheProgram) {
    for (int sig : {SIGTERM, SIGHUP}) {
        ASSERT_TRUE(start());
        s().kill(sig);
        auto status = s().wait_exit();
        ASSERT_TRUE(status.has_value()) << "signal " << sig;
        // A status of exited(1), not death by signal, shows that the program caught the signal and
        // had the chance to restore the terminal.
        EXPECT_EQ(*status, ExitStatus::exited(1)) << "signal " << sig;
        auto modes = s().tty_modes();
        ASSERT_TRUE(modes.has_value());
        EXPECT_TRUE(same_modes(s().start_modes(), *modes)) << "signal " << sig;
    }
    ASSERT_TRUE(start());
    s().hangup();
    auto status = s().wait_exit();
    ASSERT_TRUE(status.has_value()) << "a closed terminal ends the program";
    EXPECT_EQ(*status, ExitStatus::exited(1));
}

TEST_F(ParvelinMenu, SmallTerminalShowsANoticeUntilResized) {
    PtyOptions o = options();
    o.rows = 20;
    o.cols = 70;
    home.write_menu(menu_file_bytes({0, 7, 15, 0, 15, 15, 15}, two_pages()));
    screen.emplace(o);
    ASSERT_TRUE(
        s().wait_until([&] { return s().find("80 x 24;").has_value(); }, "the size notice"));
    s().send(key::Down);
    // Gives the program time to read Down while the notice is still up; read after the resize, the
    // key would move the highlight.
    s().pump(Millis(300));
    s().resize(30, 100);
    // Keys typed while the menu cannot be seen are not acted on.
    ASSERT_TRUE(s().wait_for_text(4, 24, "=> 1. Word processor"));
    EXPECT_EQ(s().text(0, 35, 8), "Parvelin");
    EXPECT_EQ(s().text(24, 58, 11), "version 1.1");
    EXPECT_EQ(s().text(25, 0, 10), std::string(10, ' '));
}

// The notice says what is needed and what there is, wrapped at blanks from
// row 0 in the terminal's own colours, never cut nor a size split, and
// follows the size.
TEST_F(ParvelinMenu, SmallTerminalMessageIsWrappedNeverCut) {
    PtyOptions o = options();
    o.rows = 12;
    o.cols = 40;
    home.write_menu(menu_file_bytes({1, 14, 15, 4, 11, 10, 12}, two_pages()));
    screen.emplace(o);
    // The notice gives width before height, while resize() takes rows first. At 40 columns this
    // line fills 38, and " is" would need 41.
    ASSERT_TRUE(s().wait_for_text(0, 0, "Make the terminal at least 80 x 24; it"));
    EXPECT_EQ(s().text(1, 0, 40), "is 40 x 12. Esc leaves." + std::string(17, ' '));
    EXPECT_EQ(s().text(2, 0, 40), std::string(40, ' '));
    const ScreenCell first = s().cell(0, 0);
    EXPECT_EQ(first.fg, 7) << first.describe();
    EXPECT_EQ(first.bg, 0) << first.describe();
    EXPECT_FALSE(s().cursor().visible);
    s().resize(20, 30);
    // Row 1 is awaited because it carries the new size. At 30 columns "80" alone would still fit
    // on row 0, but the size moves down whole.
    ASSERT_TRUE(s().wait_for_text(1, 0, "80 x 24; it is 30 x 20. Esc   "));
    EXPECT_EQ(s().text(0, 0, 30), "Make the terminal at least    ");
    EXPECT_EQ(s().text(2, 0, 30), "leaves." + std::string(23, ' '));
    EXPECT_EQ(s().text(3, 0, 30), std::string(30, ' '));
    s().resize(25, 80);
    ASSERT_TRUE(s().wait_for_text(4, 24, "=> 1. Word processor"));
}

TEST_F(ParvelinMenu, MonochromeWithNoColor) {
    PtyOptions o = options();
    o.env["NO_COLOR"] = "1";
    // With this list empty, nothing in it can take NO_COLOR out again.
    o.unset.clear();
    ASSERT_TRUE(start({0, 7, 15, 0, 15, 15, 15}, o));
    // Default colours: light grey lines, the selected one bright, all on black.
    ScreenCell selected = s().cell(4, 30);
    ScreenCell item = s().cell(6, 30);
    EXPECT_TRUE(selected.bold) << selected.describe();
    EXPECT_FALSE(item.bold) << item.describe();
    EXPECT_EQ(item.bg, 0);
}

TEST_F(ParvelinMenu, F10PrintsTheOrderFormWithoutTouchingTheScreen) {
    PtyOptions o = options();
    const std::string printer = home.path() + "/printer.out";
    o.env["VANTRELO_PRINTER"] = printer;
    ASSERT_TRUE(start({1, 14, 15, 4, 11, 10, 12}, o));
    s().send(key::Down);
    ASSERT_TRUE(s().wait_for_text(6, 24, "=>"));
    // Taken after Down, so a repaint that reset the highlight would show up as a difference in row
    // 6.
    std::string before = s().row_text(6) + s().row_text(24);
    s().send(key::F10);
    s().send(key::F10);
    ASSERT_TRUE(s().wait_until(
        [&] {
            std::ifstream in(printer, std::ios::binary);
            std::string bytes((std::istreambuf_iterator<char>(in)), {});
            // The size test guards the substr below, whose start would wrap round on a shorter
            // file. A file not yet created reads as empty and is simply tried again. Searching
            // from offset 10 skips the opening of the first form, so the match has to come from
            // further on.
            return bytes.size() > 2 && bytes.rfind(" \x0c \r\n", 0) == 0 &&
                   bytes.find(" \x0c", 10) != std::string::npos &&
                   bytes.substr(bytes.size() - 2) == "\x0c\x0c";
        },
        "two order forms in the printer file"));
    EXPECT_EQ(s().row_text(6) + s().row_text(24), before);
    EXPECT_TRUE(s().running());
}

TEST_F(ParvelinMenu, MissingFileAsksForAKeyAndEndsOnSignal) {
    PtyOptions o = options();
    o.env["VANTRELO_MENULIST"] = home.path() + "/none/MENULIST.DAT";
    // start() is not used here because it would wait for a menu that never appears.
    screen.emplace(o);
    ASSERT_TRUE(s().wait_for_text(12, 32, "Cannot open MENULIST.DAT."));
    EXPECT_EQ(s().text(13, 32, 26), "Press any key to continue.");
    s().kill(SIGTERM);
    auto status = s().wait_exit();
    ASSERT_TRUE(status.has_value());
    EXPECT_EQ(*status, ExitStatus::exited(1));
}

}  // namespace
}  // namespace e2e
