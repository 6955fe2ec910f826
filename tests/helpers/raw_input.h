// What the helper programs share: their terminal's input read a byte at a
// time without echo while an object lives, the modes put back after it.
// A header, not a program of its own: the build makes one program of each
// .cpp file in this directory.
#pragma once

#include <termios.h>
#include <unistd.h>

class RawInput {
  public:
    // Nothing changes when standard input is no terminal.
    RawInput() : tty_(tcgetattr(STDIN_FILENO, &before_) == 0) {
        if (!tty_)
            return;
        termios raw = before_;
        raw.c_lflag &= ~static_cast<tcflag_t>(ICANON | ECHO);
        raw.c_cc[VMIN] = 1;
        raw.c_cc[VTIME] = 0;
        tcsetattr(STDIN_FILENO, TCSANOW, &raw);
    }
    ~RawInput() {
        if (tty_)
            tcsetattr(STDIN_FILENO, TCSANOW, &before_);
    }
    RawInput(const RawInput&) = delete;
    RawInput& operator=(const RawInput&) = delete;

  private:
    termios before_{};
    bool tty_;
};
