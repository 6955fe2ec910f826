// The running program's own process: its end, its standard output and the
// environment its children inherit.
#pragma once

#include <functional>
#include <string>

// How the program ends.
enum class ProcessEnd {
    Exit,    // through exit_program: the program's own end
    HangUp,  // the terminal went away: SIGHUP, or the end of its input
    Signal,  // another ending signal
};

// Called once as the program ends, however it ends, after the terminal is
// put back.
using ProcessEndHook = std::function<void(ProcessEnd)>;

class Process {
  public:
    virtual ~Process() = default;
    // Restores the terminal and ends the program with the status.
    [[noreturn]] virtual void exit_program(int status) = 0;
    // Sets what is called as the program ends; an empty hook removes it.
    virtual void set_end_hook(ProcessEndHook hook) = 0;
    // Writes text to standard output.
    virtual void write_stdout(const std::string& text) = 0;
    // Sets a variable of the environment, which every program started
    // from now on inherits.
    virtual void set_environment(const std::string& name, const std::string& value) = 0;
};
