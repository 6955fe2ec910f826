// The code page 437 tables: glyphs, the reverse lookup and the stand-ins.
#include "platform/base/cp437.h"

#include <gtest/gtest.h>

#include <set>

namespace {

// Checks the mapping from bytes to Unicode on known pairs, then over all 256 bytes together with
// its reverse, and last the two fallbacks for terminals that cannot show the glyphs. The sweeps
// catch a wrong entry that the chosen pairs miss, while the pairs catch a table that is consistent
// but shifted.
TEST(Cp437, GlyphsOfKnownBytes) {
    const struct {
        uint8_t byte;
        char32_t glyph;
    } cases[] = {
        {0x01, 0x263A}, {0x03, 0x2665}, {0x10, 0x25BA}, {0x1B, 0x2190}, {0x41, 0x0041},
        {0x7F, 0x2302}, {0x80, 0x00C7}, {0x9E, 0x20A7}, {0xB0, 0x2591}, {0xB3, 0x2502},
        {0xBA, 0x2551}, {0xC4, 0x2500}, {0xC9, 0x2554}, {0xCD, 0x2550}, {0xDA, 0x250C},
        {0xDB, 0x2588}, {0xDF, 0x2580}, {0xE1, 0x00DF}, {0xE6, 0x00B5}, {0xFE, 0x25A0},
        {0xFF, 0x00A0},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(uint32_t(cp437::to_unicode(c.byte)), uint32_t(c.glyph)) << int(c.byte);
        EXPECT_EQ(uint32_t(cp437::screen_glyph(c.byte)), uint32_t(c.glyph)) << int(c.byte);
    }
    // Byte 0 has its own check, since the loop above holds both functions to the same glyph.
    EXPECT_EQ(uint32_t(cp437::screen_glyph(0x00)), uint32_t(U' '));
}

TEST(Cp437, TableIsABijectionAndTheReverseLookupInvertsIt) {
    std::set<char32_t> seen;
    for (int b = 0; b < 256; ++b) {
        const char32_t u = cp437::to_unicode(static_cast<uint8_t>(b));
        // insert() reports false for a glyph already seen; a repeat would leave the reverse lookup
        // two bytes to choose from.
        EXPECT_TRUE(seen.insert(u).second)
            << "byte " << b << " repeats U+" << std::hex << uint32_t(u);
        EXPECT_EQ(cp437::from_unicode(u), static_cast<uint8_t>(b)) << b;
    }
    // A character outside the page gives no value, not a substitute byte.
    EXPECT_EQ(cp437::from_unicode(U'\u20AC'), std::nullopt);  // euro sign
    EXPECT_EQ(cp437::from_unicode(U'\u00E9'), 0x82);
}

TEST(Cp437, StandInsForTerminalsWithoutUnicode) {
    // Every box and block character has a line-drawing glyph.
    for (int b = 0xB0; b <= 0xDF; ++b)
        EXPECT_NE(cp437::line_drawing_key(static_cast<uint8_t>(b)), 0) << b;
    EXPECT_EQ(cp437::line_drawing_key(0xC9), 'l');  // top left corner
    EXPECT_EQ(cp437::line_drawing_key(0xBC), 'j');  // bottom right corner
    EXPECT_EQ(cp437::line_drawing_key(0xCD), 'q');  // horizontal line
    EXPECT_EQ(cp437::line_drawing_key(0xB3), 'x');  // vertical line
    // The character '0' (0x30) is a real key, unlike the number 0 below, which means there is
    // none.
    EXPECT_EQ(cp437::line_drawing_key(0xDB), '0');  // full block
    EXPECT_EQ(cp437::line_drawing_key('A'), 0);
    EXPECT_EQ(cp437::line_drawing_key(0x82), 0);
    // The ASCII stand-in is printable for every byte and ASCII itself.
    for (int b = 0; b < 256; ++b) {
        const char c = cp437::ascii_stand_in(static_cast<uint8_t>(b));
        EXPECT_TRUE(c >= 0x20 && c <= 0x7E) << b;
        if (b >= 0x20 && b <= 0x7E) {
            EXPECT_EQ(c, b);
        }
    }
    // Accented letters fall back to their base letter: 0x82 is U+00E9, so 'e'.
    EXPECT_EQ(cp437::ascii_stand_in(0x82), 'e');
    EXPECT_EQ(cp437::ascii_stand_in(0x9A), 'U');
    EXPECT_EQ(cp437::ascii_stand_in(0xC4), '-');
    EXPECT_EQ(cp437::ascii_stand_in(0xFF), ' ');
}

}  // namespace
