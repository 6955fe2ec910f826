// Running a piece of a test in a child process, as the unprivileged user.
#include "tests/unit/unprivileged.h"

#include <grp.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

// Waits for the child; its exit status, or minus the signal that ended it.
int wait_child(pid_t pid) {
    int status = 0;
    while (waitpid(pid, &status, 0) < 0) {
    }
    if (WIFEXITED(status))
        return WEXITSTATUS(status);
    return WIFSIGNALED(status) ? -WTERMSIG(status) : -1;
}

}  // namespace

int run_unprivileged(const std::function<int()>& fn) {
    return run_as(kUnprivilegedUid, kUnprivilegedGid, fn);
}

int run_as(uid_t uid, gid_t gid, const std::function<int()>& fn) {
    const bool root = geteuid() == 0;
    const int result = run_in_child([&] {
        if (root && (setgroups(0, nullptr) != 0 || setgid(gid) != 0 || setuid(uid) != 0))
            return 126;
        return fn();
    });
    return result == 126 || result < 0 ? -1 : result;
}

int run_in_child(const std::function<int()>& fn) {
    const pid_t pid = fork();
    if (pid < 0)
        return -1;
    if (pid == 0)
        _exit(fn());
    return wait_child(pid);
}
