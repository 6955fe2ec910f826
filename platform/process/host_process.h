// The Process of the running program: ends through the restoring exit path,
// writes to file descriptor 1, sets its own environment.
#pragma once

#include <string>

#include "platform/process/process.h"

class HostProcess : public Process {
  public:
    // Holds nothing; the terminal registers its own restore hook when it starts.
    HostProcess() = default;
    // Restores the terminal (if it was taken over) and exits with the status.
    [[noreturn]] void exit_program(int status) override;
    // Called from the process's one exit path, whatever ends it: an ending
    // signal or the terminal's end ends it there without exit_program.
    void set_end_hook(ProcessEndHook hook) override;
    // Writes all of the text to standard output, unbuffered.
    void write_stdout(const std::string& text) override;
    // Sets the variable with setenv(3), replacing a value it had.
    void set_environment(const std::string& name, const std::string& value) override;

  private:
    static void run_end_hook(void* self);

    ProcessEndHook end_hook_;
    bool exiting_ = false;  // exit_program was called
};
