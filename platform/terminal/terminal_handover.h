// Lending the terminal to a child program and taking it back.
#pragma once

#include <string>

class TerminalHandover {
  public:
    virtual ~TerminalHandover() = default;
    // Puts the terminal in the modes the program found at its start (cooked,
    // echo, cursor shown), leaving the screen as it is.
    virtual void hand_over() = 0;
    // While the terminal is lent: says the line on a new line in the
    // terminal's own colours, after what the child left, and waits for a
    // key, which is thrown away.
    virtual void pause_with(const std::string& line) = 0;
    // Takes the terminal back in the program's own modes and repaints the
    // whole screen on the next update, whatever the child left on it.
    virtual void take_back() = 0;
};
