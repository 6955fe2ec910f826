// Test helper started as a child: switches on every terminal mode a program
// may forget to switch off and ends without switching any off. It goes to
// the alternate screen, turns on mouse reports (DEC modes 9, 1000, 1002,
// 1003, 1005, 1006, 1015), focus events (1004), bracketed paste (2004),
// origin mode, application cursor keys and keypad, turns off line wrap and
// hides the cursor, then shows "MODES ON". Options: --nonblock leaves its
// terminal's open files non-blocking (O_NONBLOCK); --foreground makes a
// process group of its own the terminal's foreground group; --kill ends it
// by SIGKILL instead of an exit.
#include <fcntl.h>
#include <signal.h>
#include <termios.h>
#include <unistd.h>

#include <cstring>
#include <string>

#include "tests/helpers/write_all.h"

int main(int argc, char** argv) {
    bool nonblock = false;
    bool foreground = false;
    bool kill_self = false;
    for (int i = 1; i < argc; ++i) {
        nonblock = nonblock || std::strcmp(argv[i], "--nonblock") == 0;
        foreground = foreground || std::strcmp(argv[i], "--foreground") == 0;
        kill_self = kill_self || std::strcmp(argv[i], "--kill") == 0;
    }
    std::string s = "\x1b[?1049h\x1b[H\x1b[2J";
    for (const char* mode : {"9", "1000", "1002", "1003", "1005", "1006", "1015", "1004", "2004"})
        s += std::string("\x1b[?") + mode + "h";
    s += "\x1b[?6h\x1b[?7l\x1b[?1h\x1b=\x1b[?25lMODES ON";
    write_all(s);
    if (nonblock) {
        for (int fd : {STDIN_FILENO, STDOUT_FILENO})
            fcntl(fd, F_SETFL, fcntl(fd, F_GETFL) | O_NONBLOCK);
    }
    if (foreground) {
        signal(SIGTTOU, SIG_IGN);
        setpgid(0, 0);
        tcsetpgrp(STDIN_FILENO, getpgrp());
    }
    if (kill_self)
        raise(SIGKILL);
    return 0;
}
