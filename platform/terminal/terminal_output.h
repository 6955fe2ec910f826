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
#include "platform/terminal/pen_changes.h"
#include "platform/terminal/terminal_caps.h"

// Where the display stands on the terminal and which of its rows it shows.
struct ScreenPlace {
    // The terminal's row and column of the display's top left cell.
    int top = 0;
    int left = 0;
    // Set in (centred, also where an offset is 0): the cells around the
    // display are left blank in the terminal's own colours. Otherwise a
    // repaint may clear them in the colour most of the display's blanks have.
    bool set_in = false;
    // The display row left out on a terminal one row short, the rows below
    // it shown one row up.
    std::optional<int> left_out_row{};
    bool operator==(const ScreenPlace&) const = default;
};

// What one cell shows: the character sent (a Unicode code point, or the byte
// of the line-drawing set under kAltCharset) and its rendition.
struct Look {
    char32_t glyph = U' ';
    Rendition pen{};
    bool operator==(const Look&) const = default;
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
    // Sets where the display stands on the terminal and which rows it shows
    // (at the top left, all of them, unless told); a change plans a full
    // repaint.
    void set_place(const ScreenPlace& place);

    // What a display cell looks like on this terminal, in colour or monochrome.
    Look look_of(Cell cell, bool mono) const;

    // Adds what brings the terminal up to date with the display: the cursor
    // hidden first if it is to be, the cells that look different (all of
    // them on a full repaint), then the cursor placed and shaped. Only rows
    // whose display cells differ from those of the last draw are looked at.
    void draw(const DisplayMemory& display, bool mono);

    // Adds the notice on a cleared screen from row 0, in the terminal's own
    // colours, its words wrapped onto lines (notice_lines), the cursor
    // hidden; the next draw repaints in full. Without words, the screen
    // cleared and the cursor at its top left.
    void draw_notice(const std::vector<std::string>& words);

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
    // The terminal's rendition, nullptr when it is not known.
    const Rendition* known_pen() const { return pen_known_ ? &pen_ : nullptr; }
    void set_pen(const Rendition& to);
    std::optional<Rendition> next_pen(int row, int col) const;
    std::optional<std::string> horizontal(int row, int from, int to) const;
    std::optional<std::string> vertical(int from, int to) const;
    void move_to(int row, int col);
    void repaint_start(bool mono);
    int erase_run(int row, int col);
    void write_cell(int row, int col);

    // Capabilities, the plain ones with their padding dropped, and the
    // parameterised ones kept as they are formatted; the pen changes.
    TerminalCaps caps_;
    std::string cr_, cub1_, cuf1_, cuu1_, el_;
    FormattedCap cup_, hpa_, vpa_, cub_, cuf_, cuu_, cud_, ech_, ss_;
    PenChanges pens_;
    bool utf8_;
    char32_t glyphs_[256];
    char acs_[128] = {};  // the terminal's byte for each line-drawing letter, 0: none

    int rows_ = kScreenRows;
    int cols_ = kScreenCols;
    ScreenPlace place_;
    // The terminal's row of each display row (that of the row above for a
    // row left out, of the row below for a row 0 left out).
    int terminal_row_[kScreenRows];
    int left_out_ = -1;  // the display row left out, -1 none
    bool full_ = true;
    bool looks_known_ = false;  // want_ holds the looks of drawn_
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
