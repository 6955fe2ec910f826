// The order form's printer stream, caught in the fake printer's buffer: its
// framing, the bold title, the fixed lines and columns, and a second copy.
#include "shell/order_form.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "shell/menu_screen.h"
#include "tests/unit/fake_machine.h"

namespace {

std::string blanks(size_t n) {
    return std::string(n, ' ');
}
std::string underscores(size_t n) {
    return std::string(n, '_');
}

// GoogleTest builds a new fixture for each test, so the printer's bytes and job count start fresh
// and nothing carries over from one test to the next.
class OrderFormTest : public ::testing::Test {
  protected:
    FakeMachine fm;
    ShellState s;

    // The state keeps a pointer into fm, so the fake must outlive it. Declaring fm before s
    // ensures this, as members are destroyed in reverse order.
    void SetUp() override {
        s.machine = &fm.machine;
        init_video(s.video, fm.machine.display);
    }
    // Empties the buffer before printing, so the result is one copy alone. The job count is left
    // as it is, and a test that needs two copies in one buffer has to call print_order_form
    // itself.
    std::string print() {
        fm.printer.bytes.clear();
        print_order_form(s);
        return fm.printer.bytes;
    }
};

// The form's lines 3 to 60 as printed, without their "\r\n".
std::vector<std::string> body_lines(const std::string& stream, size_t from) {
    // Whatever follows the last "\r\n" becomes an entry too, even when empty, so a stream with n
    // line ends gives n + 1 entries.
    std::vector<std::string> lines;
    size_t pos = from;
    for (;;) {
        size_t end = stream.find("\r\n", pos);
        if (end == std::string::npos)
            break;
        lines.push_back(stream.substr(pos, end - pos));
        pos = end + 2;
    }
    lines.push_back(stream.substr(pos));  // what follows the last line feed
    return lines;
}

TEST_F(OrderFormTest, StreamFramingAndBoldTitle) {
    const std::string out = print();

    ASSERT_EQ(out.substr(0, 5), " \x0c \r\n");
    std::string title = blanks(34) + "Order Form";
    ASSERT_EQ(title.size(), 44u);
    std::string bold;
    // Each character is struck three times with a backspace between strikes, five bytes in all:
    // "O" becomes O, \b, O, \b, O. The 44 characters of the title, its leading blanks included,
    // thus make 220 bytes and the 88 backspaces counted below.
    for (char c : title)
        bold += std::string{c, '\b', c, '\b', c};
    // The length is given because the string would otherwise end before the zero byte.
    bold += std::string("\r\n\0", 3);
    EXPECT_EQ(out.substr(5, bold.size()), bold);

    // Every line feed comes after a carriage return, and the only ones come
    // at the ends of lines 1 to 60.
    size_t line_feeds = 0;
    for (size_t i = 0; i < out.size(); ++i) {
        if (out[i] == '\n') {
            ++line_feeds;
            ASSERT_GT(i, 0u);
            EXPECT_EQ(out[i - 1], '\r') << "at byte " << i;
        } else if (out[i] == '\r') {
            // A carriage return as the very last byte is still caught: indexing a std::string at
            // its size gives '\0', which is not a line feed.
            EXPECT_EQ(out[i + 1], '\n') << "lone carriage return at byte " << i;
        }
    }
    EXPECT_EQ(line_feeds, 60u);
    EXPECT_EQ(std::count(out.begin(), out.end(), '\0'), 1) << "only the title's zero byte";
    EXPECT_EQ(std::count(out.begin(), out.end(), '\b'), 88);
    ASSERT_GE(out.size(), 4u);
    EXPECT_EQ(out.substr(out.size() - 4), "\r\n\x0c\x0c");
    EXPECT_EQ(fm.printer.jobs, 1);
}

TEST_F(OrderFormTest, FixedLinesColumnsAndAmountColumn) {
    const std::string out = print();
    // The opening bytes, the title at five bytes a character, then "\r\n\0": 5 + 220 + 3 = 228.
    const size_t body = 5 + 44 * 5 + 3;  // after lines 0 to 2
    std::vector<std::string> got = body_lines(out, body);
    ASSERT_EQ(got.size(), 59u);  // lines 3 to 60, then the form feeds
    EXPECT_EQ(got.back(), "\x0c\x0c");
    auto line = [&](int n) { return got[static_cast<size_t>(n - 3)]; };

    const std::string spacer = blanks(9);
    const std::string fifty_four = underscores(54);
    const std::vector<std::pair<int, std::string>> fixed = {
        {3, " "},
        {5, blanks(9) + "Name:" + blanks(5) + fifty_four},
        {7, blanks(9) + "Company:" + blanks(2) + fifty_four},
        {9, blanks(9) + "Address:" + blanks(2) + fifty_four},
        {11, blanks(19) + fifty_four},
        {13, blanks(9) + "City:" + blanks(5) + underscores(22) + blanks(2) + "State:" + blanks(2) +
                 underscores(4) + blanks(2) + "ZIP: " + underscores(11)},
        {15, blanks(9) + "Phone:" + blanks(4) + fifty_four},
        {30, blanks(48) + "Subtotal:" + blanks(2) + "$" + underscores(13)},
        {34, blanks(51) + "Total:" + blanks(2) + "$" + underscores(13)},
        {36, blanks(9) + "Send to:"},
        {57, blanks(9) + "Signature:" + blanks(2) + underscores(52)},
    };
    for (const auto& [n, text] : fixed)
        EXPECT_EQ(line(n), text) << "line " << n;
    for (int n : {4, 6, 8, 10, 12, 14, 16, 17, 21, 25, 27, 29, 31, 35, 37, 41, 58})
        EXPECT_EQ(line(n), spacer) << "line " << n;

    // The amount column: columns 59 to 72, "$" on the lines that have one.
    for (int n : {18, 28, 30, 32, 34}) {
        SCOPED_TRACE(n);
        ASSERT_EQ(line(n).size(), 73u);
        EXPECT_EQ(line(n).substr(60), std::string(13, n == 32 ? '-' : '_'));
        EXPECT_EQ(line(n)[59], n == 18 || n == 30 || n == 34 ? '$' : ' ');
        EXPECT_EQ(line(n)[58], ' ');
    }

    // The seller's lines start at their columns.
    auto starts_at = [&](int n) { return line(n).find_first_not_of(' '); };
    // A wholly blank line fails here as well, because the search then gives npos.
    for (int n : {18, 19, 20, 22, 23, 24, 26, 28, 32, 33, 59, 60})
        EXPECT_EQ(starts_at(n), 9u) << "line " << n;
    for (int n : {38, 39, 40})
        EXPECT_EQ(starts_at(n), 14u) << "line " << n;
    EXPECT_NE(line(38).find("Orbanet"), std::string::npos);

    // The licence agreement: heading, what the licensee may do, what not.
    EXPECT_EQ(starts_at(42), 33u);
    // Gathers where each line with text starts, in order. The eight columns expected below fix the
    // number and the indentation of those lines, but not which line numbers they fall on.
    std::vector<size_t> columns;
    for (int n = 43; n <= 56; ++n) {
        if (line(n) == spacer)
            continue;
        columns.push_back(starts_at(n));
    }
    EXPECT_EQ(columns, (std::vector<size_t>{9, 14, 14, 18, 9, 14, 18, 14}));
    EXPECT_EQ(line(43), spacer) << "spacer after the heading";
    EXPECT_EQ(line(56), spacer) << "spacer before the signature";

    // No line runs past the fill-in blanks, and all are plain text.
    for (size_t i = 0; i + 1 < got.size(); ++i) {
        EXPECT_LE(got[i].size(), 73u) << "line " << i + 3;
        for (char c : got[i])
            EXPECT_TRUE(c >= 0x20 && c <= 0x7E) << "line " << i + 3;
    }
}

TEST_F(OrderFormTest, TablesEndAndTwoCopiesInARowLeaveTheScreen) {
    // Entries 0 to 62 hold text and the empty string at 63 ends the table, so an empty entry
    // earlier on would look like its end.
    for (int i = 0; i < 63; ++i)
        EXPECT_NE(order_form[i][0], '\0') << "line " << i;
    EXPECT_STREQ(order_form[63], "");

    s.list.colours = ColourWords{1, 14, 15, 4, 11, 10, 12};
    build_attributes(s);
    redraw_menu_screen(s);
    // A copy by value, taken once the menu is drawn, so that printing can be checked against it
    // byte for byte.
    const DisplayMemory before = fm.machine.display;

    print_order_form(s);
    const std::string one = fm.printer.bytes;
    // The buffer is not cleared between the copies, so it should now hold the first stream twice.
    print_order_form(s);
    EXPECT_EQ(fm.printer.bytes, one + one) << "the second copy starts with its own form feed";
    EXPECT_EQ(fm.printer.jobs, 2);
    EXPECT_TRUE(std::memcmp(&before, &fm.machine.display, sizeof before) == 0);
}

TEST_F(OrderFormTest, OverstrikeStrikesOnlyPrintableBytes) {
    struct Case {
        const char* text;
        int strikes;
        std::string bytes;
    };
    // The first row gives 13 bytes: "A" and the blank take five each, then "\n" goes out once as
    // "\r\n", then the zero byte. In the second only "~" is doubled, as 0x7F, 0xE9 and the tab lie
    // outside 0x20 to 0x7E. One strike adds no backspace, and an empty text still sends its zero
    // byte.
    const Case cases[] = {
        {"A \n", 3, std::string("A\bA\bA \b \b \r\n\0", 13)},
        {"~\x7F\xE9\t", 2, std::string("~\b~\x7F\xE9\t\0", 7)},
        {"ab", 1, std::string("ab\0", 3)},
        {"", 3, std::string("\0", 1)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        fm.printer.bytes.clear();
        printer_put_overstruck(s, c.text, c.strikes);
        EXPECT_EQ(fm.printer.bytes, c.bytes);
    }
    fm.printer.bytes.clear();
    // Plain text also gets "\r\n" for "\n", but no zero byte at its end, and the form feed passes
    // through unchanged.
    printer_put_text(s, "x\ny\x0c");
    EXPECT_EQ(fm.printer.bytes, "x\r\ny\x0c");
}

}  // namespace
