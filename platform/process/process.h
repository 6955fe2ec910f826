// The running program's own process: its end, its standard output and the
// environment its children inherit.
#pragma once

#include <string>

class Process {
  public:
    virtual ~Process() = default;
    // Restores the terminal and ends the program with the status.
    [[noreturn]] virtual void exit_program(int status) = 0;
    // Writes text to standard output.
    virtual void write_stdout(const std::string& text) = 0;
    // Sets a variable of the environment, which every program started
    // from now on inherits.
    virtual void set_environment(const std::string& name, const std::string& value) = 0;
};
