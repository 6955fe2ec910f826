// The running program's own process: its end and its standard output.
#pragma once

#include <string>

class Process {
public:
    virtual ~Process() = default;
    // Restores the terminal and ends the program with the status.
    [[noreturn]] virtual void exit_program(int status) = 0;
    // Writes text to standard output.
    virtual void write_stdout(const std::string& text) = 0;
};
