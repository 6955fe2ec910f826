// The guard in front of the TOML parser: a scan of the text that knows just
// enough TOML (comments, the four kinds of string, keys and values, bare
// values, arrays and inline tables) to tell where the parser will test a
// character for a blank.
#include "common/toml_guard.h"

#include <cstdio>
#include <span>

#include "common/utf8_decode.h"

namespace {

// One character of the text: its code point and where its bytes begin.
struct Character {
    char32_t code;
    size_t begin;
};

// The blanks beyond ASCII that the parser's test knows, spelled out in it.
bool is_wide_blank(char32_t c) {
    return c == 0xA0 || c == 0x1680 || c == 0x180E || (c >= 0x2000 && c <= 0x200B) || c == 0x202F ||
           c == 0x205F || c == 0x2060 || c == 0x3000 || c == 0xFEFF;
}

// The characters the parser's blank test misreads: the three blocks of its
// table that hold a blank, less the blanks it spells out.
bool misread_as_blank(char32_t c) {
    return !is_wide_blank(c) && ((c >= 0xA0 && c <= 0x499) || (c >= 0x2C8E && c <= 0x3087) ||
                                 (c >= 0xFC06 && c <= 0xFEFF));
}

// Whitespace as the parser takes it after a backslash in a multi-line string.
bool is_whitespace(char32_t c) {
    return c == ' ' || c == '\t' || (c >= 0x0A && c <= 0x0D) || c == 0x85 || c == 0x2028 ||
           c == 0x2029 || is_wide_blank(c);
}

// The characters of the text up to its first byte that is no valid UTF-8,
// and one more entry where the last of them ends. A byte order mark at the
// start is no character, as the parser skips it.
std::vector<Character> read_characters(std::string_view text) {
    std::vector<Character> characters;
    size_t pos = text.starts_with("\xEF\xBB\xBF") ? 3 : 0;
    for (;;) {
        const size_t begin = pos;
        const std::optional<char32_t> code = next_code_point(text, pos);
        characters.push_back({code.value_or(0), begin});
        if (!code)
            return characters;
    }
}

enum class Context { Outside, Comment, Basic, Literal, MultiBasic, MultiLiteral };

// Where the parser stands outside strings: at a key, at a value, inside a
// bare value (a number, date or boolean, which it reads up to a value
// terminator whatever the characters, quotes included), or after a value.
enum class Mode { Key, Value, BareValue, AfterValue };

// A character to replace: its index, and whether it is in a string.
struct Replacement {
    size_t index;
    bool in_string;
};

// The characters that end a bare value.
bool ends_bare_value(char32_t c) {
    return is_whitespace(c) || c == ']' || c == '}' || c == ',' || c == '#';
}

// Finds the characters to replace, following the text as the parser does up
// to its first error; what follows an error is never parsed, so how the scan
// takes it does not matter.
class Scan {
  public:
    // The characters, the entry after the last one left out.
    explicit Scan(const std::vector<Character>& characters)
        : chars_(characters.data(), characters.size() - 1) {}

    std::vector<Replacement> run() {
        for (i_ = 0; i_ < chars_.size(); ++i_)
            step(chars_[i_].code);
        return replaced_;
    }

  private:
    // True when three of the quote start at character i.
    bool three(size_t i, char32_t quote) const {
        return i + 2 < chars_.size() && chars_[i].code == quote && chars_[i + 1].code == quote &&
               chars_[i + 2].code == quote;
    }

    void step(char32_t c) {
        switch (context_) {
            case Context::Outside:
                outside(c);
                return;
            case Context::Comment:
                if (c == '\n') {
                    context_ = Context::Outside;
                    outside(c);
                }
                return;
            case Context::Basic:
                if (c == '\\')
                    ++i_;  // the escaped character
                else if (c == '"' || c == '\n')
                    close_string();
                return;
            case Context::Literal:
                if (c == '\'' || c == '\n')
                    close_string();
                return;
            case Context::MultiLiteral:
                if (three(i_, '\''))
                    close_multi_line('\'');
                return;
            case Context::MultiBasic:
                multi_basic(c);
                return;
        }
    }

    void outside(char32_t c) {
        if (mode_ == Mode::BareValue) {
            if (!ends_bare_value(c)) {
                if (c >= 0x80)
                    replaced_.push_back({i_, false});
                return;
            }
            mode_ = Mode::AfterValue;
        }
        if (c >= 0x80) {
            replaced_.push_back({i_, false});
            return;
        }
        switch (c) {
            case '#':
                context_ = Context::Comment;
                return;
            case '"':
            case '\'':
                // After a value a quote opens nothing: the parser either stops
                // there or reads on through it, as in the time of a date and
                // time written with a blank.
                if (mode_ != Mode::AfterValue)
                    open_string(c);
                return;
            case ' ':
            case '\t':
            case '\r':
                return;
            case '\n':
                // Only an array goes on over a line end.
                if (nest_.empty())
                    mode_ = Mode::Key;
                return;
            case '=':
                mode_ = mode_ == Mode::Key ? Mode::Value : Mode::BareValue;
                return;
            case '[':
                // At a key this opens a table header, whose names are keys.
                if (mode_ == Mode::Value)
                    nest_.push_back('[');
                return;
            case '{':
                if (mode_ == Mode::Value) {
                    nest_.push_back('{');
                    mode_ = Mode::Key;
                }
                return;
            case ']':
            case '}':
                if (!nest_.empty() && nest_.back() == (c == ']' ? '[' : '{')) {
                    nest_.pop_back();
                    mode_ = Mode::AfterValue;
                }
                return;
            case ',':
                if (!nest_.empty())
                    mode_ = nest_.back() == '[' ? Mode::Value : Mode::Key;
                return;
            default:
                if (mode_ == Mode::Value)
                    mode_ = Mode::BareValue;
                return;
        }
    }

    // A quote at a key opens a quoted key, anywhere else a string value.
    void open_string(char32_t quote) {
        after_string_ = mode_ == Mode::Key ? Mode::Key : Mode::AfterValue;
        const bool multi_line = three(i_, quote);
        if (multi_line)
            i_ += 2;
        if (quote == '"')
            context_ = multi_line ? Context::MultiBasic : Context::Basic;
        else
            context_ = multi_line ? Context::MultiLiteral : Context::Literal;
    }

    void close_string() {
        context_ = Context::Outside;
        mode_ = after_string_;
    }

    // Steps over a closing triple quote and the one or two quotes before it
    // that still belong to the string.
    void close_multi_line(char32_t quote) {
        i_ += 2;
        for (int extra = 0; extra < 2 && i_ + 1 < chars_.size() && chars_[i_ + 1].code == quote;
             ++extra)
            ++i_;
        close_string();
    }

    // A multi-line basic string: after a backslash the parser tests the
    // next character for whitespace; after a backslash that ends a line it
    // skips blanks and line ends, testing each character until the first
    // that is neither.
    void multi_basic(char32_t c) {
        if (skipping_) {
            if (is_whitespace(c))
                return;
            skipping_ = false;
            if (misread_as_blank(c)) {
                replaced_.push_back({i_, true});
                return;
            }
        }
        if (three(i_, '"')) {
            close_multi_line('"');
        } else if (c == '\\' && i_ + 1 < chars_.size()) {
            const char32_t next = chars_[++i_].code;
            if (misread_as_blank(next))
                replaced_.push_back({i_, true});
            else if (is_whitespace(next))
                skipping_ = true;
        }
    }

    const std::span<const Character> chars_;
    size_t i_ = 0;
    Context context_ = Context::Outside;
    Mode mode_ = Mode::Key;
    Mode after_string_ = Mode::Key;
    std::vector<char> nest_;  // the open arrays ('[') and inline tables ('{')
    bool skipping_ = false;
    std::vector<Replacement> replaced_;
};

}  // namespace

TomlGuardedText guard_toml_text(std::string_view text) {
    const std::vector<Character> characters = read_characters(text);
    const std::vector<Replacement> replacements = Scan(characters).run();
    TomlGuardedText guarded;
    size_t copied = 0;
    // Places counted as the parser counts them: a line feed starts the next line.
    uint32_t line = 1;
    uint32_t column = 1;
    size_t next = 0;
    for (size_t i = 0; i + 1 < characters.size() && next < replacements.size(); ++i) {
        const Character& c = characters[i];
        if (i == replacements[next].index) {
            guarded.text.append(text.substr(copied, c.begin - copied));
            guarded.text += '\x01';
            copied = characters[i + 1].begin;
            const std::string name = code_point_name(c.code);
            char escape[16];
            std::snprintf(escape, sizeof escape, "\\u%04X", static_cast<unsigned>(c.code));
            guarded.replaced.push_back(
                {line, column,
                 replacements[next].in_string
                     ? "character " + name +
                           " after a backslash in a multi-line string: write it as " + escape
                     : "unexpected character " + name + " outside a string"});
            ++next;
        }
        if (c.code == '\n') {
            ++line;
            column = 1;
        } else {
            ++column;
        }
    }
    guarded.text.append(text.substr(copied));
    return guarded;
}
