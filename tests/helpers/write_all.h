// What the helper programs share: writing a whole text to standard output.
// A header, not a program of its own: the build makes one program of each
// .cpp file in this directory.
#pragma once

#include <unistd.h>

#include <cerrno>
#include <cstddef>
#include <string>

// Writes all of text to standard output, again after an interrupted or short
// write; stops at the first failure.
inline void write_all(const std::string& text) {
    std::size_t done = 0;
    while (done < text.size()) {
        const ssize_t n = write(STDOUT_FILENO, text.data() + done, text.size() - done);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return;
        done += static_cast<std::size_t>(n);
    }
}
