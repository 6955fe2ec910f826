// The terminal's output: turns the display memory into the shortest byte
// string of terminfo capabilities that brings the terminal from what it
// shows to what the display holds. It keeps what the terminal shows (every
// cell's glyph and rendition, the cursor position, the current rendition and
// the cursor's look), so only cells that look different are sent, only the
// attributes that differ are changed (in one SGR sequence where the
// terminal's strings are of that form), and each cursor move takes the
// cheapest form. It also keeps the display cells it last drew, so an update
// looks only at the rows written since. It writes nothing itself: the caller
// sends the collected bytes in one write.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/terminal/display_memory.h"

// The capabilities the output uses, as terminfo gives them. Strings point at
// storage that outlives the output (terminfo's own, or literals); nullptr
// where the terminal lacks one. Parameterised strings are formatted with
// tiparm; padding marks ($<...>) are dropped.
struct TerminalCaps {
    // Cursor motion: cup (row, column), hpa (column), vpa (row), cub/cuf/cuu/cud (count).
    const char* cup = nullptr;
    const char* hpa = nullptr;
    const char* vpa = nullptr;
    const char* cr = nullptr;
    const char* cub1 = nullptr;
    const char* cuf1 = nullptr;
    const char* cuu1 = nullptr;
    const char* cub = nullptr;
    const char* cuf = nullptr;
    const char* cuu = nullptr;
    const char* cud = nullptr;
    const char* csr = nullptr;  // scroll region (top, bottom)
    // Erasing: the whole screen (cursor home), to the end of the line, n cells.
    const char* clear = nullptr;
    const char* el = nullptr;
    const char* ech = nullptr;
    // Renditions.
    const char* sgr0 = nullptr;
    const char* bold = nullptr;
    const char* blink = nullptr;
    const char* rev = nullptr;
    const char* smul = nullptr;
    const char* rmul = nullptr;
    const char* smso = nullptr;
    const char* rmso = nullptr;
    const char* setaf = nullptr;  // ANSI colour order
    const char* setab = nullptr;
    const char* setf = nullptr;  // PC colour order, eight colours
    const char* setb = nullptr;
    const char* op = nullptr;
    // The line-drawing set: on, off, enable once, and the map of its letters.
    const char* smacs = nullptr;
    const char* rmacs = nullptr;
    const char* enacs = nullptr;
    const char* acsc = nullptr;
    // Auto margins off and on again; the keypad back in its normal mode,
    // insert mode off; the alternate screen left.
    const char* rmam = nullptr;
    const char* smam = nullptr;
    const char* rmkx = nullptr;
    const char* rmir = nullptr;
    const char* rmcup = nullptr;
    // The cursor: hidden, normal, shape (Ss, with a DECSCUSR style), default shape.
    const char* civis = nullptr;
    const char* cnorm = nullptr;
    const char* ss = nullptr;
    const char* se = nullptr;
    bool am = false;    // writing the last column wraps
    bool xenl = false;  // ... only at the next character
    bool bce = false;   // erasing fills with the current background
    bool msgr = false;  // the cursor may move with attributes on
    int colours = 0;
};

// A rendition: colours as PC colour numbers (-1: the terminal's own colour)
// and attribute bits.
struct Rendition {
    static constexpr uint8_t kBold = 1;
    static constexpr uint8_t kBlink = 2;
    static constexpr uint8_t kReverse = 4;
    static constexpr uint8_t kUnderline = 8;
    static constexpr uint8_t kAltCharset = 16;

    int8_t fg = -1;
    int8_t bg = -1;
    uint8_t attrs = 0;
    bool operator==(const Rendition&) const = default;
};

// What one cell shows: the character sent (a Unicode code point, or the byte
// of the line-drawing set under kAltCharset) and its rendition.
struct Look {
    char32_t glyph = U' ';
    Rendition pen{};
    bool operator==(const Look&) const = default;
};

// The lines of a notice on a terminal of the size: the text wrapped at
// blanks, a word wider than the terminal broken at its width, and no more
// lines than the terminal has rows.
std::vector<std::string> notice_lines(std::string_view text, int rows, int cols);

// A parameterised capability formatted through tiparm (padding dropped)
// once for each pair of small arguments and kept: the cursor moves and colour
// changes of every update ask for the same few strings again.
class FormattedCap {
  public:
    FormattedCap() = default;
    // The capability (nullptr: none) with its first argument kept from 0 to
    // first_count - 1 and its second from 0 to second_count - 1.
    FormattedCap(const char* cap, int first_count, int second_count = 1);
    // True when the terminal has the capability.
    bool exists() const { return cap_ != nullptr; }
    // The string for these arguments; empty without the capability.
    std::string operator()(int a, int b = 0) const;

  private:
    // One kept string; size -1 until it is formatted.
    struct Slot {
        int8_t size = -1;
        char text[15];
    };
    const char* cap_ = nullptr;
    int first_count_ = 0;
    int second_count_ = 1;
    mutable std::vector<Slot> slots_;  // made at the first use
};

class TerminalOutput {
  public:
    // Output for a terminal with these capabilities. With utf8, each code
    // page byte shows as glyphs[byte] (a character one cell wide); without,
    // box and block bytes use the line-drawing set and the rest an ASCII
    // stand-in. The terminal is taken as unknown: the first draw repaints.
    TerminalOutput(const TerminalCaps& caps, bool utf8, const char32_t (&glyphs)[256]);

    // Sets the terminal's size; a change plans a full repaint.
    void set_size(int rows, int cols);
    // Sets where the display's top left cell stands on the terminal (0, 0
    // unless it is centred in a larger one); a change plans a full repaint.
    void set_origin(int row, int col);

    // What a display cell looks like on this terminal, in colour or monochrome.
    Look look_of(Cell cell, bool mono) const;

    // Adds what brings the terminal up to date with the display: the cursor
    // hidden first if it is to be, the cells that look different (all of
    // them on a full repaint), then the cursor placed and shaped. Only rows
    // whose display cells differ from those of the last draw are looked at.
    void draw(const DisplayMemory& display, bool mono);

    // Adds the notice on a cleared screen from row 0, in the terminal's own
    // colours, wrapped at blanks (notice_lines), the cursor hidden; the next
    // draw repaints in full.
    void draw_notice(std::string_view text);

    // Adds what leaves the terminal to others: the cursor at (row, col) (with
    // a negative row, where it is) and shown in the terminal's own shape,
    // attributes and colours reset. After it nothing is known of the
    // terminal.
    void release(int row, int col);
    // Adds, after release, the terminal's whole screen cleared in its own
    // colours and the cursor at its top left.
    void clear_released();

    // Adds a line said where the terminal's cursor is, after what another
    // program left there: attributes and colours reset, CR LF, the text.
    // Nothing is known of the cursor after it.
    void say(std::string_view text);

    // Adds what switches off the modes another program may have left on, as
    // a shell expects them: the main screen, no mouse reports (DEC modes 9,
    // 1000, 1002, 1003, 1005, 1006, 1015), no focus events (1004), no
    // bracketed paste (2004), origin mode off, auto margins on, cursor keys
    // and keypad in their normal mode. Terminfo strings where the terminal
    // has them, plain DEC private modes otherwise (terminals ignore modes
    // they lack), those only when its cursor moves begin with "Esc [". The
    // cursor's place is unknown after it.
    void reset_modes();

    // Adds the resets a terminal needs before the first drawing, whatever
    // state an earlier program left it in: insert mode off, the scroll
    // region the whole screen.
    void begin();

    // Adds the resets after others used the terminal (those of reset_modes,
    // then attributes and colours, then those of begin) and plans a full
    // repaint.
    void take_over();

    // Takes what the terminal shows as unknown, output from elsewhere having
    // come over it: the next draw sends every cell, the attributes and the
    // cursor.
    void forget();

    // The bytes collected so far, for the caller to write.
    std::string& bytes() { return out_; }

  private:
    enum class CursorLook { Unknown, Hidden, Block, Underline };

    bool is_blank(const Look& look) const;
    bool looks_same(const Look& a, const Look& b) const;
    bool rewrites_as_shown(const Look& shown) const;
    void put_glyph(const Look& look);
    std::string colour_change(int fg, int bg, int to_fg, int to_bg) const;
    void add_attrs(uint8_t on, std::string& s) const;
    std::string pen_change(const Rendition& to) const;
    std::string pen_change(const Rendition* from, const Rendition& to) const;
    void set_pen(const Rendition& to);
    Rendition blank_pen(const Rendition& want, const std::optional<Rendition>& next) const;
    std::optional<Rendition> next_pen(int row, int col) const;
    std::optional<std::string> horizontal(int row, int from, int to) const;
    std::optional<std::string> vertical(int from, int to) const;
    void move_to(int row, int col);
    void repaint_start(bool mono);
    int erase_run(int row, int col);
    void write_cell(int row, int col);

    // Capabilities, the plain ones with their padding dropped, and the
    // parameterised ones kept as they are formatted.
    TerminalCaps caps_;
    std::string sgr0_, bold_, blink_, rev_, smul_, rmul_, rmso_, smacs_, rmacs_, cr_, cub1_, cuf1_,
        cuu1_, el_;
    FormattedCap cup_, hpa_, vpa_, cub_, cuf_, cuu_, cud_, ech_, setaf_, setab_, setf_, setb_, ss_;
    bool utf8_;
    bool colour_;   // setaf/setab or setf/setb exist
    bool sixteen_;  // ... for 16 foreground colours
    bool rmso_ends_reverse_;
    char32_t glyphs_[256];
    char acs_[128] = {};  // the terminal's byte for each line-drawing letter, 0: none

    int rows_ = kScreenRows;
    int cols_ = kScreenCols;
    int origin_row_ = 0;  // the terminal's row and column of the display's (0, 0)
    int origin_col_ = 0;
    bool full_ = true;
    bool mono_ = false;
    std::string out_;

    // What the terminal shows, what it is to show, and the display cells
    // that want_ was made from.
    Look shown_[kScreenCells];
    Look want_[kScreenCells];
    Cell drawn_[kScreenCells] = {};
    bool pos_known_ = false;
    int row_ = 0;
    int col_ = 0;
    bool pen_known_ = false;
    Rendition pen_{};
    CursorLook cursor_ = CursorLook::Unknown;
};
