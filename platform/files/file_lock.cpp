// The editing lock of a file, held with flock(2) on its lock file or on its
// folder.
#include "platform/files/file_lock.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/xattr.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <vector>

#include "platform/files/access_acl.h"
#include "platform/files/file_io.h"
#include "platform/files/host_paths.h"
#include "platform/files/path_walk.h"

namespace {

// Times a lock file that vanishes or changes under its flock is tried anew.
constexpr int kLockTries = 10;

// The file to lock as the walk found it: where it is, whether it exists,
// and who must own a lock file that everyone may trust.
struct LockedFile {
    int folder;
    const std::string& name;
    bool exists;
    struct stat list;  // the file, when it exists
    uid_t owner;       // the file's owner, else the folder's
    // True when the file's group may write it: a lock file that everyone
    // trusts then has that group.
    bool group_writes;
};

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

// True when this user could save the file: write it (or make it, when it is
// missing) and make a file in its folder.
bool could_save(const LockedFile& file) {
    if (file.exists && faccessat(file.folder, file.name.c_str(), W_OK, AT_EACCESS) != 0)
        return false;
    return faccessat(file.folder, ".", W_OK | X_OK, AT_EACCESS) == 0;
}

// Opens the lock file, making it with mode 0600 when there is none (made
// then true). One made by another user may be read only to this one: flock
// locks through any descriptor. Never follows a symbolic link at the lock
// file's name, never waits. None when there is no lock file and none can be
// made.
FileDescriptor open_lock_file(int folder, const std::string& lock_name, bool& made) {
    const int flags = O_CLOEXEC | O_NOFOLLOW | O_NOCTTY | O_NONBLOCK;
    FileDescriptor fd(openat(folder, lock_name.c_str(), O_RDWR | O_CREAT | O_EXCL | flags, 0600));
    made = fd.valid();
    if (!made)
        fd.reset(openat(folder, lock_name.c_str(), O_RDWR | flags));
    if (!fd.valid() && (errno == EACCES || errno == EROFS))
        fd.reset(openat(folder, lock_name.c_str(), O_RDONLY | flags));
    return fd;
}

// Fits a lock file of the user's own to the file: root gives it to the
// file's owner (only root may give a file away); it gets the file's group
// and 0660 where that group may write the file and the group can be given
// (the user is in it, or is root), else 0600; and the file's ACL entries
// for its writers, or none. Older lock files were 0644.
void fit_lock_file(int fd, struct stat& lock, const LockedFile& file, const std::string& list_acl) {
    if (lock.st_uid != file.owner && fchown(fd, file.owner, static_cast<gid_t>(-1)) == 0)
        lock.st_uid = file.owner;
    bool shared = file.group_writes && (geteuid() == 0 || in_group(file.list.st_gid));
    if (shared && lock.st_gid != file.list.st_gid) {
        shared = fchown(fd, static_cast<uid_t>(-1), file.list.st_gid) == 0;
        if (shared)
            lock.st_gid = file.list.st_gid;
    }
    const std::string acl = access_acl_for_writers(list_acl, shared);
    if (!acl.empty() && fsetxattr(fd, kAccessAclAttribute, acl.data(), acl.size(), 0) == 0)
        return;
    fremovexattr(fd, kAccessAclAttribute);
    const mode_t mode = shared ? 0660 : 0600;
    if ((lock.st_mode & 07777) != mode)
        fchmod(fd, mode);
}

// Takes the flock without waiting; 0 or the errno (EWOULDBLOCK: held).
int lock_now(int fd) {
    int status;
    do {
        status = flock(fd, LOCK_EX | LOCK_NB);
    } while (status != 0 && errno == EINTR);
    return status == 0 ? 0 : errno;
}

}  // namespace

FileLock::~FileLock() {
    release();
}

LockResult FileLock::take(const std::string& path) {
    release();
    WalkedPath walk = path_walk(path, {true, private_root_});
    if (walk.refused)
        return {LockStatus::Unavailable, kRefusedLinkReason};
    if (!walk.ok())
        return {LockStatus::Unavailable, std::strerror(walk.error)};
    made_ = walk.made;
    LockedFile file{walk.folder.get(), walk.name, false, {}, 0, false};
    file.exists = fstatat(file.folder, file.name.c_str(), &file.list, AT_SYMLINK_NOFOLLOW) == 0;
    struct stat folder;
    if ((file.exists && !S_ISREG(file.list.st_mode)) || fstat(file.folder, &folder) != 0) {
        // No lock file beside what is no file to save (a device, a FIFO).
        remove_made_folders();
        return {LockStatus::Unavailable,
                S_ISDIR(file.list.st_mode) ? std::strerror(EISDIR) : "Not a regular file"};
    }
    file.owner = file.exists ? file.list.st_uid : folder.st_uid;
    const std::string list_path = "/proc/self/fd/" + std::to_string(file.folder) + "/" + file.name;
    const std::string list_acl = file.exists ? access_acl_of(list_path) : std::string();
    file.group_writes = file.exists && access_acl_group_writes(list_acl, file.list.st_mode);
    const std::string lock_name = host_paths_lock_file(file.name);
    // Who cannot change the file keeps no one out, and is let on.
    if (!could_save(file)) {
        remove_made_folders();
        return {LockStatus::Unavailable, std::strerror(EACCES)};
    }
    // Gives up, with the lock file it made and the folders made: busy, or
    // refused, since this user could save the file.
    bool made = false;
    const auto give_up = [&](int error) {
        if (made)
            unlinkat(file.folder, lock_name.c_str(), 0);
        remove_made_folders();
        if (error == EWOULDBLOCK)
            return LockResult{LockStatus::Busy, std::strerror(error)};
        const std::string& dir = walk.folder_path;
        return LockResult{LockStatus::Refused, std::strerror(error),
                          (dir.ends_with('/') ? dir : dir + "/") + lock_name};
    };
    // A lock file that everyone who may change the file trusts: a regular
    // file with one link, the file owner's, with the file's group where
    // that group may write the file.
    const auto trusted = [&](const struct stat& lock) {
        return S_ISREG(lock.st_mode) && lock.st_nlink == 1 && lock.st_uid == file.owner &&
               (!file.group_writes || lock.st_gid == file.list.st_gid);
    };
    for (int tries = 0; tries < kLockTries; ++tries) {
        FileDescriptor lock_file = open_lock_file(file.folder, lock_name, made);
        struct stat lock;
        if (!lock_file.valid()) {
            // One that this user may not open keeps it out, as it keeps out
            // no one who may change the file.
            const int error = errno;
            if (fstatat(file.folder, lock_name.c_str(), &lock, AT_SYMLINK_NOFOLLOW) == 0 &&
                trusted(lock))
                return give_up(error);
        }
        const bool usable = lock_file.valid() && fstat(lock_file.get(), &lock) == 0 &&
                            S_ISREG(lock.st_mode) && lock.st_nlink == 1;
        const bool own = usable && lock.st_uid == geteuid();
        if (own)
            fit_lock_file(lock_file.get(), lock, file, list_acl);
        // A trusted lock file serves alone; the user's own that the others
        // may not trust is locked too, beside the folder.
        const bool serves = usable && trusted(lock);
        if (serves || own) {
            if (const int error = lock_now(lock_file.get()); error != 0)
                return give_up(error);
            // Removed (or replaced) by its last holder as it ended: anew.
            if (!file_io_names_file(file.folder, lock_name, lock_file.get()))
                continue;
        } else {
            lock_file.reset();
        }
        FileDescriptor folder_lock;
        if (!serves) {
            folder_lock.reset(openat(file.folder, ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC));
            if (!folder_lock.valid())
                return give_up(errno);
            if (const int error = lock_now(folder_lock.get()); error != 0)
                return give_up(error);
        }
        folder_ = std::move(walk.folder);
        name_ = walk.name;
        lock_file_ = std::move(lock_file);
        folder_lock_ = std::move(folder_lock);
        remove_lock_file_ = lock_file_.valid() && (made || own);
        return {};
    }
    made = false;
    return give_up(EAGAIN);
}

void FileLock::release() {
    // Removed while it is held: a locker that opened it meanwhile finds
    // after its flock that the name no longer names it, and tries anew.
    if (remove_lock_file_) {
        const std::string lock_name = host_paths_lock_file(name_);
        if (file_io_names_file(folder_.get(), lock_name, lock_file_.get()))
            unlinkat(folder_.get(), lock_name.c_str(), 0);
    }
    lock_file_.reset();
    folder_lock_.reset();
    folder_.reset();
    remove_lock_file_ = false;
    remove_made_folders();
}

bool FileLock::holds(int folder, const std::string& name) const {
    struct stat mine;
    struct stat asked;
    return held() && name == name_ && fstat(folder_.get(), &mine) == 0 &&
           fstat(folder, &asked) == 0 && mine.st_dev == asked.st_dev && mine.st_ino == asked.st_ino;
}

void FileLock::remove_made_folders() {
    for (auto folder = made_.rbegin(); folder != made_.rend(); ++folder) {
        const WalkedPath walk = path_walk(*folder);
        if (walk.ok())
            unlinkat(walk.folder.get(), walk.name.c_str(), AT_REMOVEDIR);
    }
    made_.clear();
}
