// The program's own process on the host.
#include "platform/process/host_process.h"

#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <cstdlib>

#include "platform/base/termination.h"

void HostProcess::exit_program(int status) {
    exiting_ = true;
    end_process(status);
}

void HostProcess::set_end_hook(ProcessEndHook hook) {
    end_hook_ = std::move(hook);
    ::set_end_hook(end_hook_ ? run_end_hook : nullptr, this);
}

// How the process ends, told to the hook: exit_program, else the ending
// signal that arrived; without one the terminal's input has ended.
void HostProcess::run_end_hook(void* self) {
    HostProcess& process = *static_cast<HostProcess*>(self);
    const int signal = termination_signal();
    if (process.exiting_)
        process.end_hook_(ProcessEnd::Exit);
    else if (signal == 0 || signal == SIGHUP)
        process.end_hook_(ProcessEnd::HangUp);
    else
        process.end_hook_(ProcessEnd::Signal);
}

void HostProcess::write_stdout(const std::string& text) {
    std::size_t done = 0;
    while (done < text.size()) {
        const ssize_t n = write(STDOUT_FILENO, text.data() + done, text.size() - done);
        if (n > 0) {
            done += static_cast<std::size_t>(n);
        } else if (n < 0 && errno != EINTR) {
            return;  // nowhere to write to: the text is lost, as on a closed console
        }
    }
}

void HostProcess::set_environment(const std::string& name, const std::string& value) {
    setenv(name.c_str(), value.c_str(), 1);
}
