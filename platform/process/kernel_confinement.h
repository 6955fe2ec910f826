// What the kernel offers to confine a program (Landlock and seccomp
// filters), and the two means made from it: a Landlock ruleset that limits
// what may be executed, made in the parent; and a seccomp filter that lets
// through the launcher's own exec and refuses every later one, built in the
// parent too. Between fork and exec the child only enters them.
#pragma once

#include <linux/filter.h>

#include <optional>
#include <span>
#include <string>
#include <vector>

// What this kernel has: the highest Landlock ABI version it reports (0 for
// none: before Linux 5.13, or turned off), and whether it takes seccomp
// filters that return an errno (for this machine's system call numbers).
struct ConfinementSupport {
    int landlock_abi = 0;
    bool seccomp_filters = false;
    bool operator==(const ConfinementSupport&) const = default;
};

// Asks the running kernel.
ConfinementSupport confinement_support();

// Why programs cannot be confined on such a kernel, as a fault box says it;
// none when it has both means.
std::optional<std::string> confinement_missing(const ConfinementSupport& support);

// A ruleset that handles execution alone (and, from ABI 2 on, renames and
// links across folders, which it then allows everywhere, so that only
// execution is limited): each open file or folder (a folder: all beneath
// it) may be executed, nothing else. The kernel's ABI version chooses the
// rights handled. The descriptor, close-on-exec; -1 with errno on failure.
int landlock_execution_ruleset(std::span<const int> allowed, int abi);

// A seccomp filter that refuses, with EACCES, every execve and execveat
// but an execve whose path is at exactly this address: the launcher's own
// call, made with this pointer, which no later call in the new program
// has. Every other system call goes through.
std::vector<sock_filter> exec_once_filter(const void* path);

// In the child, between fork and exec: no_new_privs, then the ruleset (when
// ruleset >= 0), then the filter (when not null). 0, or the errno of the
// step that failed. Only system calls: safe after fork.
int confinement_enter(int ruleset, const sock_fprog* filter);
