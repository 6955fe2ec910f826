// Test helper started as a child (or as the print command): switches on
// mouse reports and the alternate screen, writes its process id to the file
// named by $AWAIT_SIGNAL_FILE once it is ready, and waits 30 seconds. With
// --ignore it ignores SIGTERM and SIGHUP; with --until-key it also ends at
// the first byte it reads from its standard input.
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <cstring>
#include <string>

#include "tests/helpers/write_all.h"

int main(int argc, char** argv) {
    bool until_key = false;
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--ignore") == 0) {
            signal(SIGTERM, SIG_IGN);
            signal(SIGHUP, SIG_IGN);
        }
        until_key = until_key || std::strcmp(argv[i], "--until-key") == 0;
    }
    // Output may go nowhere (a print command's is thrown away).
    write_all("\x1b[?1049h\x1b[?1000h\x1b[?1006hCHILD WAITING");
    if (const char* path = std::getenv("AWAIT_SIGNAL_FILE")) {
        const std::string pid = std::to_string(getpid()) + "\n";
        const std::string partial = std::string(path) + ".new";
        const int fd = open(partial.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        if (fd >= 0) {
            const ssize_t n = write(fd, pid.data(), pid.size());
            (void)n;
            close(fd);
            rename(partial.c_str(), path);
        }
    }
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    for (;;) {
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
            end - std::chrono::steady_clock::now());
        if (left.count() <= 0)
            return 0;
        pollfd p{STDIN_FILENO, POLLIN, 0};
        const int n = poll(&p, until_key ? 1 : 0, static_cast<int>(left.count()));
        if (n > 0) {
            char byte;
            const ssize_t got = read(STDIN_FILENO, &byte, 1);
            (void)got;
            return 0;
        }
    }
}
