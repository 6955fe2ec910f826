// The terminal's output capabilities from the loaded terminfo entry
// (ncursesw's tigetstr, tigetflag and tigetnum), and their formatting for
// sending (tiparm).
#include "platform/terminal/terminal_caps.h"

#include <curses.h>
#include <term.h>

#include <algorithm>
#include <cstring>

namespace {

// A terminfo string capability, or nullptr when the terminal lacks it.
const char* capability(const char* name) {
    char* s = tigetstr(name);
    // tigetstr answers -1 cast to a pointer for a name that is no string capability, and null for
    // one the terminal lacks; both become nullptr, so callers have one value to test.
    return s == reinterpret_cast<char*>(-1) ? nullptr : s;
}

// True when the terminal has the boolean capability.
bool has_flag(const char* name) {
    // An absent flag gives 0 and a name that is not boolean gives -1, so only a positive answer
    // counts.
    return tigetflag(name) > 0;
}

}  // namespace

TerminalCaps loaded_terminal_caps() {
    TerminalCaps c;
    c.cup = capability("cup");
    c.hpa = capability("hpa");
    c.vpa = capability("vpa");
    c.cr = capability("cr");
    c.cub1 = capability("cub1");
    c.cuf1 = capability("cuf1");
    c.cuu1 = capability("cuu1");
    c.cub = capability("cub");
    c.cuf = capability("cuf");
    c.cuu = capability("cuu");
    c.cud = capability("cud");
    c.csr = capability("csr");
    c.clear = capability("clear");
    c.el = capability("el");
    c.ech = capability("ech");
    c.sgr0 = capability("sgr0");
    c.bold = capability("bold");
    c.blink = capability("blink");
    c.rev = capability("rev");
    c.smul = capability("smul");
    c.rmul = capability("rmul");
    c.smso = capability("smso");
    c.rmso = capability("rmso");
    c.setaf = capability("setaf");
    c.setab = capability("setab");
    c.setf = capability("setf");
    c.setb = capability("setb");
    c.op = capability("op");
    c.smacs = capability("smacs");
    c.rmacs = capability("rmacs");
    c.enacs = capability("enacs");
    c.acsc = capability("acsc");
    c.rmam = capability("rmam");
    c.smam = capability("smam");
    c.rmkx = capability("rmkx");
    c.rmir = capability("rmir");
    c.rmcup = capability("rmcup");
    c.civis = capability("civis");
    c.cnorm = capability("cnorm");
    // Ss and Se are extended names outside the standard terminfo set, so an entry may well lack
    // them and leave these null.
    c.ss = capability("Ss");
    c.se = capability("Se");
    c.am = has_flag("am");
    c.xenl = has_flag("xenl");
    c.bce = has_flag("bce");
    c.msgr = has_flag("msgr");
    // tigetnum is negative when the number is absent, which counts here as no colours.
    c.colours = std::max(tigetnum("colors"), 0);
    return c;
}

std::string without_padding(const char* cap) {
    std::string out;
    if (!cap)
        return out;
    for (const char* p = cap; *p; ++p) {
        if (p[0] == '$' && p[1] == '<') {
            const char* q = p + 2;
            while ((*q >= '0' && *q <= '9') || *q == '.' || *q == '*' || *q == '/')
                ++q;
            // Only a complete mark is dropped: in "A$<5>B", p is left on the '>' and the loop
            // steps past it, giving "AB". Without the closing '>' the '$' is copied as ordinary
            // text.
            if (*q == '>') {
                p = q;
                continue;
            }
        }
        out += *p;
    }
    return out;
}

std::string formatted_cap(const char* cap, int a, int b) {
    if (!cap)
        return {};
    // tiparm's result lies in a buffer that its next call reuses, so it is copied into a string at
    // once.
    return without_padding(tiparm(cap, a, b));
}

FormattedCap::FormattedCap(const char* cap, int first_count, int second_count)
    : cap_(cap), first_count_(first_count), second_count_(second_count) {}

std::string FormattedCap::operator()(int a, int b) const {
    if (!cap_)
        return {};
    // Arguments outside the kept range have no slot, so they are formatted afresh and never reach
    // the index below.
    if (a < 0 || a >= first_count_ || b < 0 || b >= second_count_)
        return formatted_cap(cap_, a, b);
    if (slots_.empty())
        slots_.resize(static_cast<std::size_t>(first_count_ * second_count_));
    // Slots lie in rows of second_count_: with counts 3 and 4, the pair (2, 1) is slot 2 * 4 + 1 =
    // 9 of 12.
    Slot& slot = slots_[static_cast<std::size_t>(a * second_count_ + b)];
    if (slot.size < 0) {
        const std::string s = formatted_cap(cap_, a, b);
        if (s.size() > sizeof slot.text)
            return s;  // too long to keep: formatted each time
        // The text has no terminator, so all 15 bytes can be used; size marks its end, and 0 is a
        // kept empty string.
        std::memcpy(slot.text, s.data(), s.size());
        slot.size = static_cast<int8_t>(s.size());
    }
    return std::string(slot.text, static_cast<std::size_t>(slot.size));
}
