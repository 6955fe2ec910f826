// The TOML parser behind its guard: nesting counted over key parts, table
// headers, inline arrays and tables, refused past the limit at its place
// however long the text, an earlier syntax error still first, and a
// document within the limit parsed whole.
#include "common/toml_guard.h"

#include <gtest/gtest.h>

#include <iterator>
#include <random>
#include <string>

namespace {

// "name.name...name" of the given number of parts.
std::string dotted(int parts, const std::string& name = "a") {
    // With a one-letter name the key is 2 * parts - 1 characters long and its nth dot stands at
    // column 2n, from which the columns expected in the cases follow.
    std::string key = name;
    for (int i = 1; i < parts; ++i)
        key += "." + name;
    return key;
}

std::string repeated(int times, const std::string& text) {
    std::string out;
    for (int i = 0; i < times; ++i)
        out += text;
    return out;
}

// A fault is placed at what opens level 65. In a dotted key that is the 64th dot, at column 128,
// or 129 behind one "[". In "a = " with 64 brackets the key counts one, so the last bracket is too
// many, at column 4 + 64 = 68. "a.b.c" counts three and each of the 31 "{c = " two, 65 in all,
// reached at the last c: 8 + 30 * 5 + 2 = 160.
TEST(TomlGuard, NestingPastTheLimitIsRefusedAtItsPlace) {
    const struct {
        const char* what;
        std::string text;
        uint32_t line, column;  // 0: parsed, no fault
    } cases[] = {
        {"a table header of 150,000 parts (300 KB)", "[" + dotted(150000) + "]\n", 1, 129},
        {"a dotted key of 150,000 parts", dotted(150000) + " = 1\n", 1, 128},
        {"a table header of 64 parts", "x = 1\n[" + dotted(64) + "]\ny = 2\n", 0, 0},
        {"a table header of 65 parts", "x = 1\n[" + dotted(65) + "]\n", 2, 129},
        {"an array of tables header", "[[" + dotted(65) + "]]\n", 1, 130},
        {"quoted parts count one each, dots in them none",
         "\"" + dotted(100) + "\"." + dotted(63) + " = 1\n", 0, 0},
        {"blanks around the dots", "a" + repeated(64, " . a") + " = 1\n", 1, 255},
        {"arrays count with the key", "a = " + repeated(63, "[") + repeated(63, "]") + "\n", 0, 0},
        {"one array more", "a = " + repeated(64, "[") + repeated(64, "]") + "\n", 1, 68},
        {"inline tables and their keys",
         "a.b = " + repeated(30, "{c = ") + "1" + repeated(30, "}") + "\n", 0, 0},
        {"inline tables, one key part more",
         "a.b.c = " + repeated(31, "{c = ") + "1" + repeated(31, "}") + "\n", 1, 160},
        {"closed arrays and finished keys no longer count",
         "a" + repeated(30, "x") + " = " + repeated(40, "[") + repeated(40, "]") + "\n" + "b" +
             repeated(30, "x") + " = " + repeated(40, "[") + repeated(40, "]") + "\n" + "c = [" +
             repeated(20, "[1], ") + "{" + dotted(61) + " = 1}]\n",
         0, 0},
        {"keys after a comma in an inline table start anew",
         "t = {" + dotted(62) + " = 1, " + dotted(62, "b") + " = 2}\n", 0, 0},
        {"a syntax error before the place comes first", "x = = 1\n[" + dotted(150000) + "]\n", 1,
         5},
        {"a string in the way hides nothing",
         "s = '" + repeated(100, "[") + "'\n" + dotted(65) + " = 1\n", 2, 128},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const TomlDocument document = parse_guarded_toml(c.text);
        if (c.line == 0) {
            // The operands after the check are evaluated when it fails, so the fault is not read
            // while it is empty.
            EXPECT_FALSE(document.fault) << document.fault->line << ":" << document.fault->column
                                         << ": " << document.fault->message;
            continue;
        }
        ASSERT_TRUE(document.fault);
        EXPECT_EQ(document.fault->line, c.line);
        EXPECT_EQ(document.fault->column, c.column);
        // The case with the syntax error is the one expected at 1:5. Its wording belongs to the
        // parser, so just its place is compared.
        if (c.line == 1 && c.column == 5)
            continue;  // the parser's own fault
        EXPECT_EQ(document.fault->message, "nested more than 64 deep");
    }
}

TEST(TomlGuard, ADocumentWithinTheLimitsIsParsedWhole) {
    // The 63 header parts, k and two arrays would make 66 levels if counted together, so parsing
    // this whole shows that the depth of a header is not added to the keys below it.
    const TomlDocument document =
        parse_guarded_toml("[" + dotted(63) + "]\nk = [[1, 2], {x = 'é'}]\n# ☺\n");
    ASSERT_FALSE(document.fault) << document.fault->message;
    const toml::node_view<const toml::node> k = document.table.at_path(dotted(63) + ".k");
    ASSERT_TRUE(k.is_array());
    EXPECT_EQ(k[0][1].value<int64_t>(), 2);
    EXPECT_EQ(k[1]["x"].value<std::string>(), "é");
}

TEST(TomlGuard, ACharacterTheParserCannotBeGivenIsNamedAtItsPlace) {
    const TomlDocument document = parse_guarded_toml("a = 1\nb = 2 é\n");
    ASSERT_TRUE(document.fault);
    EXPECT_EQ(document.fault->line, 2u);
    EXPECT_EQ(document.fault->column, 7u);
    EXPECT_EQ(document.fault->message, "unexpected character U+00E9 outside a string");
}

// Whether the guard's parse of a text that needs no character replaced
// answers as the parser does for the text as it is: the same fault at the
// same place, or the same document.
testing::AssertionResult answers_as_the_parser(const std::string& text) {
    toml::parse_result raw = toml::parse(text);
    const TomlDocument guarded = parse_guarded_toml(text);
    if (!raw) {
        const toml::source_position at = raw.error().source().begin;
        const std::string said(raw.error().description());
        if (!guarded.fault)
            return testing::AssertionFailure() << "parsed; the parser says " << said;
        if (guarded.fault->line != at.line || guarded.fault->column != at.column ||
            guarded.fault->message != said)
            return testing::AssertionFailure()
                   << guarded.fault->line << ":" << guarded.fault->column << ": "
                   << guarded.fault->message << "; the parser says " << at.line << ":" << at.column
                   << ": " << said;
        return testing::AssertionSuccess();
    }
    if (guarded.fault)
        return testing::AssertionFailure() << "refused: " << guarded.fault->message;
    if (guarded.table != raw.table())
        return testing::AssertionFailure() << "another document";
    return testing::AssertionSuccess();
}

// A first line of a comment longer than the rest of the text, so the guard
// gives the parser a copy without the comments' texts.
std::string mostly_comment(const std::string& text) {
    return "# " + std::string(2 * text.size() + 16, 'x') + "\n" + text;
}

TEST(TomlGuard, CommentsLeftOutOfTheParsersCopyChangeNoPlaceAndNoDocument) {
    // Faults at the end of a line or of the text after a comment left out,
    // whose columns count the comment's characters, and comments that stay;
    // a text with a byte that is no UTF-8 keeps all its comments.
    const struct {
        std::string text;
        bool left_out;
    } cases[] = {
        {"x = [ # open to the end", true},
        {"x = [ # caf\xc3\xa9 \xe2\x98\xba\n", true},
        {"s = \"\"\"\nno end # in the string\n", true},
        {"[t]\nx = { a = 1 # no comment here\n}\n", true},
        {"x = 1 # ends with a lone CR\r", true},
        {"x = 1 # a control character \x01 stays\n", true},
        {"x = 1 # a DEL \x7f stays\n", true},
        {"x = [1, # c\r\n 2 # d\r\n", true},
        {"x = 1 # not UTF-8 \xff\n", false},
        {"= 1 # a fault in the block of a byte that is no UTF-8 \xff\n", false},
        {"x = 1 # overlong \xc0\xaf\n", false},
        {"x = 1 # surrogate \xed\xa0\x80\n", false},
        {"x = 1 # cut short \xe2\x98", false},
    };
    for (const auto& c : cases) {
        const std::string whole = mostly_comment(c.text);
        SCOPED_TRACE(whole);
        EXPECT_EQ(guard_toml_text(whole).left_out.empty(), !c.left_out);
        EXPECT_TRUE(answers_as_the_parser(whole));
    }

    // Texts made at random of lines that hold every kind of string, tables,
    // arrays and faults, each with or without a comment of its own.
    const char* lines[] = {"a = 1",
                           "b = 'x # y'",
                           "c = \"x # \\\" y\"",
                           "[t]",
                           "[[p]]",
                           "d = [",
                           "1,",
                           "]",
                           "e = {x = 1}",
                           "f = \"\"\"",
                           "'''",
                           "g # h",
                           "= 1",
                           "k = 1979-05-27 07:32:00",
                           "m = '''x # '''",
                           "n = \"a\\",
                           "[bad",
                           "",
                           "x.y = 2",
                           "'q#' = 3",
                           "z = [1, 2]"};
    const char* comments[] = {"",          " plain",       " caf\xc3\xa9 \xe2\x98\xba",
                              "\t tab",    " ctl \x01 x",  " del \x7f",
                              " bad \xff", " c1 \xc2\x85", " # again"};
    const char* line_ends[] = {"\n", "\n", "\n", "\r\n", ""};
    std::mt19937 random(20260104);
    auto pick = [&](const auto& table) { return table[random() % std::size(table)]; };
    int compared = 0;
    for (int round = 0; round < 3000; ++round) {
        std::string text;
        const int count = 1 + static_cast<int>(random() % 12);
        for (int i = 0; i < count; ++i) {
            text += pick(lines);
            if (random() % 2)
                text += std::string(" #") + pick(comments);
            text += pick(line_ends);
        }
        const std::string whole = mostly_comment(text);
        const TomlGuardedText guarded = guard_toml_text(whole);
        // What the guard replaces, the parser alone cannot be given.
        if (!guarded.replaced.empty())
            continue;
        compared += !guarded.left_out.empty();
        ASSERT_TRUE(answers_as_the_parser(whole)) << whole;
    }
    EXPECT_GT(compared, 2000) << "texts given to the parser without their comments' texts";
}

}  // namespace
