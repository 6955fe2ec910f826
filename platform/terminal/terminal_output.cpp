// The terminal output: renditions, cursor motion and cell changes as
// terminfo strings, with what the terminal shows kept alongside.
#include "platform/terminal/terminal_output.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <optional>

#include "platform/base/cp437.h"
#include "platform/base/utf8.h"
#include "platform/terminal/size_notice.h"

namespace {

// The glyph of a cell whose content on the terminal is not known.
constexpr char32_t kUnknownGlyph = 0xFFFFFFFF;

// The rough cost of the cursor move that follows an erase, weighed against
// writing the blanks, which moves the cursor along for free.
constexpr std::size_t kMoveCost = 3;

// A string repeated n times.
std::string repeated(const std::string& s, int n) {
    std::string out;
    for (int i = 0; i < n; ++i)
        out += s;
    return out;
}

// Keeps the shorter of best and a candidate; an empty candidate is not possible.
void keep_shorter(std::optional<std::string>& best, std::string candidate) {
    if (!candidate.empty() && (!best || candidate.size() < best->size()))
        best = std::move(candidate);
}

}  // namespace

TerminalOutput::TerminalOutput(const TerminalCaps& caps, bool utf8, const char32_t (&glyphs)[256])
    : caps_(caps),
      cr_(without_padding(caps.cr)),
      cub1_(without_padding(caps.cub1)),
      cuf1_(without_padding(caps.cuf1)),
      cuu1_(without_padding(caps.cuu1)),
      el_(without_padding(caps.el)),
      cup_(caps.cup, kScreenRows, kScreenCols),
      hpa_(caps.hpa, kScreenCols),
      vpa_(caps.vpa, kScreenRows),
      cub_(caps.cub, kScreenCols + 1),
      cuf_(caps.cuf, kScreenCols + 1),
      cuu_(caps.cuu, kScreenRows + 1),
      cud_(caps.cud, kScreenRows + 1),
      ech_(caps.ech, kScreenCols + 1),
      ss_(caps.ss, 4),
      pens_(caps),
      utf8_(utf8) {
    std::copy(std::begin(glyphs), std::end(glyphs), glyphs_);
    if (caps.acsc && !without_padding(caps.smacs).empty()) {
        for (const char* p = caps.acsc; p[0] && p[1]; p += 2) {
            const auto letter = static_cast<unsigned char>(p[0]);
            if (letter < sizeof acs_)
                acs_[letter] = p[1];
        }
    }
    for (Look& look : shown_)
        look.glyph = kUnknownGlyph;
    for (int row = 0; row < kScreenRows; ++row)
        terminal_row_[row] = row;
}

void TerminalOutput::set_size(int rows, int cols) {
    rows_ = rows;
    cols_ = cols;
    pos_known_ = false;
    full_ = true;
}

void TerminalOutput::set_place(const ScreenPlace& place) {
    if (place == place_)
        return;
    place_ = place;
    left_out_ = place.left_out_row.value_or(-1);
    for (int row = 0; row < kScreenRows; ++row)
        terminal_row_[row] = place.top + row - (left_out_ >= 0 && row >= left_out_ && row > 0);
    pos_known_ = false;
    full_ = true;
}

Look TerminalOutput::look_of(Cell cell, bool mono) const {
    const uint8_t a = cell.attr;
    Look look;
    Rendition& pen = look.pen;
    bool blank = false;
    if (mono || !pens_.colour()) {
        // As a monochrome adapter shows the attribute, in the terminal's own colours.
        if ((a & 0x77) == 0) {
            blank = true;  // black on black: nothing visible
        } else {
            if ((a & 0x77) == 0x70)
                pen.attrs |= Rendition::kReverse;
            else if ((a & 0x07) == 1)
                pen.attrs |= Rendition::kUnderline;
            if (a & 0x08)
                pen.attrs |= Rendition::kBold;
            if (a & 0x80)
                pen.attrs |= Rendition::kBlink;
        }
    } else {
        int fg = a & 0x0F;
        const int bg = (a >> 4) & 0x07;
        if (a & 0x80)
            pen.attrs |= Rendition::kBlink;
        if (fg == bg) {
            blank = true;  // the glyph would not show
            fg = bg == 7 ? 0 : 7;
        } else if (!pens_.sixteen() && (fg & 8)) {
            pen.attrs |= Rendition::kBold;  // eight colours: bright is bold
            fg &= 7;
        }
        pen.fg = static_cast<int8_t>(fg);
        pen.bg = static_cast<int8_t>(bg);
    }
    if (blank)
        return look;
    if (utf8_) {
        look.glyph = glyphs_[cell.ch];
    } else if (const char key = cp437::line_drawing_key(cell.ch); key && acs_[int(key)]) {
        look.glyph = static_cast<unsigned char>(acs_[int(key)]);
        pen.attrs |= Rendition::kAltCharset;
    } else {
        look.glyph = static_cast<unsigned char>(cp437::ascii_stand_in(cell.ch));
    }
    return look;
}

// True when the look is an empty cell: a space outside the line-drawing set.
bool TerminalOutput::is_blank(const Look& look) const {
    return look.glyph == U' ' && !(look.pen.attrs & Rendition::kAltCharset);
}

// True when the two looks cannot be told apart on the screen: the same, or
// blanks that differ only in what a blank does not show (its foreground,
// bold and blink, unless reverse or underline make the foreground visible).
bool TerminalOutput::looks_same(const Look& a, const Look& b) const {
    if (a == b)
        return true;
    if (!is_blank(a) || !is_blank(b))
        return false;
    if ((a.pen.attrs | b.pen.attrs) & Rendition::kShownOnBlanks)
        return a.pen == b.pen;
    return a.pen.bg == b.pen.bg;
}

// True when writing the shown glyph again in the current rendition leaves
// the cell looking as it does, so it may stand in for a cursor move.
bool TerminalOutput::rewrites_as_shown(const Look& shown) const {
    return pen_known_ && shown.glyph != kUnknownGlyph && looks_same(shown, {shown.glyph, pen_});
}

// Appends the bytes of a glyph: UTF-8, or one byte outside UTF-8 and in the
// line-drawing set.
void TerminalOutput::put_glyph(const Look& look) {
    if (!utf8_ || (look.pen.attrs & Rendition::kAltCharset))
        out_ += static_cast<char>(look.glyph);
    else
        append_utf8(out_, look.glyph);
}

// Puts the terminal in the rendition `to`.
void TerminalOutput::set_pen(const Rendition& to) {
    if (pen_known_ && pen_ == to)
        return;
    out_ += pens_.change(known_pen(), to);
    pen_ = to;
    pen_known_ = true;
}

// The rendition of the cell that the blank at (row, col) leads to: the
// first cell after it in the row that is no blank, when it and every blank
// before it are to be written; none when the row ends or a cell that stays
// comes first.
std::optional<Rendition> TerminalOutput::next_pen(int row, int col) const {
    for (int c = col + 1; c < kScreenCols; ++c) {
        const int i = row * kScreenCols + c;
        if (looks_same(shown_[i], want_[i]))
            return std::nullopt;
        if (!is_blank(want_[i]))
            return want_[i].pen;
    }
    return std::nullopt;
}

// The shortest move along `row` from column `from` to `to`: a step, a count,
// a column address, or the cells in between written again when they would
// look as they do. Empty when no move is needed; nullopt when none exists.
std::optional<std::string> TerminalOutput::horizontal(int row, int from, int to) const {
    if (from == to)
        return std::string();
    std::optional<std::string> best;
    keep_shorter(best, hpa_(place_.left + to));
    const int n = std::abs(to - from);
    if (to < from) {
        if (!cub1_.empty() && n <= 8)
            keep_shorter(best, repeated(cub1_, n));
        keep_shorter(best, cub_(n));
        return best;
    }
    if (!cuf1_.empty() && n <= 4)
        keep_shorter(best, repeated(cuf1_, n));
    keep_shorter(best, cuf_(n));
    std::string cells;
    for (int c = from; c < to; ++c) {
        const Look& shown = shown_[row * kScreenCols + c];
        if (!rewrites_as_shown(shown) || (best && cells.size() >= best->size()))
            return best;
        if (!utf8_ || (shown.pen.attrs & Rendition::kAltCharset))
            cells += static_cast<char>(shown.glyph);
        else
            append_utf8(cells, shown.glyph);
    }
    keep_shorter(best, cells);
    return best;
}

// The shortest move in the same column from display row `from` to `to`
// (the same terminal row when one of them is left out); nullopt when none
// exists. The line feed is not used: the tty may turn it into a
// new line.
std::optional<std::string> TerminalOutput::vertical(int from, int to) const {
    from = terminal_row_[from];
    to = terminal_row_[to];
    if (from == to)
        return std::string();
    std::optional<std::string> best;
    keep_shorter(best, vpa_(to));
    const int n = std::abs(to - from);
    if (to < from) {
        if (!cuu1_.empty() && n <= 4)
            keep_shorter(best, repeated(cuu1_, n));
        keep_shorter(best, cuu_(n));
    } else {
        keep_shorter(best, cud_(n));
    }
    return best;
}

// Moves the cursor to (row, col) the cheapest way: the absolute address, or
// from where it is (known, not waiting to wrap) along the row, down or up
// and along, or back to the line's start first.
void TerminalOutput::move_to(int row, int col) {
    if (pos_known_ && row == row_ && col == col_)
        return;
    // Without msgr, attributes must be off while the cursor moves.
    constexpr uint8_t kUnsafe = Rendition::kBold | Rendition::kBlink | Rendition::kShownOnBlanks;
    if (!caps_.msgr && pen_known_ && (pen_.attrs & kUnsafe))
        set_pen(Rendition{});
    std::optional<std::string> best;
    keep_shorter(best, cup_(terminal_row_[row], place_.left + col));
    if (pos_known_) {
        const std::optional<std::string> down = vertical(row_, row);
        if (down) {
            if (const auto along = horizontal(row, col_, col))
                keep_shorter(best, *down + *along);
            // The line's start is the terminal's, left of a display set in.
            if (!cr_.empty() && col_ != 0 && place_.left == 0)
                if (const auto along = horizontal(row, 0, col))
                    keep_shorter(best, cr_ + *down + *along);
        }
    }
    if (!best) {
        pos_known_ = false;  // no way to move: the next cell lands wherever it lands
        return;
    }
    out_ += *best;
    row_ = row;
    col_ = col;
    pos_known_ = true;
}

// Starts a full repaint: the screen cleared in the rendition most of its
// blanks have (with bce, and with the display not set in; else the
// terminal's own colours, which the cells around a display set in keep), so
// only the other cells need writing.
void TerminalOutput::repaint_start(bool mono) {
    Rendition base{};
    if (caps_.bce && !mono && !place_.set_in) {
        // Colours are -1 to 15 (foreground) and -1 to 7 (background).
        int count[17 * 9] = {};
        int most = -1;
        for (const Look& look : want_) {
            if (!is_blank(look))
                continue;
            const int key = (look.pen.fg + 1) * 9 + look.pen.bg + 1;
            ++count[key];
            if (most < 0 || count[key] > count[most])
                most = key;
        }
        if (most >= 0) {
            base.fg = static_cast<int8_t>(most / 9 - 1);
            base.bg = static_cast<int8_t>(most % 9 - 1);
        }
    }
    out_ += without_padding(caps_.enacs);
    set_pen(base);
    Look erased{U' ', caps_.bce ? base : Rendition{}};
    if (caps_.clear) {
        out_ += without_padding(caps_.clear);
        // The clear leaves the cursor at the terminal's top left, which is
        // the display's only when it stands there.
        pos_known_ = terminal_row_[0] == 0 && place_.left == 0;
        row_ = col_ = 0;
    } else {
        erased.glyph = kUnknownGlyph;
    }
    for (Look& look : shown_)
        look = erased;
    full_ = false;
}

// Erases the run of blanks from (row, col), when that is shorter than
// writing them: to the end of the line, or a count of cells. Returns the
// number of cells it took care of, 0 when it did nothing.
int TerminalOutput::erase_run(int row, int col) {
    const Look& want = want_[row * kScreenCols + col];
    if ((el_.empty() && !ech_.exists()) || (want.pen.attrs & Rendition::kShownOnBlanks))
        return 0;
    const Rendition pen = pens_.blank_pen(known_pen(), want.pen, std::nullopt);
    if (!caps_.bce && pen.bg >= 0)
        return 0;  // erasing gives the terminal's own background
    int end = col;
    int last = col;
    for (; end < kScreenCols; ++end) {
        const int i = row * kScreenCols + end;
        if (!looks_same(want_[i], want))
            break;
        if (!looks_same(shown_[i], want_[i]))
            last = end;
    }
    const auto n = static_cast<std::size_t>(last - col + 1);
    std::string erase;
    int done = 0;
    if (end == kScreenCols && cols_ == kScreenCols && !el_.empty() && el_.size() <= n) {
        erase = el_;
        done = kScreenCols - col;
    } else if (const std::string ech = ech_(static_cast<int>(n));
               !ech.empty() && ech.size() + kMoveCost < n) {
        erase = ech;
        done = static_cast<int>(n);
    } else {
        return 0;
    }
    move_to(row, col);
    set_pen(pen);
    out_ += erase;
    const Look erased{U' ', caps_.bce ? Rendition{pen_.fg, pen_.bg, 0} : Rendition{}};
    for (int c = col; c < col + done; ++c)
        shown_[row * kScreenCols + c] = erased;
    return done;
}

// Writes one cell as it is to look, and notes where the cursor went.
void TerminalOutput::write_cell(int row, int col) {
    const int i = row * kScreenCols + col;
    const Look& want = want_[i];
    // Where the last column wraps at once, the bottom right cell would scroll
    // the screen: it goes out with auto margins off, or not at all.
    const bool corner = terminal_row_[row] == rows_ - 1 && place_.left + col == cols_ - 1 &&
                        caps_.am && !caps_.xenl;
    if (corner && (!caps_.rmam || !caps_.smam)) {
        shown_[i] = want;
        return;
    }
    move_to(row, col);
    set_pen(is_blank(want) ? pens_.blank_pen(known_pen(), want.pen, next_pen(row, col)) : want.pen);
    if (corner)
        out_ += without_padding(caps_.rmam);
    const Look look{want.glyph, pen_};
    put_glyph(look);
    shown_[i] = look;
    if (corner)
        out_ += without_padding(caps_.smam);
    // After the last column the terminal waits to wrap: no relative move is safe.
    if (place_.left + col + 1 >= cols_)
        pos_known_ = false;
    else
        col_ = col + 1;
}

void TerminalOutput::draw(const DisplayMemory& display, bool mono) {
    mono = mono || !pens_.colour();
    if (mono != mono_) {
        mono_ = mono;
        full_ = true;
        looks_known_ = false;
    }
    // Only rows whose cells changed since the last draw can look different:
    // after a draw every cell shows what it is to show. A full repaint (after
    // a resize, say) sends every row, but takes the looks of those rows whose
    // cells stayed as they were.
    bool changed[kScreenRows];
    for (int row = 0; row < kScreenRows; ++row) {
        const Cell* cells = display.cells + row * kScreenCols;
        Cell* drawn = drawn_ + row * kScreenCols;
        const bool cells_changed =
            !looks_known_ || std::memcmp(cells, drawn, sizeof(Cell) * kScreenCols) != 0;
        changed[row] = full_ || cells_changed;
        if (!cells_changed)
            continue;
        std::copy(cells, cells + kScreenCols, drawn);
        for (int col = 0; col < kScreenCols; ++col)
            want_[row * kScreenCols + col] = look_of(cells[col], mono);
    }
    looks_known_ = true;
    const bool hidden = (display.cursor_start & kCursorHiddenBit) != 0;
    if (hidden && cursor_ != CursorLook::Hidden) {
        // Hidden before the drawing, so it is not seen to move the cursor.
        out_ += without_padding(caps_.civis);
        cursor_ = CursorLook::Hidden;
    }
    if (full_)
        repaint_start(mono);
    for (int row = 0; row < kScreenRows; ++row) {
        if (!changed[row] || row == left_out_)
            continue;
        for (int col = 0; col < kScreenCols; ++col) {
            const int i = row * kScreenCols + col;
            if (looks_same(shown_[i], want_[i]))
                continue;
            if (is_blank(want_[i]))
                if (const int n = erase_run(row, col)) {
                    col += n - 1;
                    continue;
                }
            write_cell(row, col);
        }
    }
    if (hidden)
        return;
    move_to(display.cursor_row, display.cursor_col);
    // A shape covering most of the cell is a block, else an underline.
    const CursorLook want =
        display.cursor_start + 2 < display.cursor_end ? CursorLook::Block : CursorLook::Underline;
    if (cursor_ != want) {
        if (cursor_ == CursorLook::Hidden || cursor_ == CursorLook::Unknown)
            out_ += without_padding(caps_.cnorm);
        out_ += ss_(want == CursorLook::Block ? 1 : 3);
        cursor_ = want;
    }
}

void TerminalOutput::draw_notice(const std::vector<std::string>& words) {
    if (cursor_ != CursorLook::Hidden) {
        out_ += without_padding(caps_.civis);
        cursor_ = CursorLook::Hidden;
    }
    set_pen(Rendition{});
    // The notice stands at the terminal's top left, wherever the display does.
    out_ += caps_.clear ? without_padding(caps_.clear) : cup_(0, 0);
    const std::vector<std::string> shown_lines = notice_lines(words, rows_, cols_);
    for (std::size_t i = 0; i < shown_lines.size(); ++i) {
        const int row = static_cast<int>(i);
        std::string line = shown_lines[i];
        // The bottom right cell would scroll a terminal that wraps at once.
        if (row == rows_ - 1 && static_cast<int>(line.size()) >= cols_ && caps_.am && !caps_.xenl)
            line.pop_back();
        if (row > 0)
            out_ += cup_(row, 0);
        out_ += line;
    }
    for (Look& look : shown_)
        look.glyph = kUnknownGlyph;
    pos_known_ = false;
    full_ = true;
}

void TerminalOutput::release(int row, int col) {
    if (row >= 0)
        move_to(row, col);
    if (!pen_known_ || pen_ != Rendition{})
        out_ += pens_.reset();
    if (pens_.colour() && (!pen_known_ || pen_.fg >= 0 || pen_.bg >= 0))
        out_ += pens_.own_colours();
    out_ += without_padding(caps_.cnorm);
    out_ += without_padding(caps_.se);
    pos_known_ = false;
    pen_known_ = false;
    cursor_ = CursorLook::Unknown;
    full_ = true;
}

void TerminalOutput::clear_released() {
    // The pen is the terminal's own after release, so the erase is too.
    if (caps_.clear) {
        out_ += without_padding(caps_.clear);
        return;
    }
    // Bottom up, so the cursor ends at the top left.
    for (int row = rows_ - 1; row >= 0; --row)
        out_ += cup_(row, 0) + el_;
}

void TerminalOutput::say(std::string_view text) {
    out_ += pens_.reset();
    if (pens_.colour())
        out_ += pens_.own_colours();
    out_ += "\r\n";
    out_ += text;
    pos_known_ = false;
    pen_known_ = false;
}

void TerminalOutput::reset_modes() {
    // The DEC private modes the description does not name go only to a
    // terminal that takes ANSI sequences (its cursor moves are CSI ones): a
    // VT52 would show them as text.
    const bool ansi = caps_.cup && std::string_view(caps_.cup).starts_with("\x1b[");
    const auto cap_or_mode = [&](const char* cap, const char* mode) {
        out_ += cap ? without_padding(cap) : ansi ? std::string(mode) : std::string();
    };
    // The alternate screen first: leaving it may also put back a saved
    // cursor and attributes.
    cap_or_mode(caps_.rmcup, "\x1b[?1049l");
    if (ansi)
        for (const char* mode :
             {"9", "1000", "1002", "1003", "1005", "1006", "1015", "1004", "2004", "6"})
            out_ += std::string("\x1b[?") + mode + "l";
    cap_or_mode(caps_.smam, "\x1b[?7h");
    cap_or_mode(caps_.rmkx, "\x1b[?1l\x1b>");
    pos_known_ = false;
    pen_known_ = false;
}

void TerminalOutput::begin() {
    out_ += without_padding(caps_.rmir);
    out_ += formatted_cap(caps_.csr, 0, rows_ - 1);
    pos_known_ = false;
}

void TerminalOutput::take_over() {
    reset_modes();
    out_ += pens_.reset();
    out_ += pens_.own_colours();
    begin();
    pen_known_ = !pens_.reset().empty();
    pen_ = Rendition{};
    pos_known_ = false;
    cursor_ = CursorLook::Unknown;
    full_ = true;
}

void TerminalOutput::forget() {
    for (Look& look : shown_)
        look.glyph = kUnknownGlyph;
    pos_known_ = false;
    pen_known_ = false;
    cursor_ = CursorLook::Unknown;
    full_ = true;
}
