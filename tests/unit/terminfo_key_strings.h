// The key strings of real terminals, as their terminfo entries give them:
// the lines that `infocmp -1 -x TERM` prints for the keys the programs know,
// read once from Debian 12's ncurses-base 6.4-4 (ncurses 6.4.20221231) and
// written here as printed, never read from the machine by a test. Each line
// carries the PC key that terminfo(5) names for the capability (kcuu1 the
// up-arrow key, kpp the previous-page key, kcbt back-tab, kent the enter
// key); the extended names are xterm's, tmux's and rxvt's (kHOM shifted
// home, kLFT5 control-left), a shifted key being the key itself, as on the
// PC. The key tables' tests take their expectations from here.
#pragma once

#include <cstdint>
#include <ostream>
#include <string>
#include <string_view>
#include <vector>

#include "platform/terminal/key_codes.h"

namespace terminfo_strings {

// One line of an entry: "name=value," as infocmp prints it, and its key.
struct KeyLine {
    // The view owns nothing: it points at a string literal of entries(), which lives as long as
    // the program, so copies of a KeyLine stay valid. The line must hold an equals sign and end in
    // exactly one comma, since name() and value() cut by these two marks and check neither.
    std::string_view line;
    // The key a decoder must give for the value. Several lines of one entry may share a key: in
    // xterm-256color both kcub1 and kLFT stand for Left.
    KeyCode key;

    // The capability's name.
    std::string_view name() const { return line.substr(0, line.find('=')); }
    // Its value as infocmp writes it, without the closing comma.
    std::string_view value() const {
        // The value starts one past the first equals sign, so a later one would stay in the value.
        // In the line kcbt=\E[Z, the sign is at 4 and the value starts at 5.
        const std::size_t at = line.find('=') + 1;
        // The last 1 drops the closing comma. With the 10 characters of kcbt=\E[Z, and a start at
        // 5, the length is 10 - 5 - 1 = 4, which leaves \E[Z. Only the final character is cut, so
        // a comma inside a value would be kept.
        return line.substr(at, line.size() - at - 1);
    }
};

// The key lines of one terminal type's entry.
struct Entry {
    // The name handed to setupterm, which finds the installed entry by it. It also becomes the
    // name of the test instance with each dash turned into an underscore, so two entries must not
    // become equal that way, and other punctuation would not be allowed by GoogleTest.
    const char* term;
    // The order does not change what is expected of a key; it decides which differing line a
    // skipped test names, because the comparison stops at the first.
    std::vector<KeyLine> keys;
};

// An entry in test names and messages: its terminal type.
inline void PrintTo(const Entry& entry, std::ostream* os) {
    *os << entry.term;
}

// The bytes of a string value in infocmp's notation: \E and \e are Esc, ^X
// a control byte (^? DEL), \\ \^ \, \: the character itself, \s a blank,
// \0 a NUL byte as 0x80 (terminfo's own form), \NNN an octal byte.
inline std::string bytes_of(std::string_view value) {
    // The result may hold any byte values, so it is compared and measured as a std::string with
    // its own length, not as text to be shown.
    std::string out;
    for (std::size_t i = 0; i < value.size(); ++i) {
        const char c = value[i];
        // The check for a following character keeps the read below inside the view. A caret or
        // backslash that ends the value fails it and is copied as an ordinary character by the
        // last branch.
        if (c == '^' && i + 1 < value.size()) {
            // Moving i here uses up the second character of the pair; the loop's own step then
            // goes on to the character after it.
            const char n = value[++i];
            out += n == '?' ? '\x7f' : static_cast<char>(n & 0x1f);
        } else if (c == '\\' && i + 1 < value.size()) {
            // As with the caret, i now stands on the character after the backslash. The octal
            // branch below relies on this, since it reads its first digit from value[i] again.
            const char n = value[++i];
            // Esc is tested before the digits and the fallback; without this case the fallback
            // would put a plain letter E at the head of nearly every key string here.
            if (n == 'E' || n == 'e') {
                out += '\x1b';
            } else if (n == 's') {
                out += ' ';
            } else if (n >= '0' && n <= '7') {
                // Collects the octal digits in an int, since three digits can reach 511, more than
                // a byte holds.
                int byte = 0;
                // Takes one to three digits and stops early at the end of the value or at a
                // character that is no octal digit. For \177 the sum runs 1, then 8 + 7 = 15, then
                // 120 + 7 = 127, which is DEL.
                for (int d = 0; d < 3 && i < value.size() && value[i] >= '0' && value[i] <= '7';
                     ++d, ++i)
                    byte = byte * 8 + (value[i] - '0');
                // The digit loop leaves i one past the last digit it used. Stepping back lets the
                // outer loop's increment land on the next character instead of skipping it.
                --i;
                // The strings that tigetstr returns end at their first NUL, so a zero byte cannot
                // stand inside one; 0x80 takes its place on this side too, and the two can be
                // compared. \0 and \200 therefore give the same byte.
                out += static_cast<char>(byte == 0 ? 0x80 : byte);
            } else {
                // An escaped character stands for itself and loses any special meaning. In
                // rxvt-unicode's kEND5, \E[8\^, the last byte is a real caret, 5E, and not the
                // start of a control byte.
                out += n;
            }
        } else {
            // Everything else is copied unchanged, such as the bracket, digits and tilde of \E[3~.
            out += c;
        }
    }
    // A whole example: \E[1;5D has seven characters in infocmp's notation and comes out as the six
    // bytes 1B 5B 31 3B 35 44.
    return out;
}

// The entries.
inline const std::vector<Entry>& entries() {
    // Built at the first call and shared by later ones. A static inside the function is ready
    // whenever it is asked for, which matters because the parameterized tests are registered
    // during static initialisation, when a global of another source file might not exist yet. The
    // raw literals keep the backslashes as infocmp prints them, for bytes_of to read.
    static const std::vector<Entry> all = {
        {"xterm-256color",
         {
             {R"(kDC=\E[3;2~,)", keys::Del},
             {R"(kEND=\E[1;2F,)", keys::End},
             {R"(kHOM=\E[1;2H,)", keys::Home},
             {R"(kIC=\E[2;2~,)", keys::Ins},
             {R"(kLFT=\E[1;2D,)", keys::Left},
             {R"(kNXT=\E[6;2~,)", keys::PgDn},
             {R"(kPRV=\E[5;2~,)", keys::PgUp},
             {R"(kRIT=\E[1;2C,)", keys::Right},
             {R"(kcbt=\E[Z,)", keys::ShiftTab},
             {R"(kcub1=\EOD,)", keys::Left},
             {R"(kcud1=\EOB,)", keys::Down},
             {R"(kcuf1=\EOC,)", keys::Right},
             {R"(kcuu1=\EOA,)", keys::Up},
             {R"(kdch1=\E[3~,)", keys::Del},
             {R"(kend=\EOF,)", keys::End},
             {R"(kent=\EOM,)", keys::Enter},
             {R"(kf1=\EOP,)", keys::F1},
             {R"(kf10=\E[21~,)", keys::F10},
             {R"(kf2=\EOQ,)", keys::F2},
             {R"(kf3=\EOR,)", keys::F3},
             {R"(kf4=\EOS,)", keys::F4},
             {R"(kf5=\E[15~,)", keys::F5},
             {R"(kf6=\E[17~,)", keys::F6},
             {R"(kf7=\E[18~,)", keys::F7},
             {R"(kf8=\E[19~,)", keys::F8},
             {R"(kf9=\E[20~,)", keys::F9},
             {R"(khome=\EOH,)", keys::Home},
             {R"(kich1=\E[2~,)", keys::Ins},
             {R"(knp=\E[6~,)", keys::PgDn},
             {R"(kpp=\E[5~,)", keys::PgUp},
             {R"(kDN=\E[1;2B,)", keys::Down},
             {R"(kEND5=\E[1;5F,)", keys::CtrlEnd},
             {R"(kHOM5=\E[1;5H,)", keys::CtrlHome},
             {R"(kLFT5=\E[1;5D,)", keys::CtrlLeft},
             {R"(kNXT5=\E[6;5~,)", keys::CtrlPgDn},
             {R"(kPRV5=\E[5;5~,)", keys::CtrlPgUp},
             {R"(kRIT5=\E[1;5C,)", keys::CtrlRight},
             {R"(kUP=\E[1;2A,)", keys::Up},
         }},
        {"linux",
         {
             {R"(kcbt=\E^I,)", keys::ShiftTab}, {R"(kcub1=\E[D,)", keys::Left},
             {R"(kcud1=\E[B,)", keys::Down},    {R"(kcuf1=\E[C,)", keys::Right},
             {R"(kcuu1=\E[A,)", keys::Up},      {R"(kdch1=\E[3~,)", keys::Del},
             {R"(kend=\E[4~,)", keys::End},     {R"(kf1=\E[[A,)", keys::F1},
             {R"(kf10=\E[21~,)", keys::F10},    {R"(kf2=\E[[B,)", keys::F2},
             {R"(kf3=\E[[C,)", keys::F3},       {R"(kf4=\E[[D,)", keys::F4},
             {R"(kf5=\E[[E,)", keys::F5},       {R"(kf6=\E[17~,)", keys::F6},
             {R"(kf7=\E[18~,)", keys::F7},      {R"(kf8=\E[19~,)", keys::F8},
             {R"(kf9=\E[20~,)", keys::F9},      {R"(khome=\E[1~,)", keys::Home},
             {R"(kich1=\E[2~,)", keys::Ins},    {R"(knp=\E[6~,)", keys::PgDn},
             {R"(kpp=\E[5~,)", keys::PgUp},     {R"(kcbt2=\E[Z,)", keys::ShiftTab},
         }},
        {"screen-256color",
         {
             {R"(kcbt=\E[Z,)", keys::ShiftTab}, {R"(kcub1=\EOD,)", keys::Left},
             {R"(kcud1=\EOB,)", keys::Down},    {R"(kcuf1=\EOC,)", keys::Right},
             {R"(kcuu1=\EOA,)", keys::Up},      {R"(kdch1=\E[3~,)", keys::Del},
             {R"(kend=\E[4~,)", keys::End},     {R"(kf1=\EOP,)", keys::F1},
             {R"(kf10=\E[21~,)", keys::F10},    {R"(kf2=\EOQ,)", keys::F2},
             {R"(kf3=\EOR,)", keys::F3},        {R"(kf4=\EOS,)", keys::F4},
             {R"(kf5=\E[15~,)", keys::F5},      {R"(kf6=\E[17~,)", keys::F6},
             {R"(kf7=\E[18~,)", keys::F7},      {R"(kf8=\E[19~,)", keys::F8},
             {R"(kf9=\E[20~,)", keys::F9},      {R"(khome=\E[1~,)", keys::Home},
             {R"(kich1=\E[2~,)", keys::Ins},    {R"(knp=\E[6~,)", keys::PgDn},
             {R"(kpp=\E[5~,)", keys::PgUp},
         }},
        {"tmux-256color",
         {
             {R"(kDC=\E[3;2~,)", keys::Del},
             {R"(kEND=\E[1;2F,)", keys::End},
             {R"(kHOM=\E[1;2H,)", keys::Home},
             {R"(kIC=\E[2;2~,)", keys::Ins},
             {R"(kLFT=\E[1;2D,)", keys::Left},
             {R"(kNXT=\E[6;2~,)", keys::PgDn},
             {R"(kPRV=\E[5;2~,)", keys::PgUp},
             {R"(kRIT=\E[1;2C,)", keys::Right},
             {R"(kcbt=\E[Z,)", keys::ShiftTab},
             {R"(kcub1=\EOD,)", keys::Left},
             {R"(kcud1=\EOB,)", keys::Down},
             {R"(kcuf1=\EOC,)", keys::Right},
             {R"(kcuu1=\EOA,)", keys::Up},
             {R"(kdch1=\E[3~,)", keys::Del},
             {R"(kend=\E[4~,)", keys::End},
             {R"(kf1=\EOP,)", keys::F1},
             {R"(kf10=\E[21~,)", keys::F10},
             {R"(kf2=\EOQ,)", keys::F2},
             {R"(kf3=\EOR,)", keys::F3},
             {R"(kf4=\EOS,)", keys::F4},
             {R"(kf5=\E[15~,)", keys::F5},
             {R"(kf6=\E[17~,)", keys::F6},
             {R"(kf7=\E[18~,)", keys::F7},
             {R"(kf8=\E[19~,)", keys::F8},
             {R"(kf9=\E[20~,)", keys::F9},
             {R"(khome=\E[1~,)", keys::Home},
             {R"(kich1=\E[2~,)", keys::Ins},
             {R"(knp=\E[6~,)", keys::PgDn},
             {R"(kpp=\E[5~,)", keys::PgUp},
             {R"(kDN=\E[1;2B,)", keys::Down},
             {R"(kEND5=\E[1;5F,)", keys::CtrlEnd},
             {R"(kHOM5=\E[1;5H,)", keys::CtrlHome},
             {R"(kLFT5=\E[1;5D,)", keys::CtrlLeft},
             {R"(kNXT5=\E[6;5~,)", keys::CtrlPgDn},
             {R"(kPRV5=\E[5;5~,)", keys::CtrlPgUp},
             {R"(kRIT5=\E[1;5C,)", keys::CtrlRight},
             {R"(kUP=\E[1;2A,)", keys::Up},
         }},
        {"rxvt-unicode",
         {
             {R"(kDC=\E[3$,)", keys::Del},         {R"(kEND=\E[8$,)", keys::End},
             {R"(kHOM=\E[7$,)", keys::Home},       {R"(kIC=\E[2$,)", keys::Ins},
             {R"(kLFT=\E[d,)", keys::Left},        {R"(kNXT=\E[6$,)", keys::PgDn},
             {R"(kPRV=\E[5$,)", keys::PgUp},       {R"(kRIT=\E[c,)", keys::Right},
             {R"(kcbt=\E[Z,)", keys::ShiftTab},    {R"(kcub1=\E[D,)", keys::Left},
             {R"(kcud1=\E[B,)", keys::Down},       {R"(kcuf1=\E[C,)", keys::Right},
             {R"(kcuu1=\E[A,)", keys::Up},         {R"(kdch1=\E[3~,)", keys::Del},
             {R"(kend=\E[8~,)", keys::End},        {R"(kent=\EOM,)", keys::Enter},
             {R"(kf1=\E[11~,)", keys::F1},         {R"(kf10=\E[21~,)", keys::F10},
             {R"(kf2=\E[12~,)", keys::F2},         {R"(kf3=\E[13~,)", keys::F3},
             {R"(kf4=\E[14~,)", keys::F4},         {R"(kf5=\E[15~,)", keys::F5},
             {R"(kf6=\E[17~,)", keys::F6},         {R"(kf7=\E[18~,)", keys::F7},
             {R"(kf8=\E[19~,)", keys::F8},         {R"(kf9=\E[20~,)", keys::F9},
             {R"(khome=\E[7~,)", keys::Home},      {R"(kich1=\E[2~,)", keys::Ins},
             {R"(knp=\E[6~,)", keys::PgDn},        {R"(kpp=\E[5~,)", keys::PgUp},
             {R"(kDN=\E[b,)", keys::Down},         {R"(kEND5=\E[8\^,)", keys::CtrlEnd},
             {R"(kHOM5=\E[7\^,)", keys::CtrlHome}, {R"(kLFT5=\EOd,)", keys::CtrlLeft},
             {R"(kNXT5=\E[6\^,)", keys::CtrlPgDn}, {R"(kPRV5=\E[5\^,)", keys::CtrlPgUp},
             {R"(kRIT5=\EOc,)", keys::CtrlRight},  {R"(kUP=\E[a,)", keys::Up},
         }},
        {"vt220",
         {
             {R"(kcub1=\E[D,)", keys::Left},
             {R"(kcud1=\E[B,)", keys::Down},
             {R"(kcuf1=\E[C,)", keys::Right},
             {R"(kcuu1=\E[A,)", keys::Up},
             {R"(kdch1=\E[3~,)", keys::Del},
             {R"(kf1=\EOP,)", keys::F1},
             {R"(kf10=\E[21~,)", keys::F10},
             {R"(kf2=\EOQ,)", keys::F2},
             {R"(kf3=\EOR,)", keys::F3},
             {R"(kf4=\EOS,)", keys::F4},
             {R"(kf6=\E[17~,)", keys::F6},
             {R"(kf7=\E[18~,)", keys::F7},
             {R"(kf8=\E[19~,)", keys::F8},
             {R"(kf9=\E[20~,)", keys::F9},
             {R"(kich1=\E[2~,)", keys::Ins},
             {R"(knp=\E[6~,)", keys::PgDn},
             {R"(kpp=\E[5~,)", keys::PgUp},
         }},
        // The VT100's keypad keys stand in for its missing function keys.
        {"vt100",
         {
             {R"(kcub1=\EOD,)", keys::Left},
             {R"(kcud1=\EOB,)", keys::Down},
             {R"(kcuf1=\EOC,)", keys::Right},
             {R"(kcuu1=\EOA,)", keys::Up},
             {R"(kent=\EOM,)", keys::Enter},
             {R"(kf1=\EOP,)", keys::F1},
             {R"(kf10=\EOx,)", keys::F10},
             {R"(kf2=\EOQ,)", keys::F2},
             {R"(kf3=\EOR,)", keys::F3},
             {R"(kf4=\EOS,)", keys::F4},
             {R"(kf5=\EOt,)", keys::F5},
             {R"(kf6=\EOu,)", keys::F6},
             {R"(kf7=\EOv,)", keys::F7},
             {R"(kf8=\EOl,)", keys::F8},
             {R"(kf9=\EOw,)", keys::F9},
         }},
    };
    // The reference stays valid until the program ends, and being const it keeps one test from
    // changing the expectations of another.
    return all;
}

}  // namespace terminfo_strings
