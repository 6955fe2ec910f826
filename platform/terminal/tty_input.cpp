// The terminal's input for the key reader.
#include "platform/terminal/tty_input.h"

#include <poll.h>
#include <sys/ioctl.h>
#include <termios.h>
#include <unistd.h>

#include <cerrno>
#include <ctime>

#include "platform/base/nano_clock.h"
#include "platform/base/termination.h"

// The end of input is final: once wait or read_byte sets ended_, wait returns Input at once, ready
// gives 0 and read_byte gives nothing. Wake-ups are looked at before the tty, so bytes typed
// meanwhile stay queued for the next wait.
KeySource::Wait TtyInput::wait(int64_t timeout_ns) {
    if (ended_)
        return Wait::Input;  // the next read reports the end
    pollfd fds[3] = {{fd_, POLLIN, 0}, {signal_wake_fd(), POLLIN, 0}, {wake_fd_, POLLIN, 0}};
    timespec timeout{};
    // 1,500,000,000 ns becomes 1 s and 500,000,000 ns; a negative timeout waits without limit.
    timeout.tv_sec = static_cast<time_t>(timeout_ns / kNsPerSecond);
    timeout.tv_nsec = static_cast<long>(timeout_ns % kNsPerSecond);
    // Descriptors of -1 are left out of the wait by ppoll itself.
    const int n = ppoll(fds, 3, timeout_ns < 0 ? nullptr : &timeout, nullptr);
    if (n < 0) {
        if (errno == EINTR || errno == EAGAIN)
            return Wait::Woken;
        ended_ = hung_up_ = true;
        return Wait::Input;
    }
    if (n == 0)
        return Wait::Timeout;
    if (fds[1].revents) {
        // Left undrained, the pipe would stay readable and end every later wait at once.
        drain_signal_wake();
        return Wait::Woken;
    }
    if (fds[2].revents)
        return Wait::Woken;
    // A hang-up with POLLIN still set does not end the input yet, so queued bytes can be read
    // first.
    if (!(fds[0].revents & POLLIN) && (fds[0].revents & (POLLHUP | POLLERR | POLLNVAL)))
        ended_ = hung_up_ = true;
    return Wait::Input;
}

std::size_t TtyInput::ready() {
    int n = 0;
    // A failed count is reported as nothing waiting.
    if (ended_ || ioctl(fd_, FIONREAD, &n) != 0 || n < 0)
        return 0;
    return static_cast<std::size_t>(n);
}

KeySource::Byte TtyInput::read_byte() {
    while (!ended_) {
        unsigned char byte = 0;
        const ssize_t n = read(fd_, &byte, 1);
        if (n == 1)
            return {Byte::Status::Read, byte};
        if (n < 0 && errno == EINTR) {
            end_if_termination_requested();
            continue;
        }
        // Left non-blocking by someone else, and the byte counted taken by
        // another reader: the reader waits for the next one, beside the
        // signals, as at any wait.
        if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK))
            return {Byte::Status::None};
        ended_ = true;
        hung_up_ = n < 0;
    }
    return {Byte::Status::Ended};
}

void TtyInput::flush() {
    tcflush(fd_, TCIFLUSH);
}
