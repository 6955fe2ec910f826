// The key table of the running terminal: the built-in table with the erase
// character as Backspace and the terminfo entry's key strings on top. The
// strings come from the entry ncurses has loaded, through tigetstr.
#include "platform/terminal/terminfo_keys.h"

#include <curses.h>
#include <term.h>

#include <cstring>

namespace {

// A terminfo key capability and the PC key it sends.
struct KeyCapability {
    const char* name;
    KeyCode key;
};

// The key strings that have a PC key. The shifted cursor and editing keys
// give the plain key, as the PC's grey keys do; kLFT5 and the like are the
// Ctrl forms that ncurses knows as extended capabilities (xterm, rxvt). The
// keypad's ka1 to kc3 are left out: in a child's application keypad mode
// they are the keypad digits, which the built-in table already gives.
constexpr KeyCapability kCapabilities[] = {
    {"kcuu1", keys::Up},       {"kcud1", keys::Down},     {"kcub1", keys::Left},
    {"kcuf1", keys::Right},    {"khome", keys::Home},     {"kend", keys::End},
    {"kich1", keys::Ins},      {"kdch1", keys::Del},      {"kpp", keys::PgUp},
    {"knp", keys::PgDn},       {"kf1", keys::F1},         {"kf2", keys::F2},
    {"kf3", keys::F3},         {"kf4", keys::F4},         {"kf5", keys::F5},
    {"kf6", keys::F6},         {"kf7", keys::F7},         {"kf8", keys::F8},
    {"kf9", keys::F9},         {"kf10", keys::F10},       {"kcbt", keys::ShiftTab},
    {"kent", keys::Enter},     {"kHOM", keys::Home},      {"kEND", keys::End},
    {"kLFT", keys::Left},      {"kRIT", keys::Right},     {"kPRV", keys::PgUp},
    {"kNXT", keys::PgDn},      {"kIC", keys::Ins},        {"kDC", keys::Del},
    {"kUP", keys::Up},         {"kDN", keys::Down},       {"kHOM5", keys::CtrlHome},
    {"kEND5", keys::CtrlEnd},  {"kLFT5", keys::CtrlLeft}, {"kRIT5", keys::CtrlRight},
    {"kPRV5", keys::CtrlPgUp}, {"kNXT5", keys::CtrlPgDn},
};

// The capability's string in the loaded entry, or nullptr when it has none.
const char* key_string(const char* name) {
    char* s = tigetstr(name);
    return s == reinterpret_cast<char*>(-1) ? nullptr : s;
}

}  // namespace

KeyTable terminal_key_table(uint8_t erase) {
    KeyTable table;
    // The built-in table has 7Fh as Backspace and 08h as Ctrl-Backspace.
    if (erase == 0x08) {
        table.bind("\b", keys::Backspace);
        table.bind("\x7f", keys::CtrlBackspace);
    }
    if (cur_term == nullptr)
        return table;
    // Only escape sequences are taken: a single byte keeps its built-in
    // meaning, so kbs never overrides the erase character, and an entry
    // whose cursor keys are control bytes cannot take Enter or Ctrl-H away.
    // A string the decoder cannot take whole as one key is left out.
    for (const KeyCapability& c : kCapabilities) {
        const char* s = key_string(c.name);
        if (s != nullptr && s[0] == '\x1b' && std::strlen(s) >= 2)
            table.bind(s, c.key);
    }
    return table;
}
