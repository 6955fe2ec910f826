// The runner of a program to its end with its standard streams caught: the
// pseudo-terminal from openpty, pipes for the streams, a fork whose child
// connects them and starts the program, and one poll loop over everything
// the program writes.
#include "tests/e2e/program_run.h"

#include <fcntl.h>
#include <poll.h>
#include <pty.h>
#include <signal.h>
#include <sys/ioctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <stdexcept>

#include "tests/e2e/config_folders.h"
#include "tests/e2e/exec_strings.h"

namespace e2e {

// Forks the child with its streams connected, then reads the terminal and the
// two pipes until the child has ended and they are closed, or time is up.
ProgramRun run_program(const RunOptions& options) {
    if (!options.terminal && (options.in == Stream::Terminal || options.out == Stream::Terminal))
        throw std::invalid_argument("a stream on the terminal of a run without one");
    ProgramRun run;
    int master = -1, slave = -1;
    if (options.terminal) {
        winsize size{25, 80, 0, 0};
        if (openpty(&master, &slave, nullptr, nullptr, &size) != 0)
            throw std::runtime_error("openpty failed");
        tcgetattr(master, &run.modes_before);
    }
    int out_pipe[2], err_pipe[2];
    if (pipe2(out_pipe, O_CLOEXEC) != 0 || pipe2(err_pipe, O_CLOEXEC) != 0)
        throw std::runtime_error("pipe failed");
    std::vector<std::string> argv = options.argv;
    std::vector<std::string> env = options.env;
    const EmptyConfigFolders config;
    config.fill_in(env);
    std::vector<char*> c_argv = c_strings(argv);
    std::vector<char*> c_env = c_strings(env);

    pid_t pid = fork();
    if (pid == 0) {
        setsid();
        if (slave >= 0)
            ioctl(slave, TIOCSCTTY, 0);
        int null = open("/dev/null", O_RDWR);
        int full = open("/dev/full", O_WRONLY);
        auto target = [&](Stream s, int pipe_end) {
            switch (s) {
                case Stream::Terminal:
                    return slave;
                case Stream::Pipe:
                    return pipe_end;
                case Stream::Full:
                    return full;
                default:
                    return null;
            }
        };
        dup2(target(options.in, null), STDIN_FILENO);
        dup2(target(options.out, out_pipe[1]), STDOUT_FILENO);
        dup2(err_pipe[1], STDERR_FILENO);
        close_range(3, ~0U, 0);
        if (!options.cwd.empty() && chdir(options.cwd.c_str()) != 0)
            _exit(126);
        execve(options.program.empty() ? c_argv[0] : options.program.c_str(), c_argv.data(),
               c_env.data());
        _exit(127);
    }
    if (slave >= 0)
        close(slave);
    close(out_pipe[1]);
    close(err_pipe[1]);
    if (pid < 0) {
        for (int fd : {master, out_pipe[0], err_pipe[0]})
            if (fd >= 0)
                close(fd);
        throw std::runtime_error("fork failed");
    }

    // Everything the program writes is taken in until it has ended and
    // closed its streams, or the time is up. Without a terminal its place in
    // the poll is an fd of -1, which poll passes over.
    std::string* sinks[] = {&run.terminal, &run.out, &run.err};
    pollfd fds[] = {{master, POLLIN, 0}, {out_pipe[0], POLLIN, 0}, {err_pipe[0], POLLIN, 0}};
    auto deadline = Clock::now() + options.wait;
    bool ended = false;
    for (;;) {
        int status = 0;
        if (!ended && waitpid(pid, &status, WNOHANG) == pid) {
            ended = true;
            run.status = WIFSIGNALED(status) ? ExitStatus::killed_by(WTERMSIG(status))
                                             : ExitStatus::exited(WEXITSTATUS(status));
        }
        bool open = false;
        for (pollfd& p : fds)
            open = open || p.fd >= 0;
        auto left = std::chrono::duration_cast<Millis>(deadline - Clock::now()).count();
        if ((ended && !open) || left <= 0)
            break;
        if (!open) {
            usleep(1000);
            continue;
        }
        if (poll(fds, 3, static_cast<int>(std::min<long>(left, 50))) < 0 && errno != EINTR)
            break;
        for (int i = 0; i < 3; ++i) {
            if (fds[i].fd < 0 || fds[i].revents == 0)
                continue;
            char buffer[4096];
            ssize_t n = read(fds[i].fd, buffer, sizeof buffer);
            if (n > 0) {
                sinks[i]->append(buffer, static_cast<size_t>(n));
            } else if (n == 0 || errno != EINTR) {
                // End of a pipe, or EIO once no process holds the terminal
                // (whose master stays open for its modes after the run).
                if (i > 0)
                    close(fds[i].fd);
                fds[i].fd = -1;
            }
        }
    }
    if (!ended) {
        kill(-pid, SIGKILL);
        kill(pid, SIGKILL);
        waitpid(pid, nullptr, 0);
    }
    if (master >= 0) {
        tcgetattr(master, &run.modes_after);
        close(master);
    }
    for (int i = 1; i < 3; ++i)
        if (fds[i].fd >= 0)
            close(fds[i].fd);
    return run;
}

ProgramRun run_command(const std::vector<std::string>& argv,
                       const std::map<std::string, std::string>& vars, const std::string& cwd) {
    std::map<std::string, std::string> env = vars;
    env.emplace("PATH", "/usr/bin:/bin");
    return run_program(RunOptions{.argv = argv,
                                  .env = environment_strings(env),
                                  .in = Stream::Null,
                                  .out = Stream::Pipe,
                                  .terminal = false,
                                  .cwd = cwd});
}

}  // namespace e2e
