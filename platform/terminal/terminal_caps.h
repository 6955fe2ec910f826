// The terminal's output capabilities: the terminfo strings and flags that the
// output uses, read from the loaded entry, and the forms they are sent in
// (padding dropped; parameterised ones formatted, and kept for the small
// arguments every update asks for again).
#pragma once

#include <cstdint>
#include <string>
#include <vector>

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

// The capabilities of the terminal whose terminfo entry ncurses has loaded
// (setupterm).
TerminalCaps loaded_terminal_caps();

// A capability without its padding marks ($<5>, $<2*/>), which only
// terminals on slow lines need; empty for none.
std::string without_padding(const char* cap);

// A parameterised capability with its parameters, padding dropped; empty
// when there is none.
std::string formatted_cap(const char* cap, int a, int b = 0);

// A parameterised capability formatted through tiparm (padding dropped)
// once for each pair of small arguments and kept: the cursor moves of every
// update ask for the same few strings again.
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
