// Test helper started as a child: leaves the terminal as a crashed
// full-screen program would. It puts the terminal in raw mode (no output
// processing, no signals, reads of one byte), paints the whole screen in
// colours, hides the cursor, switches on application cursor and keypad keys,
// a scroll region and origin mode, switches off line wrap, selects the
// line-drawing character set and leaves a colour set; with --insert-mode it
// also leaves the terminal in insert mode. It then shows "CHILD READY", reads
// one key and exits without restoring anything.
#include <termios.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <string>

#include "tests/helpers/write_all.h"

int main(int argc, char** argv) {
    termios modes{};
    if (tcgetattr(STDIN_FILENO, &modes) == 0) {
        cfmakeraw(&modes);
        modes.c_cc[VMIN] = 1;
        modes.c_cc[VTIME] = 0;
        tcsetattr(STDIN_FILENO, TCSANOW, &modes);
    }
    // Yellow on red over the whole screen, each row numbered.
    std::string s = "\x1b[0;33;41m\x1b[H\x1b[2J";
    for (int row = 1; row <= 25; ++row)
        s += "\x1b[" + std::to_string(row) + ";1H" + std::string(70, '#') + std::to_string(row);
    s += "\x1b[12;30H\x1b[1;37;42mCHILD READY";
    // Keys in application mode, a scroll region, the cursor hidden, a colour
    // left set; origin mode on, wrapping off, line drawing for letters.
    s += "\x1b[?1h\x1b=\x1b[5;20r\x1b[?25l\x1b[1;5;35;44m\x1b[?6h\x1b[?7l\x1b(0";
    if (argc > 1 && std::strcmp(argv[1], "--insert-mode") == 0)
        s += "\x1b[4h";
    write_all(s);
    char key;
    while (read(STDIN_FILENO, &key, 1) < 0 && errno == EINTR) {
    }
    return 0;
}
