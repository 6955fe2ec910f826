// Starting a program file as a child process and waiting for its end.
#include "platform/child_process.h"

#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>

namespace {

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

// In the child: sets up the process as asked and runs the program; reports
// the exec's errno through the pipe when it fails. Only async-signal-safe
// calls, since it runs between fork and exec.
[[noreturn]] void run_in_child(const char* program, char* const* argv, const ChildOptions& options,
                               const char* directory, int report_fd) {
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
    execv(program, argv);
    int error = errno;
    ssize_t written = write(report_fd, &error, sizeof error);
    (void)written;
    _exit(127);
}

}  // namespace

pid_t child_process_start(const std::string& program, const std::vector<std::string>& argv,
                          const ChildOptions& options) {
    // Everything the child needs is built before fork: it may not allocate.
    std::vector<char*> args;
    for (const std::string& arg : argv)
        args.push_back(const_cast<char*>(arg.c_str()));
    args.push_back(nullptr);
    const char* directory = options.directory.empty() ? nullptr : options.directory.c_str();

    int report[2];
    if (pipe2(report, O_CLOEXEC) != 0)
        return -1;
    pid_t pid = fork();
    if (pid == 0)
        run_in_child(program.c_str(), args.data(), options, directory, report[1]);
    close(report[1]);
    if (pid < 0) {
        close(report[0]);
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
        return -1;
    }
    return pid;
}

int child_process_wait(pid_t pid) {
    int status = 0;
    while (waitpid(pid, &status, 0) < 0) {
        if (errno != EINTR)
            return -1;
    }
    if (WIFSIGNALED(status))
        return 128 + WTERMSIG(status);
    return WEXITSTATUS(status);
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
