// The editing lock of a file, held with flock(2) on its lock file.
#include "platform/files/file_lock.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <vector>

#include "platform/files/host_file_store.h"
#include "platform/files/host_paths.h"

namespace {

// True when the group is the effective group or one of the supplementary
// groups of the process.
bool in_group(gid_t gid) {
    if (gid == getegid())
        return true;
    const int count = getgroups(0, nullptr);
    std::vector<gid_t> groups(count > 0 ? static_cast<size_t>(count) : 0);
    const int got = count > 0 ? getgroups(count, groups.data()) : 0;
    for (int i = 0; i < got; ++i) {
        if (groups[static_cast<size_t>(i)] == gid)
            return true;
    }
    return false;
}

// True when the list's group shares the lock: the list is group-writable and
// the user is in its group.
bool group_shares(const struct stat* list) {
    return list != nullptr && (list->st_mode & S_IWGRP) != 0 && in_group(list->st_gid);
}

// True when this user could save the file: write it (or make it, when it is
// missing) and make a file in its folder, or the nearest folder that exists.
bool could_save(const std::string& resolved, bool exists) {
    if (exists && faccessat(AT_FDCWD, resolved.c_str(), W_OK, AT_EACCESS) != 0)
        return false;
    std::string dir = resolved;
    for (;;) {
        const size_t slash = dir.rfind('/');
        dir = slash == std::string::npos ? "." : slash == 0 ? "/" : dir.substr(0, slash);
        struct stat st;
        if (stat(dir.c_str(), &st) == 0)
            return S_ISDIR(st.st_mode) &&
                   faccessat(AT_FDCWD, dir.c_str(), W_OK | X_OK, AT_EACCESS) == 0;
        if (dir == "/" || dir == ".")
            return false;
    }
}

// Opens the lock file, making it with mode 0600 when missing. One made by
// another user may be read only to this one: flock locks through any
// descriptor. Never follows a symbolic link at the lock file's name, never
// waits.
int open_lock_file(const std::string& lock_path) {
    const int flags = O_CLOEXEC | O_NOFOLLOW | O_NOCTTY | O_NONBLOCK;
    int fd = open(lock_path.c_str(), O_RDWR | O_CREAT | flags, 0600);
    if (fd < 0 && (errno == EACCES || errno == EROFS))
        fd = open(lock_path.c_str(), O_RDONLY | flags);
    return fd;
}

}  // namespace

FileLock::~FileLock() {
    release();
}

LockResult FileLock::take(const std::string& path) {
    release();
    const ResolvedFile resolved = host_paths_resolved_file(path);
    if (resolved.refused)
        return {LockStatus::Unavailable, kRefusedLinkReason};
    if (resolved.path.empty())
        return {LockStatus::Unavailable, std::strerror(resolved.error)};
    // No lock file beside what is no file to save (a device, a FIFO).
    struct stat list;
    const bool exists = stat(resolved.path.c_str(), &list) == 0;
    if (exists && !S_ISREG(list.st_mode))
        return {LockStatus::Unavailable,
                S_ISDIR(list.st_mode) ? std::strerror(EISDIR) : "Not a regular file"};
    // Without the lock, only a user who could not save goes on.
    const std::string lock_path = host_paths_lock_file(resolved.path);
    const auto cannot_lock = [&](std::string reason) {
        return LockResult{
            could_save(resolved.path, exists) ? LockStatus::Refused : LockStatus::Unavailable,
            std::move(reason), lock_path};
    };
    // A first run has no directory yet; the save would make it too.
    host_file_store_make_directory_of(lock_path, private_root_);

    const int fd = open_lock_file(lock_path);
    if (fd < 0)
        return cannot_lock(std::strerror(errno));
    struct stat st;
    if (fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        close(fd);
        return cannot_lock("Not a regular file");
    }
    if (st.st_uid == geteuid()) {
        // The user's own lock file: 0600, or 0660 with the list's group where
        // the group may save the list too. Older lock files were 0644.
        // Made by root for another user's list, it becomes that user's, so
        // that its owner may use it; only root may give a file away.
        if (exists && list.st_uid != st.st_uid &&
            fchown(fd, list.st_uid, static_cast<gid_t>(-1)) == 0)
            st.st_uid = list.st_uid;
        // Shared only once the file has the list's group: the group of a
        // lock file that could not be given it must not open it.
        bool shared = group_shares(exists ? &list : nullptr);
        if (shared && st.st_gid != list.st_gid)
            shared = fchown(fd, static_cast<uid_t>(-1), list.st_gid) == 0;
        const mode_t mode = shared ? 0660 : 0600;
        if ((st.st_mode & 07777) != mode)
            fchmod(fd, mode);
    } else if (!exists || st.st_uid != list.st_uid) {
        // Made by someone who is neither this user nor the list's owner: it
        // may be kept locked by its maker for ever.
        close(fd);
        return cannot_lock("the lock file belongs to another user");
    }
    int status;
    do {
        status = flock(fd, LOCK_EX | LOCK_NB);
    } while (status != 0 && errno == EINTR);
    if (status != 0) {
        const int error = errno;
        close(fd);
        if (error == EWOULDBLOCK)
            return {LockStatus::Busy, std::strerror(error)};
        return cannot_lock(std::strerror(error));
    }
    fd_ = fd;
    return {};
}

void FileLock::release() {
    if (fd_ < 0)
        return;
    close(fd_);
    fd_ = -1;
}
