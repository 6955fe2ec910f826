// Code page 437, the PC's character set: its glyphs in Unicode, the reverse
// lookup for typed characters, and the stand-ins for terminals whose locale
// is not UTF-8 (the line-drawing set for box and block characters, ASCII for
// the rest).
#pragma once

#include <cstdint>
#include <optional>

namespace cp437 {

// The Unicode character of a code page byte; the 32 control bytes give their
// PC glyphs (0x01 is U+263A). The 256 values are all different; 0x00 gives
// U+0000, which the screen shows as a blank (see screen_glyph).
char32_t to_unicode(uint8_t byte);

// What the screen shows for a byte: to_unicode, with 0x00 shown as U+0020.
char32_t screen_glyph(uint8_t byte);

// The code page byte of a Unicode character, or nothing when the code page
// does not hold it. ASCII maps to itself.
std::optional<uint8_t> from_unicode(char32_t code_point);

// The terminal line-drawing character (the VT100 alternate character set
// letter that ncurses' NCURSES_ACS takes, e.g. 'l' for the top left corner)
// standing in for a box-drawing or block byte; 0 for other bytes.
char line_drawing_key(uint8_t byte);

// A printable ASCII character that looks most like the byte's glyph.
char ascii_stand_in(uint8_t byte);

}  // namespace cp437
