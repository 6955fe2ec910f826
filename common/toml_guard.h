// The TOML parser behind its guard: what every TOML reader of the programs
// calls, in one line, instead of the parser itself. The guard keeps two kinds
// of text from the parser.
//
// Deep nesting: the parser recurses once for each part of a dotted key or a
// table header and for each open inline array or table. A text nested more
// than kMaxTomlDepth deep at any point is refused at that place, so no text
// can run the parser's recursion into the end of the stack.
//
// Characters the parser cannot be given: toml++ 3.3 tests for blanks outside
// ASCII with a table that, for many characters (é and most of Latin-1, Greek
// and Cyrillic among them), runs into a branch marked unreachable: undefined
// behaviour, wherever the parser skips blanks. It does so between the tokens
// of a line, and after a backslash in a multi-line basic string. Outside
// strings and comments no character beyond ASCII is valid TOML, so the guard
// replaces every one of them there with U+0001, which the parser refuses at
// that very place; in a multi-line basic string it replaces only the
// characters the blank test would misread, where the parser tests them after
// a backslash. A replacement is one character for one, so every line and
// column stays as it was, and the fault names the original character.
//
// Comments: the parser reads a comment one character at a time, as it reads
// everything. The guard, which skips runs of ASCII without decoding them,
// leaves the text of a comment that the parser would take (valid UTF-8
// without a control character other than the tab) out of a copy it gives
// the parser; the '#' and the line end stay. A place the parser names after
// it on its line is moved on by as many columns, so every fault keeps its
// place in the text.
//
// The guard reads the text in place: what it keeps is one entry per
// character it replaced or comment it can leave out, and a copy of the text
// only when it replaced a character, or when the comments it leaves out
// make up half the text or more (the copy is then at most half as long).
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

// toml++ from its headers alone (no shared library joins the programs) and
// without exceptions: parse errors come back as a result. Numbers are read
// with std::from_chars, which the C++ library has for floating point too, in
// place of toml++'s fallback of a string stream: that would bring in the C++
// streams and their locales. Every file that uses toml++ includes it through
// this header, so all agree on these.
#define TOML_HEADER_ONLY 1
#define TOML_EXCEPTIONS 0
#define TOML_FLOAT_CHARCONV 1
#include <toml++/toml.h>

// The deepest nesting a text may have: parts of a key or a table header and
// open inline arrays and tables, counted together.
inline constexpr int kMaxTomlDepth = 64;

// A place in the text (line and column from 1, columns in characters, as
// the parser counts them) and what is wrong there.
struct TomlFault {
    uint32_t line;
    uint32_t column;
    std::string message;
};

// What the guard found: the text for the parser, and the faults it put there.
struct TomlGuardedText {
    // The text with its replacements and without the comments' texts left
    // out, cut after the place where the nesting passes the limit; none when
    // the text goes to the parser as it is.
    std::optional<std::string> text;
    // Where the text of each comment the copy leaves out begins (after its
    // '#'; it runs to its line's end), in the order of the text.
    std::vector<uint32_t> left_out;
    // The characters replaced, in the order of the text.
    std::vector<TomlFault> replaced;
    // Where the nesting first passes kMaxTomlDepth: the parser is given the
    // text up to that character, which is replaced too, so it stops there.
    std::optional<TomlFault> too_deep;
};

// The text with every character the parser cannot be given safely replaced,
// and cut where it nests too deep. Scanning stops at the first byte that is
// no valid UTF-8, where the parser stops too; the rest is passed on as it is.
TomlGuardedText guard_toml_text(std::string_view text);

// A TOML document read behind the guard: its root table, or the first fault
// of the text (a syntax error, a character the guard replaced, or nesting
// past the limit) with its place.
struct TomlDocument {
    toml::table table;
    std::optional<TomlFault> fault;
};

// Parses the text behind the guard.
TomlDocument parse_guarded_toml(std::string_view text);
