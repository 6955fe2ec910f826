// The terminal's pen changes, composed from the terminfo strings and kept.
#include "platform/terminal/pen_changes.h"

namespace {

// PC colour numbers 0 to 7 as ANSI colour numbers (the PC puts blue first, ANSI red).
constexpr int kAnsiColour[8] = {0, 4, 2, 6, 1, 5, 3, 7};

// A rendition as a number below 1 << 14: its foreground + 1 (0 to 16), its
// background + 1 (0 to 8) and its attribute bits.
uint32_t pen_code(const Rendition& r) {
    return static_cast<uint32_t>(r.fg + 1) << 9 | static_cast<uint32_t>(r.bg + 1) << 5 | r.attrs;
}

// The key a change is kept under: the pen it starts from (0: not known)
// and the pen it ends in.
uint32_t pair_key(const Rendition* from, const Rendition& to) {
    return (from ? pen_code(*from) + 1 : 0) << 14 | pen_code(to);
}

// True when s resets every attribute, so it cannot stand for turning one off.
bool resets_all(const std::string& s, const std::string& sgr0) {
    return s == sgr0 || s == "\x1b[m" || s == "\x1b[0m";
}

// The end of the SGR sequence (ESC [ parameters m) that starts at s[at], or 0
// when none starts there.
std::size_t sgr_end(const std::string& s, std::size_t at) {
    if (s.compare(at, 2, "\x1b[") != 0)
        return 0;
    for (std::size_t i = at + 2; i < s.size(); ++i) {
        const char c = s[i];
        if (c == 'm')
            return i + 1;
        if (!((c >= '0' && c <= '9') || c == ';' || c == ':'))
            return 0;
    }
    return 0;
}

// The string with each run of SGR sequences written as one, their
// parameters joined by ';' (an empty list, which resets, as 0): every
// terminal that takes ECMA-48 SGR takes several parameters in one.
std::string joined_sgr(const std::string& s) {
    std::string out;
    std::size_t i = 0;
    while (i < s.size()) {
        std::size_t end = sgr_end(s, i);
        if (end == 0) {
            out += s[i++];
            continue;
        }
        std::size_t next = sgr_end(s, end);
        if (next == 0) {
            out.append(s, i, end - i);  // a sequence alone stays as it is
            i = end;
            continue;
        }
        out += "\x1b[";
        for (bool first = true; end != 0; first = false) {
            if (!first)
                out += ';';
            const std::size_t length = end - i - 3;
            if (length == 0)
                out += '0';
            else
                out.append(s, i + 2, length);
            i = end;
            end = sgr_end(s, i);
        }
        out += 'm';
    }
    return out;
}

}  // namespace

PenChanges::PenChanges(const TerminalCaps& caps)
    : sgr0_(without_padding(caps.sgr0)),
      op_(without_padding(caps.op)),
      bold_(without_padding(caps.bold)),
      blink_(without_padding(caps.blink)),
      rev_(without_padding(caps.rev)),
      smul_(without_padding(caps.smul)),
      rmul_(without_padding(caps.rmul)),
      rmso_(without_padding(caps.rmso)),
      smacs_(without_padding(caps.smacs)),
      rmacs_(without_padding(caps.rmacs)) {
    colour_ = caps.colours >= 8 && ((caps.setaf && caps.setab) || (caps.setf && caps.setb));
    sixteen_ = colour_ && caps.colours >= 16 && caps.setaf && caps.setab;
    if (colour_) {
        for (int c = 0; c < 16; ++c)
            foreground_[c] = caps.setaf ? formatted_cap(caps.setaf, c < 8 ? kAnsiColour[c]
                                                                          : kAnsiColour[c & 7] + 8)
                                        : formatted_cap(caps.setf, c & 7);
        for (int c = 0; c < 8; ++c)
            background_[c] = caps.setab ? formatted_cap(caps.setab, kAnsiColour[c])
                                        : formatted_cap(caps.setb, c);
    }
    // Standout off ends reverse alone where standout is reverse and its end
    // is not a reset of everything; the same holds for underline's end.
    rmso_ends_reverse_ = !rmso_.empty() && !rev_.empty() && without_padding(caps.smso) == rev_ &&
                         !resets_all(rmso_, sgr0_);
    if (resets_all(rmul_, sgr0_))
        rmul_.clear();
}

const std::string& PenChanges::change(const Rendition* from, const Rendition& to) const {
    const uint32_t key = pair_key(from, to);
    if (const auto kept = kept_.find(key); kept != kept_.end())
        return kept->second;
    return kept_.emplace(key, compose(from, to)).first->second;
}

// A blank that is neither reversed nor underlined shows only its
// background, so the foreground, bold and blink of the current rendition
// are kept, or the next cell's rendition taken at once, where that saves
// changes now and at the next cell.
Rendition PenChanges::blank_pen(const Rendition* current, const Rendition& want,
                                const std::optional<Rendition>& next) const {
    if (want.attrs & Rendition::kShownOnBlanks)
        return want;
    const auto cost = [&](const Rendition& r) {
        return change(current, r).size() + (next ? change(&r, *next).size() : 0);
    };
    Rendition best = want;
    std::size_t best_cost = cost(want);
    const auto consider = [&](const Rendition& r) {
        if (const std::size_t c = cost(r); c < best_cost) {
            best = r;
            best_cost = c;
        }
    };
    if (current && !(current->attrs & Rendition::kShownOnBlanks)) {
        constexpr uint8_t kKept[] = {Rendition::kBold, Rendition::kBlink};
        // Each of the three may be kept or not: bit 0 the foreground, bits 1
        // and 2 bold and blink.
        for (int keep = 1; keep < 8; ++keep) {
            Rendition r = want;
            if (keep & 1)
                r.fg = current->fg;
            for (int k = 0; k < 2; ++k) {
                if (keep & (2 << k))
                    r.attrs =
                        static_cast<uint8_t>((r.attrs & ~kKept[k]) | (current->attrs & kKept[k]));
            }
            consider(r);
        }
    }
    if (next && next->bg == want.bg &&
        !(next->attrs & (Rendition::kShownOnBlanks | Rendition::kAltCharset)))
        consider(*next);
    return best;
}

// What changes the colours from (fg, bg) to (to_fg, to_bg); empty when
// nothing does, or when the terminal cannot go back to its own colours.
std::string PenChanges::colour_change(int fg, int bg, int to_fg, int to_bg) const {
    std::string s;
    if ((to_fg < 0 && fg >= 0) || (to_bg < 0 && bg >= 0)) {
        s = op_;
        if (s.empty())
            return s;
        fg = bg = -1;
    }
    if (to_fg != fg)
        s += foreground_[to_fg];
    if (to_bg != bg)
        s += background_[to_bg];
    return s;
}

// Appends the strings that turn on the attributes in `on`.
void PenChanges::add_attrs(uint8_t on, std::string& s) const {
    if (on & Rendition::kAltCharset)
        s += smacs_;
    if (on & Rendition::kBold)
        s += bold_;
    if (on & Rendition::kBlink)
        s += blink_;
    if (on & Rendition::kReverse)
        s += rev_;
    if (on & Rendition::kUnderline)
        s += smul_;
}

// The change from `from` to `to`: the differences alone when every attribute
// to go has an end of its own, else a reset followed by the attributes and
// colours of `to`, whichever is shorter; SGR sequences in a row are joined
// into one.
std::string PenChanges::compose(const Rendition* from, const Rendition& to) const {
    std::string reset = sgr0_;
    // A terminal whose state is unknown may keep colours through the reset.
    if (!from && colour_ && (to.fg < 0 || to.bg < 0))
        reset += op_;
    add_attrs(to.attrs, reset);
    if (colour_)
        reset += colour_change(-1, -1, to.fg, to.bg);
    reset = joined_sgr(reset);
    if (!from)
        return reset;

    const Rendition& pen = *from;
    std::string step;
    const uint8_t off = pen.attrs & ~to.attrs;
    if (off & (Rendition::kBold | Rendition::kBlink))
        return reset;
    if (off & Rendition::kAltCharset) {
        if (rmacs_.empty())
            return reset;
        step += rmacs_;
    }
    if (off & Rendition::kUnderline) {
        if (rmul_.empty())
            return reset;
        step += rmul_;
    }
    if (off & Rendition::kReverse) {
        if (!rmso_ends_reverse_)
            return reset;
        step += rmso_;
    }
    add_attrs(to.attrs & ~pen.attrs, step);
    if (to.fg != pen.fg || to.bg != pen.bg) {
        const std::string colours = colour_change(pen.fg, pen.bg, to.fg, to.bg);
        if (colours.empty())
            return reset;
        step += colours;
    }
    step = joined_sgr(step);
    return step.size() <= reset.size() ? step : reset;
}
