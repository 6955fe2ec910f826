// Test helper that runs a program on what looks like a kernel without
// Landlock or without seccomp filters: `without_kernel_feature landlock|
// seccomp PROGRAM ARGS...` sets no_new_privs and a seccomp filter under
// which the system calls of that feature fail with ENOSYS, as on a kernel
// that lacks it, then executes the program. Only the native system call
// numbers of the machine are filtered, which is all a test program uses.
#include <linux/filter.h>
#include <linux/seccomp.h>
#include <sys/prctl.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <cerrno>
#include <cstddef>
#include <cstdio>
#include <cstring>

int main(int argc, char** argv) {
    if (argc < 3)
        return 2;
    const bool landlock = std::strcmp(argv[1], "landlock") == 0;
    if (!landlock && std::strcmp(argv[1], "seccomp") != 0)
        return 2;
    const unsigned int first = landlock ? SYS_landlock_create_ruleset : SYS_seccomp;
    const unsigned int second = landlock ? SYS_landlock_restrict_self : SYS_seccomp;
    sock_filter code[] = {
        BPF_STMT(BPF_LD | BPF_W | BPF_ABS, offsetof(seccomp_data, nr)),
        BPF_JUMP(BPF_JMP | BPF_JEQ | BPF_K, first, 1, 0),
        BPF_JUMP(BPF_JMP | BPF_JEQ | BPF_K, second, 0, 1),
        BPF_STMT(BPF_RET | BPF_K, SECCOMP_RET_ERRNO | ENOSYS),
        BPF_STMT(BPF_RET | BPF_K, SECCOMP_RET_ALLOW),
    };
    const sock_fprog filter = {sizeof code / sizeof code[0], code};
    if (prctl(PR_SET_NO_NEW_PRIVS, 1, 0, 0, 0) != 0 ||
        prctl(PR_SET_SECCOMP, SECCOMP_MODE_FILTER, &filter) != 0) {
        std::perror("without_kernel_feature");
        return 1;
    }
    execv(argv[2], argv + 2);
    std::perror(argv[2]);
    return 127;
}
