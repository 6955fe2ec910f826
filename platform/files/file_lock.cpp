// The editing lock of a file, held with flock(2) on its lock file.
#include "platform/files/file_lock.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "platform/files/host_file_store.h"
#include "platform/files/host_paths.h"

namespace {

// Opens the lock file, making it when missing. A lock file made by another
// user may be read only to this one: flock locks through any descriptor.
// Never follows a symbolic link at the lock file's name, never waits.
int open_lock_file(const std::string& lock_path) {
    const int flags = O_CLOEXEC | O_NOFOLLOW | O_NOCTTY | O_NONBLOCK;
    int fd = open(lock_path.c_str(), O_RDWR | O_CREAT | flags, 0666);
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
    const std::string resolved = host_paths_resolved_file(path);
    if (resolved.empty())
        return {LockStatus::Unavailable, std::strerror(ELOOP)};
    const std::string lock_path = host_paths_lock_file(resolved);
    // A first run has no directory yet; the save would make it too.
    host_file_store_make_directory_of(lock_path);

    const int fd = open_lock_file(lock_path);
    if (fd < 0)
        return {LockStatus::Unavailable, std::strerror(errno)};
    struct stat st;
    if (fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        close(fd);
        return {LockStatus::Unavailable, "Not a regular file"};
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
        return {LockStatus::Unavailable, std::strerror(error)};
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
