// The terminal's pens: a rendition (colours and attributes) and the shortest
// string that changes the terminal from one to another, made of the
// differences alone where the terminal's strings allow, else a reset and the
// whole rendition, its SGR sequences joined into one. Each change is composed
// once for each pair of pens and kept, and the colour strings are formatted
// once for each colour: an update, and the repaint after every resize, asks
// for the same few changes again.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <unordered_map>

#include "platform/terminal/terminal_caps.h"

// A rendition: colours as PC colour numbers (-1: the terminal's own colour;
// foregrounds up to 15, backgrounds up to 7) and attribute bits.
struct Rendition {
    static constexpr uint8_t kBold = 1;
    static constexpr uint8_t kBlink = 2;
    static constexpr uint8_t kReverse = 4;
    static constexpr uint8_t kUnderline = 8;
    static constexpr uint8_t kAltCharset = 16;
    // What changes how a blank looks: reverse shows the foreground as the
    // cell's colour, underline draws a line in it.
    static constexpr uint8_t kShownOnBlanks = kReverse | kUnderline;

    int8_t fg = -1;
    int8_t bg = -1;
    uint8_t attrs = 0;
    bool operator==(const Rendition&) const = default;
};

class PenChanges {
  public:
    // The changes of a terminal with these capabilities.
    explicit PenChanges(const TerminalCaps& caps);

    // True when the terminal sets colours (setaf and setab, or setf and
    // setb, and at least 8 colours).
    bool colour() const { return colour_; }
    // True when it also sets 16 foreground colours; with 8, bright is bold.
    bool sixteen() const { return sixteen_; }
    // What resets every attribute (sgr0), and the colours to the terminal's
    // own (op); padding dropped.
    const std::string& reset() const { return sgr0_; }
    const std::string& own_colours() const { return op_; }

    // The shortest string that changes the terminal's rendition from `from`
    // (nullptr: not known) to `to`.
    const std::string& change(const Rendition* from, const Rendition& to) const;

    // The rendition to write a blank of rendition `want` in, from the
    // current one (nullptr: not known), when `next` is that of the cell
    // written after it: the cheapest of the two changes that show the same
    // blank (a blank that is neither reversed nor underlined shows only its
    // background).
    Rendition blank_pen(const Rendition* current, const Rendition& want,
                        const std::optional<Rendition>& next) const;

  private:
    std::string compose(const Rendition* from, const Rendition& to) const;
    std::string colour_change(int fg, int bg, int to_fg, int to_bg) const;
    void add_attrs(uint8_t on, std::string& s) const;

    std::string sgr0_, op_, bold_, blink_, rev_, smul_, rmul_, rmso_, smacs_, rmacs_;
    // The strings that set each foreground and background colour.
    std::string foreground_[16];
    std::string background_[8];
    bool colour_;
    bool sixteen_;
    bool rmso_ends_reverse_;
    // The changes composed so far, by the pair of pens (pair_key).
    mutable std::unordered_map<uint32_t, std::string> kept_;
};
