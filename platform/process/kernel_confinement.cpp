// Landlock and seccomp through the kernel's own interface: the uapi headers
// <linux/landlock.h>, <linux/seccomp.h>, <linux/filter.h> and
// <linux/audit.h>, and the system calls by number (the C library has no
// wrappers for Landlock). The filter is a few BPF instructions written here.
#include "platform/process/kernel_confinement.h"

#include <fcntl.h>
#include <linux/audit.h>
#include <linux/landlock.h>
#include <linux/seccomp.h>
#include <sys/prctl.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <cstddef>
#include <cstdint>
#include <optional>

namespace {

// The numbers of execve and execveat under one system call convention.
struct ExecCalls {
    uint32_t arch;  // AUDIT_ARCH_*
    uint32_t execve;
    uint32_t execveat;
};

// This machine's own convention (numbers from <sys/syscall.h>), the other
// numbers a process of it may use for an exec (x86-64's x32 calls, under the
// same arch value), and the 32-bit convention its kernel also takes, whose
// numbers are the kernel's tables for it.
#if defined(__x86_64__)
constexpr bool kFilterKnown = true;
constexpr ExecCalls kNative = {AUDIT_ARCH_X86_64, __NR_execve, __NR_execveat};
constexpr std::array<uint32_t, 2> kNativeAlso = {__X32_SYSCALL_BIT + 520, __X32_SYSCALL_BIT + 545};
constexpr std::optional<ExecCalls> kCompat = ExecCalls{AUDIT_ARCH_I386, 11, 358};
#elif defined(__aarch64__)
constexpr bool kFilterKnown = true;
constexpr ExecCalls kNative = {AUDIT_ARCH_AARCH64, __NR_execve, __NR_execveat};
constexpr std::array<uint32_t, 0> kNativeAlso = {};
constexpr std::optional<ExecCalls> kCompat = ExecCalls{AUDIT_ARCH_ARM, 11, 387};
#elif defined(__i386__)
constexpr bool kFilterKnown = true;
constexpr ExecCalls kNative = {AUDIT_ARCH_I386, __NR_execve, __NR_execveat};
constexpr std::array<uint32_t, 0> kNativeAlso = {};
constexpr std::optional<ExecCalls> kCompat = std::nullopt;
#elif defined(__arm__)
constexpr bool kFilterKnown = true;
constexpr ExecCalls kNative = {AUDIT_ARCH_ARM, __NR_execve, __NR_execveat};
constexpr std::array<uint32_t, 0> kNativeAlso = {};
constexpr std::optional<ExecCalls> kCompat = std::nullopt;
#else
// No filter is known here: programs.confine then finds no seccomp filters.
constexpr bool kFilterKnown = false;
constexpr ExecCalls kNative = {0, 0, 0};
constexpr std::array<uint32_t, 0> kNativeAlso = {};
constexpr std::optional<ExecCalls> kCompat = std::nullopt;
#endif

constexpr uint32_t kRefuse = SECCOMP_RET_ERRNO | (EACCES & SECCOMP_RET_DATA);

// The places of the filter that its jumps name.
enum class Place { Next, NativeCalls, CompatCalls, PathCheck, Allow, Refuse, Count };

// A BPF program written top to bottom with named places to jump to, whose
// offsets are filled in at the end (BPF jumps only forward).
class FilterWriter {
  public:
    void here(Place place) { at_[static_cast<size_t>(place)] = code_.size(); }
    void load(size_t offset) {
        code_.push_back(BPF_STMT(BPF_LD | BPF_W | BPF_ABS, static_cast<uint32_t>(offset)));
    }
    void give(uint32_t action) { code_.push_back(BPF_STMT(BPF_RET | BPF_K, action)); }
    // To yes when the loaded word is value, else to no.
    void when(uint32_t value, Place yes, Place no = Place::Next) {
        jumps_.push_back({code_.size(), yes, no});
        code_.push_back(BPF_JUMP(BPF_JMP | BPF_JEQ | BPF_K, value, 0, 0));
    }
    std::vector<sock_filter> done() {
        for (const Jump& jump : jumps_) {
            code_[jump.at].jt = offset(jump.at, jump.yes);
            code_[jump.at].jf = offset(jump.at, jump.no);
        }
        return code_;
    }

  private:
    struct Jump {
        size_t at;
        Place yes;
        Place no;
    };
    uint8_t offset(size_t from, Place to) const {
        return to == Place::Next ? 0
                                 : static_cast<uint8_t>(at_[static_cast<size_t>(to)] - from - 1);
    }
    std::vector<sock_filter> code_;
    std::vector<Jump> jumps_;
    std::array<size_t, static_cast<size_t>(Place::Count)> at_{};
};

// The low and high 32-bit words of the first argument in seccomp_data.
constexpr size_t kArg0 = offsetof(seccomp_data, args[0]);
constexpr bool kLittleEndian = __BYTE_ORDER__ == __ORDER_LITTLE_ENDIAN__;
constexpr size_t kArg0Low = kArg0 + (kLittleEndian ? 0 : 4);
constexpr size_t kArg0High = kArg0 + (kLittleEndian ? 4 : 0);

}  // namespace

ConfinementSupport confinement_support() {
    ConfinementSupport support;
    const long abi =
        syscall(SYS_landlock_create_ruleset, nullptr, 0, LANDLOCK_CREATE_RULESET_VERSION);
    support.landlock_abi = abi > 0 ? static_cast<int>(abi) : 0;
    uint32_t action = SECCOMP_RET_ERRNO;
    support.seccomp_filters =
        kFilterKnown && syscall(SYS_seccomp, SECCOMP_GET_ACTION_AVAIL, 0, &action) == 0;
    return support;
}

std::optional<std::string> confinement_missing(const ConfinementSupport& support) {
    if (support.landlock_abi < 1)
        return "programs.confine needs the kernel's Landlock (Linux 5.13 or later)";
    if (!support.seccomp_filters)
        return "programs.confine needs the kernel's seccomp filters";
    return std::nullopt;
}

int landlock_execution_ruleset(std::span<const int> allowed, int abi) {
    // Renames and links across folders are refused under any ruleset unless
    // it handles them (ABI 2 on) and allows them; ABI 1 cannot.
    const bool refer = abi >= 2;
    landlock_ruleset_attr attr{};
    attr.handled_access_fs = LANDLOCK_ACCESS_FS_EXECUTE | (refer ? LANDLOCK_ACCESS_FS_REFER : 0);
    const int ruleset =
        static_cast<int>(syscall(SYS_landlock_create_ruleset, &attr, sizeof attr, 0));
    if (ruleset < 0)
        return -1;
    auto add = [ruleset](int fd, uint64_t access) {
        landlock_path_beneath_attr rule{};
        rule.allowed_access = access;
        rule.parent_fd = fd;
        return syscall(SYS_landlock_add_rule, ruleset, LANDLOCK_RULE_PATH_BENEATH, &rule, 0) == 0;
    };
    bool added = true;
    for (int fd : allowed)
        added = added && add(fd, LANDLOCK_ACCESS_FS_EXECUTE);
    if (added && refer) {
        const int root = open("/", O_PATH | O_CLOEXEC);
        added = root >= 0 && add(root, LANDLOCK_ACCESS_FS_REFER);
        if (root >= 0)
            close(root);
    }
    if (!added) {
        const int error = errno;
        close(ruleset);
        errno = error;
        return -1;
    }
    return ruleset;
}

std::vector<sock_filter> exec_once_filter(const void* path) {
    const uint64_t address = reinterpret_cast<uintptr_t>(path);
    FilterWriter f;
    f.load(offsetof(seccomp_data, arch));
    f.when(kNative.arch, Place::NativeCalls);
    if (kCompat)
        f.when(kCompat->arch, Place::CompatCalls);
    // A convention the filter does not know: nothing of it goes through.
    f.give(kRefuse);

    f.here(Place::NativeCalls);
    f.load(offsetof(seccomp_data, nr));
    f.when(kNative.execve, Place::PathCheck);
    f.when(kNative.execveat, Place::Refuse);
    for (uint32_t other : kNativeAlso)
        f.when(other, Place::Refuse);
    f.give(SECCOMP_RET_ALLOW);

    f.here(Place::PathCheck);
    f.load(kArg0Low);
    f.when(static_cast<uint32_t>(address), Place::Next, Place::Refuse);
    f.load(kArg0High);
    f.when(static_cast<uint32_t>(address >> 32), Place::Allow, Place::Refuse);

    // A 32-bit program, or 32-bit calls of a 64-bit one: none of them is
    // the launcher's exec.
    f.here(Place::CompatCalls);
    if (kCompat) {
        f.load(offsetof(seccomp_data, nr));
        f.when(kCompat->execve, Place::Refuse);
        f.when(kCompat->execveat, Place::Refuse);
    }
    f.here(Place::Allow);
    f.give(SECCOMP_RET_ALLOW);
    f.here(Place::Refuse);
    f.give(kRefuse);
    return f.done();
}

int confinement_enter(int ruleset, const sock_fprog* filter) {
    if (prctl(PR_SET_NO_NEW_PRIVS, 1, 0, 0, 0) != 0)
        return errno;
    if (ruleset >= 0 && syscall(SYS_landlock_restrict_self, ruleset, 0) != 0)
        return errno;
    if (filter != nullptr && prctl(PR_SET_SECCOMP, SECCOMP_MODE_FILTER, filter) != 0)
        return errno;
    return 0;
}
