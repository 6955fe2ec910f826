// The terminal's input as the key reader reads it, on a real pseudo-terminal
// whose open file another program left non-blocking: when a byte the reader
// counted is taken by another reader, the reader waits for the next one
// beside the signals, so an ending signal ends that wait at once.
#include "platform/terminal/tty_input.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <signal.h>
#include <stdlib.h>
#include <sys/ioctl.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

#include <chrono>
#include <thread>

#include "platform/base/host_clock.h"
#include "platform/base/termination.h"
#include "platform/terminal/escape_wait.h"
#include "platform/terminal/key_reader.h"

namespace {

// A pseudo-terminal in raw mode, its terminal side non-blocking.
struct Pty {
    int master = -1;
    int terminal = -1;
    Pty() {
        master = posix_openpt(O_RDWR | O_NOCTTY);
        if (master < 0 || grantpt(master) != 0 || unlockpt(master) != 0)
            return;
        terminal = open(ptsname(master), O_RDWR | O_NOCTTY | O_NONBLOCK);
        termios raw{};
        if (terminal >= 0 && tcgetattr(terminal, &raw) == 0) {
            cfmakeraw(&raw);
            tcsetattr(terminal, TCSANOW, &raw);
        }
    }
    ~Pty() {
        if (terminal >= 0)
            close(terminal);
        if (master >= 0)
            close(master);
    }
    // Waits until the terminal side has n bytes queued.
    bool queued(int n) {
        for (int tries = 0; tries < 200; ++tries) {
            int count = 0;
            if (ioctl(terminal, FIONREAD, &count) == 0 && count >= n)
                return true;
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
        return false;
    }
};

// The reader has counted two bytes and taken the key of the first; another
// reader takes the second. The reader's wait for a key then waits for input
// beside the signals: SIGTERM wakes it at once, with the signal noted. (A
// wait on the terminal alone would wait for the next byte.)
TEST(TtyInput, AnEndingSignalEndsAReadWhoseCountedByteAnotherReaderTook) {
    int ready[2];
    ASSERT_EQ(pipe(ready), 0);
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        close(ready[0]);
        install_termination_handlers();
        Pty pty;
        if (pty.terminal < 0)
            _exit(3);
        HostClock clock;
        const KeyTable table;
        TtyInput input(pty.terminal);
        KeyReader reader(input, clock, table, kLocalEscapeWaitMs * kNsPerMillisecond);
        if (write(pty.master, "xy", 2) != 2 || !pty.queued(2))
            _exit(3);
        if (reader.poll() != KeyRead::Key || reader.take() != 0x2D78)
            _exit(4);
        char taken = 0;
        if (read(pty.terminal, &taken, 1) != 1 || taken != 'y')
            _exit(5);
        if (write(ready[1], "r", 1) != 1)
            _exit(3);
        const KeyRead r = reader.wait(-1);
        _exit(r == KeyRead::Woken && termination_requested() ? 1 : 6);
    }
    close(ready[1]);
    pollfd p{ready[0], POLLIN, 0};
    ASSERT_EQ(poll(&p, 1, 5000), 1) << "the child never came to its wait";
    close(ready[0]);
    // The child is in its wait, or about to be: the signal must end it either way.
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    kill(child, SIGTERM);
    int status = 0;
    pid_t ended = 0;
    for (int tries = 0; tries < 200 && ended == 0; ++tries) {
        ended = waitpid(child, &status, WNOHANG);
        if (ended == 0)
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    if (ended == 0) {
        kill(child, SIGKILL);
        waitpid(child, &status, 0);
        FAIL() << "the wait went on for 2 seconds after SIGTERM";
    }
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 1);
}

}  // namespace
