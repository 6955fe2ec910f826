// Starting a program file as a child process and waiting for its end.
#include "platform/process/child_process.h"

#include <fcntl.h>
#include <poll.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <cstdint>

#include "platform/base/host_clock.h"
#include "platform/base/termination.h"
#include "platform/process/kernel_confinement.h"

extern char** environ;

namespace {

// How long a child may take to end after an ending signal was passed on.
constexpr int64_t kGraceNs = 3 * kNsPerSecond;

// Without a descriptor for the child's end, how often its end is looked for.
constexpr int kFallbackPollMs = 50;

// Nanoseconds on the monotonic clock the programs count seconds on.
int64_t monotonic_ns() {
    return HostClock().now_ns();
}

// The signal a child is sent when the program was asked to end by `signal`:
// a hang-up or a termination request as it came, any other as SIGTERM.
int signal_for_child(int signal) {
    return signal == SIGHUP || signal == SIGTERM ? signal : SIGTERM;
}

// In the child: every signal back to its default disposition, none blocked.
void reset_signals() {
    struct sigaction dfl = {};
    dfl.sa_handler = SIG_DFL;
    sigemptyset(&dfl.sa_mask);
    for (int sig = 1; sig < NSIG; ++sig) {
        if (sig != SIGKILL && sig != SIGSTOP)
            sigaction(sig, &dfl, nullptr);
    }
    sigset_t none;
    sigemptyset(&none);
    sigprocmask(SIG_SETMASK, &none, nullptr);
}

// What the child enters between fork and exec, made before fork: the
// filter is built with the address of the very path the child's exec gets.
struct ChildEntry {
    int ruleset = -1;
    std::vector<sock_filter> filter;
    sock_fprog program{};
    bool confined = false;
};

// In the child: sets up the process as asked, enters its confinement and
// runs the program; reports the errno of the step that failed through the
// pipe. Only async-signal-safe calls, since it runs between fork and exec.
[[noreturn]] void run_in_child(const char* program, char* const* argv, char* const* envp,
                               const ChildOptions& options, const char* directory,
                               const ChildEntry& entry, int report_fd) {
    reset_signals();
    if (options.stdin_fd >= 0 && options.stdin_fd != STDIN_FILENO) {
        dup2(options.stdin_fd, STDIN_FILENO);
    }
    if (options.discard_output) {
        int null_fd = open("/dev/null", O_WRONLY);
        if (null_fd >= 0) {
            dup2(null_fd, STDOUT_FILENO);
            dup2(null_fd, STDERR_FILENO);
            if (null_fd > STDERR_FILENO)
                close(null_fd);
        }
    }
    if (directory != nullptr && chdir(directory) != 0) {
        // The program starts all the same, in the caller's directory.
    }
    int error = 0;
    if (entry.confined)
        error = confinement_enter(entry.ruleset, entry.filter.empty() ? nullptr : &entry.program);
    if (error == 0) {
        execve(program, argv, envp);
        error = errno;
    }
    ssize_t written = write(report_fd, &error, sizeof error);
    (void)written;
    _exit(127);
}

// The null-ended array of pointers into the strings, as execve takes it.
std::vector<char*> pointers_to(const std::vector<std::string>& strings) {
    std::vector<char*> pointers;
    for (const std::string& s : strings)
        pointers.push_back(const_cast<char*>(s.c_str()));
    pointers.push_back(nullptr);
    return pointers;
}

}  // namespace

pid_t child_process_start(const std::string& program, const std::vector<std::string>& argv,
                          const ChildOptions& options) {
    // Everything the child needs is built before fork: it may not allocate.
    std::vector<char*> args = pointers_to(argv);
    std::vector<char*> own_environment;
    if (options.environment)
        own_environment = pointers_to(*options.environment);
    char* const* envp = options.environment ? own_environment.data() : environ;
    const char* directory = options.directory.empty() ? nullptr : options.directory.c_str();
    ChildEntry entry;
    if (options.confinement) {
        entry.confined = true;
        entry.ruleset = options.confinement->landlock_ruleset;
        if (options.confinement->refuse_later_exec) {
            entry.filter = exec_once_filter(program.c_str());
            entry.program.len = static_cast<unsigned short>(entry.filter.size());
            entry.program.filter = entry.filter.data();
        }
    }

    int report[2];
    if (pipe2(report, O_CLOEXEC) != 0)
        return -1;
    pid_t pid = fork();
    if (pid == 0)
        run_in_child(program.c_str(), args.data(), envp, options, directory, entry, report[1]);
    const int fork_error = errno;
    close(report[1]);
    if (pid < 0) {
        close(report[0]);
        errno = fork_error;
        return -1;
    }
    int error = 0;
    ssize_t got;
    do {
        got = read(report[0], &error, sizeof error);
    } while (got < 0 && errno == EINTR);
    close(report[0]);
    if (got > 0) {
        child_process_wait(pid);
        errno = error;
        return -1;
    }
    return pid;
}

std::optional<ChildEnd> child_process_wait_end(pid_t pid) {
    // The child's end as a readable descriptor (pidfd_open, Linux 5.3; the
    // system call itself, as the C library's header lacks C++ linkage), so
    // one poll waits for it and for the signals' wake-up pipe together.
    const int end_fd = static_cast<int>(syscall(SYS_pidfd_open, pid, 0));
    int64_t give_up_ns = -1;
    int status = 0;
    pid_t done;
    for (;;) {
        done = waitpid(pid, &status, WNOHANG);
        if (done == pid || (done < 0 && errno != EINTR))
            break;
        if (termination_requested() && give_up_ns < 0) {
            kill(pid, signal_for_child(termination_signal()));
            give_up_ns = monotonic_ns() + kGraceNs;
        }
        int timeout_ms = -1;
        if (give_up_ns >= 0) {
            const int64_t left = give_up_ns - monotonic_ns();
            if (left <= 0)
                end_process(1);
            timeout_ms = static_cast<int>((left + kNsPerMillisecond - 1) / kNsPerMillisecond);
        }
        if (end_fd < 0)
            timeout_ms = timeout_ms < 0 ? kFallbackPollMs : std::min(timeout_ms, kFallbackPollMs);
        pollfd fds[2] = {{end_fd, POLLIN, 0}, {signal_wake_fd(), POLLIN, 0}};
        poll(fds, 2, timeout_ms);
        if (fds[1].revents)
            drain_signal_wake();
    }
    if (end_fd >= 0)
        close(end_fd);
    if (give_up_ns >= 0)
        end_process(1);
    if (done != pid)
        return std::nullopt;
    if (WIFSIGNALED(status))
        return ChildEnd{0, WTERMSIG(status)};
    return ChildEnd{WEXITSTATUS(status), 0};
}

int child_end_status(const std::optional<ChildEnd>& end) {
    if (!end)
        return -1;
    return end->signal != 0 ? 128 + end->signal : end->status;
}

int child_process_wait(pid_t pid) {
    return child_end_status(child_process_wait_end(pid));
}

ScopedSignal::ScopedSignal(int signal, void (*handler)(int)) : signal_(signal) {
    struct sigaction action = {};
    action.sa_handler = handler;
    sigemptyset(&action.sa_mask);
    sigaction(signal_, &action, &old_);
}

ScopedSignal::~ScopedSignal() {
    sigaction(signal_, &old_, nullptr);
}
