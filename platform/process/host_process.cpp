// The program's own process on the host.
#include "platform/process/host_process.h"

#include <unistd.h>

#include <cerrno>
#include <cstdlib>

#include "platform/base/termination.h"

void HostProcess::exit_program(int status) {
    end_process(status);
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
