// The TOML parser behind its guard: nesting counted over key parts, table
// headers, inline arrays and tables, refused past the limit at its place
// however long the text, an earlier syntax error still first, and a
// document within the limit parsed whole.
#include "common/toml_guard.h"

#include <gtest/gtest.h>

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

}  // namespace
