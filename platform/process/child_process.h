// Starting a program file as a child process without a shell, and waiting
// for its end.
#pragma once

#include <sys/types.h>

#include <csignal>
#include <optional>
#include <string>
#include <vector>

// Where a child starts and where its standard streams go.
struct ChildOptions {
    // Working directory of the child; empty for the caller's. A directory
    // that cannot be entered leaves the caller's.
    std::string directory;
    // Descriptor that becomes the child's standard input; -1 for the caller's.
    int stdin_fd = -1;
    // Standard output and standard error go to /dev/null.
    bool discard_output = false;
    // The child's environment (NAME=value strings); none for the caller's.
    std::optional<std::vector<std::string>> environment;
    // How the child is confined before its exec; none: not at all.
    struct Confinement {
        // The Landlock ruleset the child enters when it is a descriptor.
        int landlock_ruleset = -1;
        // A seccomp filter refuses every exec after the child's own.
        bool refuse_later_exec = false;
    };
    std::optional<Confinement> confinement;
};

// Starts the program file (no PATH search) with the arguments (argv[0]
// included), the environment of the options and every signal at its
// default disposition, confined as they say (no_new_privs first, then the
// ruleset, then the filter). Returns the child's process id, or -1 with
// errno set to the reason when fork fails, or the confinement or the exec
// fails (seen through a close-on-exec pipe that carries the errno; such a
// child is reaped).
pid_t child_process_start(const std::string& program, const std::vector<std::string>& argv,
                          const ChildOptions& options);

// How a child ended: its exit status, or the signal that ended it.
struct ChildEnd {
    int status = 0;
    int signal = 0;  // 0 when it exited
};

// Waits, without polling (where the system has no pidfd: a look every 50
// ms), until the child ends, through interrupted waits; none when it cannot
// be waited for. An ending signal that arrives meanwhile is passed on to
// the child (SIGTERM and SIGHUP as they came, any other as SIGTERM), and the
// program then ends through end_process(1) as soon as the child has ended,
// or 3 seconds later if it has not.
std::optional<ChildEnd> child_process_wait_end(pid_t pid);

// The end as one number: the exit status, or 128 + the signal; -1 for none.
int child_end_status(const std::optional<ChildEnd>& end);

// Waits as child_process_wait_end does; the end as child_end_status gives it.
int child_process_wait(pid_t pid);

// Holds one signal's disposition for the life of the object and puts the
// old one back after, e.g. SIGINT ignored while a child runs.
class ScopedSignal {
  public:
    ScopedSignal(int signal, void (*handler)(int));
    ~ScopedSignal();
    ScopedSignal(const ScopedSignal&) = delete;
    ScopedSignal& operator=(const ScopedSignal&) = delete;

  private:
    int signal_;
    struct sigaction old_;
};
