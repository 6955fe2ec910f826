// The key table of the running terminal: the built-in table, the terminal's
// erase character and the key strings of its terminfo entry.
#pragma once

#include <cstdint>

#include "platform/terminal/key_table.h"

// The key table for the terminal whose terminfo entry ncurses has loaded;
// `erase` is the tty's erase character (termios VERASE) at start.
KeyTable terminal_key_table(uint8_t erase);
