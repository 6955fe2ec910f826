// The guard in front of the TOML parser: a scan of the text in place that
// knows just enough TOML (comments, the four kinds of string, keys and
// values, bare values, arrays and inline tables) to tell where the parser
// will test a character for a blank and how deep it will nest, and the parse
// behind it.
#include "common/toml_guard.h"

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <utility>

#include "common/utf8_decode.h"
#include "platform/base/utf8.h"

namespace {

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

// The byte order mark the parser skips at the start: no character.
constexpr std::string_view kByteOrderMark = "\xEF\xBB\xBF";

enum class Context { Outside, Comment, Basic, Literal, MultiBasic, MultiLiteral };

// Where the parser stands outside strings: at a key, at a value, inside a
// bare value (a number, date or boolean, which it reads up to a value
// terminator whatever the characters, quotes included), or after a value.
enum class Mode { Key, Value, BareValue, AfterValue };

// A character of the text to replace: its bytes, its code point, and
// whether it is in a string.
struct Replacement {
    size_t begin;
    size_t end;
    char32_t code;
    bool in_string;
};

// Where the text of a comment that begins at byte begin ends: at its line
// end ("\n" or "\r\n") or the end of the text.
size_t comment_end(std::string_view text, size_t begin) {
    size_t end = std::min(text.find('\n', begin), text.size());
    if (end > begin && end < text.size() && text[end - 1] == '\r')
        --end;
    return end;
}

bool is_ascii(char byte) {
    return static_cast<unsigned char>(byte) < 0x80;
}

// A character of a comment that the parser takes as it is: printable ASCII
// and the tab.
bool is_plain(char byte) {
    return (byte >= 0x20 && byte < 0x7F) || byte == '\t';
}

// The characters that end a bare value.
bool ends_bare_value(char32_t c) {
    return is_whitespace(c) || c == ']' || c == '}' || c == ',' || c == '#';
}

// The characters that neither begin nor continue the name of a key where
// the parser expects a key.
bool is_key_punctuation(char32_t c) {
    return c == ' ' || c == '\t' || c == '\r' || c == '\n' || c == '#' || c == '[' || c == ']' ||
           c == '=' || c == ',' || c == '{' || c == '}' || c == '.';
}

// Finds the characters to replace and the place where the nesting passes
// the limit, following the text as the parser does up to its first error;
// what follows an error is never parsed, so how the scan takes it does not
// matter. It walks the bytes of the text itself, one character at a time.
class Scan {
  public:
    explicit Scan(std::string_view text) : text_(text) {}

    void run() {
        next_ = text_.starts_with(kByteOrderMark) ? kByteOrderMark.size() : 0;
        while (!stopped_ && advance())
            step(code_);
    }

    const std::vector<Replacement>& replaced() const { return replaced_; }
    // Where the texts of comments the parser would take begin, in the order
    // of the text, and their bytes together.
    std::vector<uint32_t> take_plain_comments() { return std::move(plain_comments_); }
    size_t plain_comment_bytes() const { return plain_comment_bytes_; }
    // Whether the scan stopped at a byte that is no valid UTF-8.
    bool invalid_utf8() const { return invalid_utf8_; }
    // The character where the nesting passed the limit, if it did.
    const std::optional<Replacement>& too_deep() const { return too_deep_; }

  private:
    // Moves to the character after the current one; false at the end of the
    // text or at a byte that is no valid UTF-8, where the parser stops too.
    bool advance() {
        if (next_ < text_.size() && is_ascii(text_[next_])) {
            at_ = next_++;
            code_ = static_cast<unsigned char>(text_[at_]);
            return true;
        }
        size_t pos = next_;
        const std::optional<char32_t> code = next_code_point(text_, pos);
        if (!code) {
            stopped_ = true;
            invalid_utf8_ = next_ < text_.size();
            return false;
        }
        at_ = next_;
        next_ = pos;
        code_ = *code;
        return true;
    }

    // True when three of the quote start at byte i. A quote is one byte, and
    // no byte of a longer character is one.
    bool three(size_t i, char quote) const {
        return i + 2 < text_.size() && text_[i] == quote && text_[i + 1] == quote &&
               text_[i + 2] == quote;
    }

    // Moves over the ASCII characters that follow, up to the first that is
    // one of the stops or beyond ASCII: none of them changes what the scan
    // knows, so none is decoded.
    void skip_ascii_but(std::string_view stops) {
        while (next_ < text_.size() && is_ascii(text_[next_]) &&
               stops.find(text_[next_]) == std::string_view::npos)
            ++next_;
    }

    // A comment opens at the current '#'. Its text up to the line end, when
    // the parser would take all of it (valid UTF-8 without a control
    // character other than the tab), is noted; the scan goes on at the line
    // end or at the first character the parser refuses.
    void open_comment() {
        context_ = Context::Comment;
        size_t end = next_;
        while (end < text_.size()) {
            if (is_ascii(text_[end])) {
                if (!is_plain(text_[end]))
                    break;
                ++end;
            } else if (!next_code_point(text_, end)) {
                break;
            }
        }
        // Noted by where it begins, in 32 bits: a text of 4 GiB keeps them.
        const bool noted =
            end > next_ && text_.size() <= UINT32_MAX && comment_end(text_, next_) == end;
        if (noted) {
            plain_comments_.push_back(static_cast<uint32_t>(next_));
            plain_comment_bytes_ += end - next_;
        }
        next_ = end;
    }

    void replace_current(bool in_string) { replaced_.push_back({at_, next_, code_, in_string}); }

    // One level deeper at the current character: past the limit the scan
    // ends there, and the parser is given the text only up to it.
    void deeper() {
        if (++depth_ > kMaxTomlDepth) {
            too_deep_ = Replacement{at_, next_, code_, false};
            stopped_ = true;
        }
    }

    // A key begins or goes on with a part after a dot.
    void key_part() {
        ++levels_.back().key_parts;
        deeper();
    }

    // The key of the innermost table is over: its parts no longer count.
    void end_key() {
        depth_ -= levels_.back().key_parts;
        levels_.back().key_parts = 0;
    }

    // An inline array ('[') or table ('{') opens inside a value.
    void open_nest(char bracket) {
        levels_.push_back({bracket, 0});
        deeper();
    }

    // The innermost inline array or table closes, with the key parts in it.
    void close_nest() {
        depth_ -= 1 + levels_.back().key_parts;
        levels_.pop_back();
        mode_ = Mode::AfterValue;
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
                } else {
                    skip_ascii_but("\n");
                }
                return;
            case Context::Basic:
                if (c == '\\')
                    advance();  // the escaped character
                else if (c == '"' || c == '\n')
                    close_string();
                if (context_ == Context::Basic)
                    skip_ascii_but("\\\"\n");
                return;
            case Context::Literal:
                if (c == '\'' || c == '\n')
                    close_string();
                else
                    skip_ascii_but("'\n");
                return;
            case Context::MultiLiteral:
                if (three(at_, '\''))
                    close_multi_line('\'');
                else
                    skip_ascii_but("'");
                return;
            case Context::MultiBasic:
                multi_basic(c);
                if (context_ == Context::MultiBasic && !skipping_)
                    skip_ascii_but("\\\"");
                return;
        }
    }

    void outside(char32_t c) {
        if (mode_ == Mode::BareValue) {
            if (!ends_bare_value(c)) {
                if (c >= 0x80)
                    replace_current(false);
                return;
            }
            mode_ = Mode::AfterValue;
        }
        if (mode_ == Mode::Key &&
            (c == '.' || (!is_key_punctuation(c) && levels_.back().key_parts == 0))) {
            key_part();
            if (stopped_)
                return;
        }
        if (c >= 0x80) {
            replace_current(false);
            return;
        }
        switch (c) {
            case '#':
                open_comment();
                return;
            case '"':
            case '\'':
                // After a value a quote opens nothing: the parser either stops
                // there or reads on through it, as in the time of a date and
                // time written with a blank.
                if (mode_ != Mode::AfterValue)
                    open_string(static_cast<char>(c));
                return;
            case ' ':
            case '\t':
            case '\r':
                return;
            case '\n':
                // Only an array goes on over a line end.
                if (levels_.size() == 1) {
                    mode_ = Mode::Key;
                    end_key();
                }
                return;
            case '=':
                mode_ = mode_ == Mode::Key ? Mode::Value : Mode::BareValue;
                return;
            case '[':
                // At a key this opens a table header, whose names are keys.
                if (mode_ == Mode::Value)
                    open_nest('[');
                return;
            case '{':
                if (mode_ == Mode::Value) {
                    open_nest('{');
                    mode_ = Mode::Key;
                }
                return;
            case ']':
            case '}':
                if (levels_.size() > 1 && levels_.back().bracket == (c == ']' ? '[' : '{'))
                    close_nest();
                return;
            case ',':
                if (levels_.size() > 1) {
                    const bool table = levels_.back().bracket == '{';
                    mode_ = table ? Mode::Key : Mode::Value;
                    if (table)
                        end_key();
                }
                return;
            default:
                if (mode_ == Mode::Value)
                    mode_ = Mode::BareValue;
                return;
        }
    }

    // A quote at a key opens a quoted key, anywhere else a string value.
    void open_string(char quote) {
        after_string_ = mode_ == Mode::Key ? Mode::Key : Mode::AfterValue;
        const bool multi_line = three(at_, quote);
        if (multi_line)
            next_ += 2;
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
    void close_multi_line(char quote) {
        next_ = at_ + 3;
        for (int extra = 0; extra < 2 && next_ < text_.size() && text_[next_] == quote; ++extra)
            ++next_;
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
                replace_current(true);
                return;
            }
        }
        if (three(at_, '"')) {
            close_multi_line('"');
        } else if (c == '\\' && advance()) {
            if (misread_as_blank(code_))
                replace_current(true);
            else if (is_whitespace(code_))
                skipping_ = true;
        }
    }

    // A table the parser is inside: the root, or an inline array ('[') or
    // table ('{'), with the parts of the key it reads there.
    struct Level {
        char bracket;
        int key_parts;
    };

    const std::string_view text_;
    size_t at_ = 0;    // where the current character begins
    size_t next_ = 0;  // where the next one begins
    char32_t code_ = 0;
    bool stopped_ = false;
    bool invalid_utf8_ = false;
    Context context_ = Context::Outside;
    Mode mode_ = Mode::Key;
    Mode after_string_ = Mode::Key;
    // The root and the open arrays and inline tables; never more than the
    // limit, since the scan ends there.
    std::vector<Level> levels_{{'\0', 0}};
    int depth_ = 0;
    bool skipping_ = false;
    std::vector<Replacement> replaced_;
    std::optional<Replacement> too_deep_;
    std::vector<uint32_t> plain_comments_;
    size_t plain_comment_bytes_ = 0;
};

// Places of characters found by their first byte, in the order of the text,
// counted as the parser counts them: a line feed starts the next line.
class PlaceCounter {
  public:
    explicit PlaceCounter(std::string_view text)
        : text_(text), pos_(text.starts_with(kByteOrderMark) ? kByteOrderMark.size() : 0) {}

    // The place of the character that begins at byte `begin`, at or after
    // the last one asked for, in text the scan has read (valid UTF-8, so
    // each byte that is no continuation byte begins a character).
    std::pair<uint32_t, uint32_t> place_of(size_t begin) {
        while (pos_ < begin) {
            const void* line_end = std::memchr(text_.data() + pos_, '\n', begin - pos_);
            if (line_end == nullptr) {
                for (; pos_ < begin; ++pos_)
                    column_ += (static_cast<unsigned char>(text_[pos_]) & 0xC0) != 0x80;
                break;
            }
            pos_ = static_cast<size_t>(static_cast<const char*>(line_end) - text_.data()) + 1;
            ++line_;
            column_ = 1;
        }
        return {line_, column_};
    }

  private:
    std::string_view text_;
    size_t pos_;
    uint32_t line_ = 1;
    uint32_t column_ = 1;
};

// The fault of a replaced character at its place.
TomlFault fault_of(const Replacement& r, std::pair<uint32_t, uint32_t> place) {
    const std::string name = code_point_name(r.code);
    char escape[16];
    std::snprintf(escape, sizeof escape, "\\u%04X", static_cast<unsigned>(r.code));
    return {place.first, place.second,
            r.in_string ? "character " + name +
                              " after a backslash in a multi-line string: write it as " + escape
                        : "unexpected character " + name + " outside a string"};
}

// The parser's description of a syntax error on one line: control
// characters (C0, DEL and C1) written as \uXXXX.
std::string one_line(std::string_view description) {
    std::string out;
    for (char32_t c : decode_utf8(description)) {
        if (c < 0x20 || (c >= 0x7F && c <= 0x9F)) {
            char escape[8];
            std::snprintf(escape, sizeof escape, "\\u%04X", static_cast<unsigned>(c));
            out += escape;
        } else {
            append_utf8(out, c);
        }
    }
    return out;
}

// True when the first place comes before the second.
bool before(const toml::source_position& a, const TomlFault& b) {
    return a.line != b.line ? a.line < b.line : a.column < b.column;
}

// The place in the text of a place in the guard's copy, which leaves out
// texts of comments: a comment runs to its line's end, so the lines are the
// same and a column after the left-out text on its line moves on by its
// characters.
toml::source_position place_in_text(std::string_view text, const std::vector<uint32_t>& left_out,
                                    toml::source_position at) {
    PlaceCounter places(text);
    for (const uint32_t begin : left_out) {
        const auto [line, column] = places.place_of(begin);
        if (line > at.line)
            break;
        if (line == at.line) {
            if (at.column >= column) {
                const std::string_view comment =
                    text.substr(begin, comment_end(text, begin) - begin);
                at.column += static_cast<toml::source_index>(std::count_if(
                    comment.begin(), comment.end(),
                    [](char byte) { return (static_cast<unsigned char>(byte) & 0xC0) != 0x80; }));
            }
            break;
        }
    }
    return at;
}

}  // namespace

TomlGuardedText guard_toml_text(std::string_view text) {
    Scan scan(text);
    scan.run();
    TomlGuardedText guarded;
    PlaceCounter places(text);
    for (const Replacement& r : scan.replaced())
        guarded.replaced.push_back(fault_of(r, places.place_of(r.begin)));
    const std::optional<Replacement>& deep = scan.too_deep();
    if (deep) {
        const auto [line, column] = places.place_of(deep->begin);
        guarded.too_deep =
            TomlFault{line, column, "nested more than " + std::to_string(kMaxTomlDepth) + " deep"};
    }
    // The parser decodes its input in blocks and refuses a whole block that
    // holds a byte that is no UTF-8, so where such a text's fault stands
    // depends on where its blocks begin: its comments stay where they are.
    const size_t left_out_bytes = scan.invalid_utf8() ? 0 : scan.plain_comment_bytes();
    const bool comments_pay = left_out_bytes > 0 && left_out_bytes * 2 >= text.size();
    if (scan.replaced().empty() && !deep && !comments_pay)
        return guarded;

    // The copy: the runs between the edits, which come in the order of the
    // text (a replaced character is never in a comment).
    const size_t end = deep ? deep->begin : text.size();
    std::string& out = guarded.text.emplace();
    out.reserve(end - left_out_bytes + 1);
    if (left_out_bytes > 0)
        guarded.left_out = scan.take_plain_comments();
    size_t copied = 0;
    auto comment = guarded.left_out.begin();
    auto replaced = scan.replaced().begin();
    for (;;) {
        const bool comment_next = comment != guarded.left_out.end() &&
                                  (replaced == scan.replaced().end() || *comment < replaced->begin);
        if (comment_next) {
            out.append(text.substr(copied, *comment - copied));
            copied = comment_end(text, *comment++);
        } else if (replaced != scan.replaced().end()) {
            out.append(text.substr(copied, replaced->begin - copied));
            out += '\x01';
            copied = replaced++->end;
        } else {
            break;
        }
    }
    out.append(text.substr(copied, end - copied));
    if (deep)
        out += '\x01';
    return guarded;
}

TomlDocument parse_guarded_toml(std::string_view text) {
    const TomlGuardedText guarded = guard_toml_text(text);
    toml::parse_result parsed = toml::parse(guarded.text ? std::string_view(*guarded.text) : text);
    TomlDocument document;
    if (!parsed) {
        // The parser stops at its first error: one the text had before the
        // guard's cut, else the cut itself.
        const toml::source_position at =
            place_in_text(text, guarded.left_out, parsed.error().source().begin);
        if (guarded.too_deep && !before(at, *guarded.too_deep)) {
            document.fault = guarded.too_deep;
            return document;
        }
        document.fault = TomlFault{at.line, at.column, one_line(parsed.error().description())};
        // Stopped on a replaced character: the fault names the one it replaced.
        for (const TomlFault& c : guarded.replaced) {
            if (c.line == at.line && c.column == at.column)
                document.fault->message = c.message;
        }
        return document;
    }
    if (!guarded.replaced.empty()) {
        // The parser took a replacement for part of a value; the text is not
        // what was parsed, so it is refused at that character.
        document.fault = guarded.replaced.front();
        return document;
    }
    if (guarded.too_deep) {
        document.fault = guarded.too_deep;
        return document;
    }
    document.table = std::move(parsed).table();
    return document;
}
