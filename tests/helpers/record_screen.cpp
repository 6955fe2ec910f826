// Test helper started as a child: records where it finds the terminal's
// cursor, asking the terminal itself (a cursor position report), as "ROW;COL"
// counted from 1 in the file named by $RECORD_SCREEN_FILE ("none" when no
// answer comes within 3 seconds); then writes "record_screen" where the
// cursor is, so the test can see the screen the program found, and waits
// for a byte from the terminal or 10 seconds. The terminal's modes are put
// back before it exits.
#include <fcntl.h>
#include <poll.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "tests/helpers/raw_input.h"
#include "tests/helpers/write_all.h"

namespace {

// The next byte of the terminal, within the milliseconds; -1 when none came.
int read_byte(int timeout_ms) {
    pollfd p{STDIN_FILENO, POLLIN, 0};
    if (poll(&p, 1, timeout_ms) <= 0)
        return -1;
    unsigned char byte;
    return read(STDIN_FILENO, &byte, 1) == 1 ? byte : -1;
}

// The report's "ROW;COL" out of its answer, ESC [ ROW ; COL R.
std::string cursor_position() {
    write_all("\x1b[6n");
    std::string answer;
    for (int byte = read_byte(3000); byte >= 0; byte = read_byte(3000)) {
        if (byte == 'R')
            return answer.size() > 2 ? answer.substr(2) : "none";
        answer.push_back(static_cast<char>(byte));
    }
    return "none";
}

}  // namespace

int main() {
    RawInput raw;
    const std::string position = cursor_position();
    if (const char* path = std::getenv("RECORD_SCREEN_FILE")) {
        if (FILE* out = std::fopen(path, "w")) {
            std::fprintf(out, "%s\n", position.c_str());
            std::fclose(out);
        }
    }
    write_all("record_screen");
    read_byte(10000);
    return 0;
}
