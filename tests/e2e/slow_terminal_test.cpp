// A terminal that takes Parvelin's output slowly: its open file left
// non-blocking by another program that shares it (a background job can),
// and its buffer full while the terminal reads nothing, an update waits for
// room and reaches the terminal whole once it reads again; an ending signal
// while it waits ends Parvelin at once, the terminal's modes put back.
#include <fcntl.h>
#include <signal.h>
#include <sys/ioctl.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstring>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "tests/e2e/menu_fixture.h"
#include "tests/e2e/pty_screen.h"

namespace e2e {
namespace {

// Parvelin's menu with its first two entries, as the tests start it.
const FixturePage kPage = {{"First", "Z:\\BIN\\TRUE"}, {"Second", "Z:\\BIN\\TRUE"}};

class SlowTerminal : public ::testing::Test {
  protected:
    TempHome home;
    std::optional<PtyScreen> screen;
    // Parvelin's own open file of the terminal, taken from it.
    int terminal_ = -1;
    PtyScreen& s() { return *screen; }

    // Starts the program on the menu and waits for text at (row, col);
    // takes its open file of the terminal (GTEST_SKIP when it cannot).
    void start(const std::string& program, int row, int col, const std::string& text) {
        home.write_menu(menu_file_bytes({1, 14, 15, 4, 11, 10, 12}, {kPage}));
        screen.emplace(home.options_for(program));
        ASSERT_TRUE(s().wait_for_text(row, col, text));
        // Debian 12's C library declares these without C linkage: the
        // system calls themselves.
        const int pidfd = static_cast<int>(syscall(SYS_pidfd_open, s().pid(), 0));
        if (pidfd >= 0) {
            terminal_ = static_cast<int>(syscall(SYS_pidfd_getfd, pidfd, STDOUT_FILENO, 0));
            close(pidfd);
        }
        if (terminal_ < 0)
            GTEST_SKIP() << "cannot take the program's terminal with pidfd_getfd: "
                         << std::strerror(errno);
    }
    void start_parvelin() { start(kParvelinPath, 4, 30, "First"); }
    void TearDown() override {
        if (terminal_ >= 0)
            close(terminal_);
    }

    // Leaves Parvelin's terminal non-blocking and fills its buffer with NUL
    // bytes, which a terminal shows as nothing, until it takes no more (the
    // kernel moves what it holds on in steps, so it may take more after a
    // moment).
    void fill_the_terminal() {
        const int flags = fcntl(terminal_, F_GETFL);
        ASSERT_EQ(fcntl(terminal_, F_SETFL, flags | O_NONBLOCK), 0);
        const std::string nuls(4096, '\0');
        std::size_t written = 0;
        for (bool took = true; took;) {
            took = false;
            for (;;) {
                const ssize_t n = write(terminal_, nuls.data(), nuls.size());
                if (n <= 0) {
                    ASSERT_TRUE(errno == EAGAIN || errno == EWOULDBLOCK) << std::strerror(errno);
                    break;
                }
                took = true;
                written += static_cast<std::size_t>(n);
                ASSERT_LT(written, std::size_t{1} << 24) << "the terminal's buffer never fills";
            }
            std::this_thread::sleep_for(Millis(50));
        }
    }

    // True once Parvelin has ended, seen without reaping it or reading the
    // terminal.
    bool ended_within(Millis timeout) {
        const auto deadline = Clock::now() + timeout;
        while (Clock::now() < deadline) {
            siginfo_t info{};
            if (waitid(P_PID, static_cast<id_t>(s().pid()), &info, WEXITED | WNOHANG | WNOWAIT) ==
                    0 &&
                info.si_pid == s().pid())
                return true;
            std::this_thread::sleep_for(Millis(10));
        }
        return false;
    }
};

TEST_F(SlowTerminal, AnUpdateTheTerminalHasNoRoomForReachesItWholeOnceItReads) {
    start_parvelin();
    if (IsSkipped())
        return;
    s().send(key::Down);
    ASSERT_TRUE(s().wait_for_text(6, 24, "=> 2. Second"));
    const std::vector<std::string> second_selected = menu_picture(s());
    s().send(key::Up);
    ASSERT_TRUE(s().wait_for_text(4, 24, "=> 1. First"));
    ASSERT_TRUE(s().wait_quiet(Millis(100)));

    fill_the_terminal();
    s().send(key::Down);
    // Parvelin reads the key and has an update the terminal has no room for.
    std::this_thread::sleep_for(Millis(300));
    EXPECT_TRUE(s().wait_until([&] { return menu_picture(s()) == second_selected; },
                               "the second entry selected"))
        << differences(second_selected, menu_picture(s()));
}

// Kestravo waits for a key without a time limit: a resize that comes while
// its update waits for room must still be acted on once the terminal reads.
TEST_F(SlowTerminal, AResizeWhileAnUpdateWaitsForRoomIsRepaintedOnceTheTerminalReads) {
    start(kKestravoPath, 8, 4, "Add program");
    if (IsSkipped())
        return;
    ASSERT_TRUE(s().wait_quiet(Millis(100)));
    const std::size_t before = s().bytes_received();
    fill_the_terminal();
    s().send(key::Down);
    std::this_thread::sleep_for(Millis(300));
    const winsize larger{30, 100, 0, 0};
    ASSERT_EQ(ioctl(terminal_, TIOCSWINSZ, &larger), 0);
    std::this_thread::sleep_for(Millis(100));
    EXPECT_TRUE(s().wait_until(
        [&] { return s().received().find("\x1b[H\x1b[2J", before) != std::string::npos; },
        "the repaint at the new size"));
}

// The wait for room is Parvelin's own on a non-blocking open file, the
// kernel's in a blocking write otherwise: either way the signal ends it.
class SlowTerminalEnding : public SlowTerminal, public ::testing::WithParamInterface<bool> {};

TEST_P(SlowTerminalEnding, AnEndingSignalWhileTheUpdateWaitsForRoomEndsAtOnce) {
    start_parvelin();
    if (IsSkipped())
        return;
    fill_the_terminal();
    if (!GetParam()) {
        const int flags = fcntl(terminal_, F_GETFL);
        ASSERT_EQ(fcntl(terminal_, F_SETFL, flags & ~O_NONBLOCK), 0);
    }
    s().send(key::Down);
    std::this_thread::sleep_for(Millis(300));
    s().kill(SIGTERM);
    // Nothing is read from the terminal meanwhile: it stays full.
    EXPECT_TRUE(ended_within(Millis(2000)));
    const std::optional<termios> modes = s().tty_modes();
    ASSERT_TRUE(modes.has_value());
    EXPECT_TRUE(same_modes(s().start_modes(), *modes));
    EXPECT_EQ(s().wait_exit(), ExitStatus::exited(1));
}

INSTANTIATE_TEST_SUITE_P(OpenFile, SlowTerminalEnding, ::testing::Bool(),
                         [](const testing::TestParamInfo<bool>& info) {
                             return info.param ? "NonBlocking" : "Blocking";
                         });

}  // namespace
}  // namespace e2e
