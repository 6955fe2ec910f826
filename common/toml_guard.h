// A guard in front of the TOML parser. toml++ 3.3 tests for blanks outside
// ASCII with a table that, for many characters (é and most of Latin-1,
// Greek and Cyrillic among them), runs into a branch marked unreachable:
// undefined behaviour, wherever the parser skips blanks. It does so between
// the tokens of a line, and after a backslash in a multi-line basic string.
//
// Outside strings and comments no character beyond ASCII is valid TOML, so
// the guard replaces every one of them there with U+0001, which the parser
// refuses at that very place. In a multi-line basic string it replaces only
// the characters the blank test would misread, where the parser tests them
// after a backslash. A replacement is one character for one, so every line
// and column stays as it was, and the import can name the original
// character when the parser stops on its replacement.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

// A character the guard replaced: its place (line and column from 1, as the
// parser counts them) and what the import says when the parser stops there.
struct TomlGuardedCharacter {
    uint32_t line;
    uint32_t column;
    std::string message;
};

// The text for the parser, and the characters replaced in it.
struct TomlGuardedText {
    std::string text;
    std::vector<TomlGuardedCharacter> replaced;
};

// The text with every character the parser cannot be given safely replaced.
// Scanning stops at the first byte that is no valid UTF-8, where the parser
// stops too; the rest is passed on as it is.
TomlGuardedText guard_toml_text(std::string_view text);
