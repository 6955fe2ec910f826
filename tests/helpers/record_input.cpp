// Test helper started as a child: reads its terminal without echo, byte by
// byte as they come, until a '.' or 3 seconds without one, and writes the
// bytes it got to the file named by $RECORD_INPUT_FILE (the file is written
// once, at the end). The terminal's modes are put back before it exits.
#include <fcntl.h>
#include <poll.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <string>

#include "tests/helpers/raw_input.h"

namespace {

// The bytes typed, without echo, up to a '.' or 3 seconds; the terminal's
// modes put back after.
std::string read_typed() {
    RawInput raw;
    std::string got;
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(3);
    while (got.empty() || got.back() != '.') {
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
            end - std::chrono::steady_clock::now());
        if (left.count() <= 0)
            break;
        pollfd p{STDIN_FILENO, POLLIN, 0};
        if (poll(&p, 1, static_cast<int>(left.count())) <= 0)
            continue;
        char byte;
        const ssize_t n = read(STDIN_FILENO, &byte, 1);
        if (n == 1)
            got.push_back(byte);
        else if (n == 0 || errno != EINTR)
            break;
    }
    return got;
}

}  // namespace

int main() {
    const std::string got = read_typed();
    if (const char* path = std::getenv("RECORD_INPUT_FILE")) {
        const int fd = open(path, O_WRONLY | O_CREAT | O_TRUNC, 0644);
        if (fd >= 0) {
            const ssize_t written = write(fd, got.data(), got.size());
            (void)written;
            close(fd);
        }
    }
    return 0;
}
