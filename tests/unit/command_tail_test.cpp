// Splitting a command line by the PC C run-time rules.
#include "platform/dos/command_tail.h"

#include <gtest/gtest.h>

namespace {

// Splits raw command tails and compares the argument lists, then goes the other way, quoting
// single arguments and splitting them again. Blanks and tabs part arguments outside quotes, and a
// quote may open in mid-word: a"b c"d is the one argument "ab cd". Backslashes are special only in
// front of a quote.
TEST(CommandTail, SplitsByTheRunTimeRules) {
    struct Case {
        const char* line;
        std::vector<std::string> args;
    } cases[] = {
        {"", {}},
        {"   \t ", {}},
        {" a  b\tc   ", {"a", "b", "c"}},
        {" \"two words\" x", {"two words", "x"}},
        {" a\"b c\"d", {"ab cd"}},
        {" \"\" x", {"", "x"}},
        {" \"open to the end ", {"open to the end "}},
        {" \\\"quoted\\\"", {"\"quoted\""}},
        {" \"say \\\"hi\\\"\"", {"say \"hi\""}},
        {" C:\\DIR\\FILE.TXT", {"C:\\DIR\\FILE.TXT"}},
        {" a\\\\b", {"a\\\\b"}},
        {" a\\\\\"b c\"", {"a\\b c"}},  // 2n backslashes, quote: n and a quote run
        {" a\\\\\\\"b", {"a\\\"b"}},    // 2n + 1: n and a literal quote
        {" trailing\\", {"trailing\\"}},
        // Nothing a shell would act on is special here.
        {" ; touch X", {";", "touch", "X"}},
        {" $(touch X) `touch Y` $HOME *.txt 'a b' | > <",
         {"$(touch", "X)", "`touch", "Y`", "$HOME", "*.txt", "'a", "b'", "|", ">", "<"}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(command_tail_split(c.line), c.args) << c.line;
}

TEST(CommandTail, AQuotedArgumentSplitsBackWhole) {
    const char* args[] = {
        "",
        "/home/u/menu.dat",
        "/home/u/My Menus/M.DAT",
        "tab\there",
        "a\"b",
        "\"",
        "end\\",
        "end \\",
        "a\\\"b c",
        "\\\\ x\\\\",
        "C:\\DIR\\",
        "two  blanks",
    };
    // The added "next" shows that the quoting closed. For "end \" the last backslash must be
    // doubled, or it would escape the closing quote and "next" would be swallowed.
    for (const char* arg : args) {
        std::string quoted = command_tail_quote(arg);
        EXPECT_EQ(command_tail_split(" " + quoted + " next"),
                  (std::vector<std::string>{arg, "next"}))
            << arg << " as " << quoted;
    }
    // The round trip would also accept needless quotes; this demands none.
    EXPECT_EQ(command_tail_quote("/home/u/menu.dat"), "/home/u/menu.dat");
}

}  // namespace
