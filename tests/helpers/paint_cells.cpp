// A small program for the harness's own tests: paints known text in known
// colours with plain escape sequences, shows the bytes of every key it reads,
// reports its terminal size on SIGWINCH, and exits with a known status on 'q'
// (4 when its terminal goes away).
//
// Options: --hide-cursor, --app-cursor (asks for application cursor keys),
// --ignore-hup, --leave-raw (exits without restoring the terminal modes),
// --exit N (status on 'q', default 3), --env NAME (shows that variable; repeatable).
#include <poll.h>
#include <signal.h>
#include <sys/ioctl.h>
#include <termios.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "tests/helpers/write_all.h"

namespace {

// The write end of a pipe the SIGWINCH handler writes to, so the main loop never misses one.
int winch_pipe = -1;

// Tells the main loop that the terminal size changed.
void on_winch(int) {
    int saved = errno;
    ssize_t ignored = write(winch_pipe, "w", 1);
    (void)ignored;
    errno = saved;
}

// The escape sequence that moves the cursor to a 0-based row and column.
std::string at(int row, int col) {
    return "\x1b[" + std::to_string(row + 1) + ";" + std::to_string(col + 1) + "H";
}

// Paints the fixed test picture; the "ready" marker comes last.
void paint(bool hide_cursor, bool app_cursor, const std::vector<std::string>& env_names) {
    std::string s = "\x1b[H\x1b[2J";
    s += at(0, 0) + "plain";
    s += at(1, 4) + "\x1b[31;44mred/blue\x1b[0m";
    s += at(2, 0) + "\x1b[1;93;100mbright\x1b[0m";
    s += at(3, 0) + "\x1b[5;7;4mattrs\x1b[0m";
    s += at(4, 0) + "┌─┐│└┘░▒▓█";
    s += at(5, 0) + "\x1b[38;5;12;48;5;6midx\x1b[0m";
    s += at(6, 0) + "\x1b[38;2;224;224;0;48;2;0;0;224mrgb\x1b[0m";
    s += at(6, 10) + "\x1b[38;5;231mcube\x1b[0m";
    char cwd[4096];
    s += at(14, 0) + "cwd=" + (getcwd(cwd, sizeof cwd) ? cwd : "?");
    int row = 15;
    for (const auto& name : env_names) {
        const char* value = getenv(name.c_str());
        s += at(row++, 0) + name + "=" + (value ? value : "(unset)");
    }
    if (app_cursor) {
        s += "\x1b[?1h";
    }
    s += at(7, 0) + "ready";
    s += "\x1b[4 q";
    if (hide_cursor) {
        s += "\x1b[?25l";
    }
    s += at(10, 20);
    write_all(s);
}

// Shows the current terminal size on row 13.
void show_size() {
    winsize ws{};
    ioctl(STDIN_FILENO, TIOCGWINSZ, &ws);
    write_all(at(13, 0) + "size " + std::to_string(ws.ws_row) + "x" + std::to_string(ws.ws_col) +
              at(10, 20));
}

}  // namespace

// Paints, then echoes keys as hex until 'q' or hang-up.
int main(int argc, char** argv) {
    bool hide_cursor = false, app_cursor = false, ignore_hup = false, leave_raw = false;
    int exit_status = 3;
    std::vector<std::string> env_names;
    for (int i = 1; i < argc; ++i) {
        std::string a = argv[i];
        if (a == "--hide-cursor") {
            hide_cursor = true;
        } else if (a == "--app-cursor") {
            app_cursor = true;
        } else if (a == "--ignore-hup") {
            ignore_hup = true;
        } else if (a == "--leave-raw") {
            leave_raw = true;
        } else if (a == "--exit" && i + 1 < argc) {
            exit_status = std::atoi(argv[++i]);
        } else if (a == "--env" && i + 1 < argc) {
            env_names.push_back(argv[++i]);
        }
    }
    if (ignore_hup) {
        signal(SIGHUP, SIG_IGN);
    }
    int winch_fds[2];
    if (pipe(winch_fds) < 0) {
        return 2;
    }
    winch_pipe = winch_fds[1];
    struct sigaction sa {};
    sa.sa_handler = on_winch;
    sa.sa_flags = SA_RESTART;
    sigaction(SIGWINCH, &sa, nullptr);

    termios saved{};
    tcgetattr(STDIN_FILENO, &saved);
    termios raw = saved;
    cfmakeraw(&raw);
    raw.c_cc[VMIN] = 1;
    raw.c_cc[VTIME] = 0;
    tcsetattr(STDIN_FILENO, TCSANOW, &raw);

    paint(hide_cursor, app_cursor, env_names);

    std::string keys = "keys:";
    int status = 4;
    for (;;) {
        pollfd fds[2] = {{STDIN_FILENO, POLLIN, 0}, {winch_fds[0], POLLIN, 0}};
        if (poll(fds, 2, -1) < 0) {
            continue;  // EINTR
        }
        char buf[256];
        if (fds[1].revents & POLLIN) {
            ssize_t ignored = read(winch_fds[0], buf, sizeof buf);
            (void)ignored;
            show_size();
        }
        if (fds[0].revents == 0) {
            continue;
        }
        ssize_t n = read(STDIN_FILENO, buf, sizeof buf);
        if (n < 0 && errno == EINTR) {
            continue;
        }
        if (n <= 0) {
            break;  // the terminal is gone
        }
        bool quit = false;
        for (ssize_t i = 0; i < n; ++i) {
            char hex[4];
            std::snprintf(hex, sizeof hex, " %02x", static_cast<unsigned char>(buf[i]));
            keys += hex;
            quit = quit || buf[i] == 'q';
        }
        write_all(at(12, 0) + keys + at(10, 20));
        if (quit) {
            status = exit_status;
            break;
        }
    }
    if (!leave_raw) {
        tcsetattr(STDIN_FILENO, TCSANOW, &saved);
    }
    return status;
}
