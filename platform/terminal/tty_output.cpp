// The terminal's output through write, with ppoll for room.
#include "platform/terminal/tty_output.h"

#include <poll.h>
#include <unistd.h>

#include <cerrno>
#include <ctime>

#include "platform/base/termination.h"

TtyOutput::Sent TtyOutput::send_update(std::string& bytes) {
    return send(bytes, false);
}

TtyOutput::Sent TtyOutput::send_last(std::string& bytes) {
    return send(bytes, true);
}

// Writes the bytes, the last output with its limit on waiting, an update
// until an ending signal; a wake-up of the signal pipe seen on the way is
// left for the next wait for input, which acts on it.
TtyOutput::Sent TtyOutput::send(std::string& bytes, bool last) {
    std::size_t done = 0;
    Sent sent = Sent::All;
    bool woken = false;
    int64_t last_progress_ns = clock_.now_ns();
    while (done < bytes.size()) {
        // An update gives way to an ending signal, which may have cut a write
        // short or ended a wait for room.
        if (!last && termination_requested()) {
            sent = Sent::Ending;
            break;
        }
        const ssize_t n = write(fd_, bytes.data() + done, bytes.size() - done);
        if (n > 0) {
            done += static_cast<std::size_t>(n);
            last_progress_ns = clock_.now_ns();
            continue;
        }
        if (n < 0 && errno == EINTR)
            continue;
        if (n == 0 || (errno != EAGAIN && errno != EWOULDBLOCK)) {
            sent = Sent::Failed;  // an error, or a write that took nothing
            break;
        }
        int64_t timeout_ns = -1;
        if (last) {
            timeout_ns = last_progress_ns + kLastOutputWaitNs - clock_.now_ns();
            if (timeout_ns <= 0) {
                sent = Sent::Failed;
                break;
            }
        }
        if (!wait_for_room(timeout_ns, woken)) {
            sent = Sent::Failed;
            break;
        }
    }
    bytes.erase(0, done);
    if (woken)
        notify_signal_wake();
    return sent;
}

// Waits up to timeout_ns (-1: without limit) until the terminal has room or
// a signal comes (the wake-up pipe is drained, and woken set, so the wait
// does not spin on it); false when the terminal is gone.
bool TtyOutput::wait_for_room(int64_t timeout_ns, bool& woken) {
    pollfd fds[2] = {{fd_, POLLOUT, 0}, {signal_wake_fd(), POLLIN, 0}};
    timespec timeout{};
    timeout.tv_sec = static_cast<time_t>(timeout_ns / kNsPerSecond);
    timeout.tv_nsec = static_cast<long>(timeout_ns % kNsPerSecond);
    const int n = ppoll(fds, 2, timeout_ns < 0 ? nullptr : &timeout, nullptr);
    if (n < 0)
        return errno == EINTR || errno == EAGAIN;
    if (fds[1].revents) {
        drain_signal_wake();
        woken = true;
    }
    return !(fds[0].revents & (POLLERR | POLLHUP | POLLNVAL));
}
