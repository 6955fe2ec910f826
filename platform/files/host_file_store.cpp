// Whole files on the host file system: bounded reads that never block or
// write, atomic replacement that keeps what the old file was, and the
// editing lock.
#include "platform/files/host_file_store.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/xattr.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstring>
#include <ctime>

#include "platform/files/access_acl.h"
#include "platform/files/file_io.h"
#include "platform/files/host_paths.h"
#include "platform/files/in_place_write.h"
#include "platform/files/path_walk.h"

namespace {

// Tries at a free random name before giving up.
constexpr int kNameTries = 100;
// The reason given for a path that leads through a link to nothing.
constexpr char kLinkToNothingReason[] = "a symbolic link on its path leads to nothing";

// A read that failed for the reason errno names.
ReadResult read_failure(int error) {
    return {ReadStatus::ReadError, std::strerror(error)};
}

// A replacement that failed for the reason errno names.
WriteResult write_failure(WriteStatus status, int error) {
    return {status, std::strerror(error)};
}

// The reason given for a path that is no regular file.
std::string not_regular_reason(const struct stat& st) {
    return S_ISDIR(st.st_mode) ? std::strerror(EISDIR) : "Not a regular file";
}

// Permission bits for a file created new: 0644 less the process's umask.
mode_t new_file_mode() {
    mode_t mask = umask(0);
    umask(mask);
    return 0644 & ~mask;
}

// What an open that found no such file means: Missing when an entry of the
// path is not there; a ReadError when a symbolic link on the way (the file
// itself or a folder) leads to nothing, as a link to a share that is not
// mounted yet does: that is no file to do without.
ReadResult missing_or_unreadable(const std::string& path) {
    for (size_t end = path.find('/', 1);; end = path.find('/', end + 1)) {
        const std::string prefix = end == std::string::npos ? path : path.substr(0, end);
        struct stat st;
        if (lstat(prefix.c_str(), &st) != 0)
            break;
        if (S_ISLNK(st.st_mode) && stat(prefix.c_str(), &st) != 0 && errno == ENOENT)
            return {ReadStatus::ReadError, kLinkToNothingReason};
        if (end == std::string::npos)
            break;
    }
    return {ReadStatus::Missing, std::strerror(ENOENT)};
}

// Where the file was read from has a keep copy of a write in place that did
// not finish: its old bytes replace what was read. The copy is looked for
// beside the file the path's links lead to, once that is the file read.
void read_kept_instead(const std::string& path, const struct stat& read, size_t max_bytes,
                       std::vector<uint8_t>& out) {
    const WalkedPath walk = path_walk(path);
    struct stat named;
    if (!walk.ok() ||
        fstatat(walk.folder.get(), walk.name.c_str(), &named, AT_SYMLINK_NOFOLLOW) != 0 ||
        named.st_dev != read.st_dev || named.st_ino != read.st_ino)
        return;
    if (std::optional<std::vector<uint8_t>> kept =
            in_place_write_kept_bytes(walk.folder.get(), walk.name, read, out, max_bytes))
        out = std::move(*kept);
}

// Takes the lock of a new file that guards its temporary name while it is
// written: a later save removes the name only when no living save holds it.
void guard_new_file(int fd) {
    while (flock(fd, LOCK_EX | LOCK_NB) != 0 && errno == EINTR) {
    }
}

// Removes the temporary files that interrupted saves of the file left in the
// folder: regular files under the file's own temporary names whose lock no
// living save holds. Nothing else is touched.
void remove_leftovers(int folder, const std::string& name) {
    for (const std::string& listed : file_io_folder_names(folder)) {
        if (!host_paths_is_temporary_name(listed, name))
            continue;
        const FileDescriptor fd(openat(folder, listed.c_str(),
                                       O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC));
        struct stat held;
        // Still the same file under the name once its lock is ours.
        if (fd.valid() && fstat(fd.get(), &held) == 0 && S_ISREG(held.st_mode) &&
            flock(fd.get(), LOCK_EX | LOCK_NB) == 0 && file_io_names_file(folder, listed, fd.get()))
            unlinkat(folder, listed.c_str(), 0);
    }
}

// Reads an answer of unknown length, as the extended attribute calls give
// it: get(nullptr, 0) tells its length, get(buffer, capacity) fills the
// buffer, and when the answer grew meanwhile (ERANGE) the length is asked
// again. The length, or -1 with errno.
template <typename Get>
ssize_t read_sized(std::string& buffer, Get get) {
    ssize_t length = get(nullptr, 0);
    while (length > 0) {
        buffer.resize(static_cast<size_t>(length));
        length = get(buffer.data(), buffer.size());
        if (length >= 0 || errno != ERANGE)
            break;
        length = get(nullptr, 0);
    }
    return length;
}

// What copy_attributes gives when the new file cannot be given the old
// one's owner, group or ACL: the old file must be written in place.
constexpr int kNotKept = -1;

// The path of the walk's file for the calls that take no folder: through
// the folder's descriptor where /proc shows it, else as the walk spelled it.
std::string path_of(const WalkedPath& walk) {
    if (access("/proc/self/fd", X_OK) == 0)
        return "/proc/self/fd/" + std::to_string(walk.folder.get()) + "/" + walk.name;
    return walk.folder_path + "/" + walk.name;
}

// Gives the new file the old one's owner and group, its extended attributes
// and its permission bits, in that order, since a change of owner clears the
// set-id bits. 0; kNotKept when the owner, the group or the ACL cannot be
// given (a user who may write another's file but not give files away); or
// the errno of another failure: the bits.
int copy_attributes(const struct stat& old, const std::string& target, int fd) {
    if ((old.st_uid != geteuid() || old.st_gid != getegid()) &&
        fchown(fd, old.st_uid, old.st_gid) != 0)
        return kNotKept;

    std::string names;
    const ssize_t size = read_sized(names, [&](char* buffer, size_t capacity) {
        return llistxattr(target.c_str(), buffer, capacity);
    });
    if (size < 0 && errno != ENOTSUP)
        return kNotKept;
    names.resize(size > 0 ? static_cast<size_t>(size) : 0);
    for (size_t at = 0; at < names.size(); at += std::strlen(names.c_str() + at) + 1) {
        const char* name = names.c_str() + at;
        const bool acl = std::strcmp(name, kAccessAclAttribute) == 0;
        std::string value;
        const ssize_t length = read_sized(value, [&](char* buffer, size_t capacity) {
            return lgetxattr(target.c_str(), name, buffer, capacity);
        });
        if (length < 0) {
            if (acl && errno != ENODATA)
                return kNotKept;
            continue;
        }
        // Attributes that the user may not set (security labels, which the
        // system gives the new file itself) are left; the ACL must come along.
        if (fsetxattr(fd, name, value.data(), static_cast<size_t>(length), 0) != 0 && acl)
            return kNotKept;
    }
    return fchmod(fd, old.st_mode & 07777) == 0 ? 0 : errno;
}

// Gives the complete unnamed file a temporary name of the file's in the
// folder (linkat through /proc/self/fd); 0 or the errno of the failure.
int name_unnamed_file(int fd, int folder, const std::string& name, std::string& temp) {
    const std::string proc = "/proc/self/fd/" + std::to_string(fd);
    for (int tries = 0; tries < kNameTries; ++tries) {
        temp = host_paths_temporary_prefix(name) + host_paths_random_suffix();
        if (linkat(AT_FDCWD, proc.c_str(), folder, temp.c_str(), AT_SYMLINK_FOLLOW) == 0)
            return 0;
        if (errno != EEXIST)
            break;
    }
    const int error = errno;
    temp.clear();
    return error;
}

}  // namespace

HostFileStore::HostFileStore(std::string private_root)
    : private_root_(std::move(private_root)), lock_(private_root_) {}

ReadResult HostFileStore::read_file(const std::string& path, size_t max_bytes,
                                    std::vector<uint8_t>& out) {
    out.clear();
    // O_NONBLOCK: opening a FIFO or a device must not wait before fstat
    // tells what it is.
    const FileDescriptor fd(open(path.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC));
    if (!fd.valid())
        return errno == ENOENT ? missing_or_unreadable(path) : read_failure(errno);
    struct stat st;
    if (fstat(fd.get(), &st) != 0)
        return read_failure(errno);
    if (!S_ISREG(st.st_mode))
        return {ReadStatus::ReadError, not_regular_reason(st)};
    ReadResult result;
    // A buffer of the file's size and one byte, which tells a file that
    // grew; a file that grows while it is read (or says its size is 0, as
    // those under /proc do) gets more room, never more than max_bytes.
    out.resize(std::min(max_bytes, static_cast<size_t>(std::max<off_t>(st.st_size, 0)) + 1));
    size_t done = 0;
    while (done < max_bytes) {
        if (done == out.size())
            out.resize(std::min(max_bytes, std::max<size_t>(out.size() * 2, 4096)));
        ssize_t got = read(fd.get(), out.data() + done, out.size() - done);
        if (got < 0 && errno == EINTR)
            continue;
        if (got < 0)
            result = read_failure(errno);
        if (got <= 0)
            break;
        done += static_cast<size_t>(got);
    }
    out.resize(done);
    if (result.status == ReadStatus::Ok)
        read_kept_instead(path, st, max_bytes, out);
    return result;
}

WriteResult HostFileStore::replace_file(const std::string& path,
                                        const std::vector<uint8_t>& bytes) {
    const WalkedPath walk = path_walk(path);
    if (walk.refused)
        return {WriteStatus::Refused, kRefusedLinkReason};
    if (!walk.ok())
        return write_failure(WriteStatus::CannotCreate, walk.error);
    const int folder = walk.folder.get();
    const std::string& name = walk.name;
    struct stat old;
    const bool replacing = fstatat(folder, name.c_str(), &old, AT_SYMLINK_NOFOLLOW) == 0;
    if (replacing && !S_ISREG(old.st_mode) && !S_ISDIR(old.st_mode))
        return {WriteStatus::WriteFailed, not_regular_reason(old)};
    // The rename would never ask the old file: the user must be one who may
    // write it (the kernel's own check, ACLs included).
    if (replacing && S_ISREG(old.st_mode) && faccessat(folder, name.c_str(), W_OK, AT_EACCESS) != 0)
        return write_failure(WriteStatus::CannotCreate, errno);
    remove_leftovers(folder, name);

    // The new file: unnamed until it is complete where the file system can,
    // else under a temporary name from the start.
    std::string temp;
    FileDescriptor fd;
    if (unnamed_files_ && access("/proc/self/fd", X_OK) == 0) {
        fd.reset(openat(folder, ".", O_TMPFILE | O_RDWR | O_CLOEXEC, 0600));
        if (!fd.valid() && errno != EOPNOTSUPP && errno != EISDIR && errno != EINVAL)
            return write_failure(WriteStatus::CannotCreate, errno);
    }
    for (int tries = 0; !fd.valid() && tries < kNameTries; ++tries) {
        temp = host_paths_temporary_prefix(name) + host_paths_random_suffix();
        fd.reset(
            openat(folder, temp.c_str(), O_RDWR | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600));
        if (!fd.valid() && errno != EEXIST)
            break;
    }
    if (!fd.valid())
        return write_failure(WriteStatus::CannotCreate, errno);
    guard_new_file(fd.get());

    int error = replacing && S_ISREG(old.st_mode)
                    ? copy_attributes(old, path_of(walk), fd.get())
                    : (fchmod(fd.get(), new_file_mode()) == 0 ? 0 : errno);
    if (error == kNotKept)
        return in_place_write(folder, name, old, std::move(fd), temp, bytes,
                              [this](int to, const uint8_t* data, size_t size) {
                                  return write_bytes(to, data, size);
                              });
    if (error == 0)
        error = file_io_write_all(
            bytes.data(), bytes.size(),
            [&](const uint8_t* data, size_t size) { return write_bytes(fd.get(), data, size); });
    if (error == 0 && fsync(fd.get()) != 0)
        error = errno;
    if (error == 0 && temp.empty())
        error = name_unnamed_file(fd.get(), folder, name, temp);
    if (error == 0 && renameat(folder, temp.c_str(), folder, name.c_str()) != 0)
        error = errno;
    if (error != 0 && !temp.empty())
        unlinkat(folder, temp.c_str(), 0);
    // Closed only now: its lock kept the temporary name safe until the rename.
    fd.reset();
    if (error != 0)
        return write_failure(WriteStatus::WriteFailed, error);
    file_io_sync_folder(folder);
    return {};
}

WriteResult HostFileStore::make_folder_of(const std::string& path) {
    const WalkedPath walk = path_walk(path, {true, private_root_});
    if (walk.refused)
        return {WriteStatus::Refused, kRefusedLinkReason};
    if (!walk.ok())
        return write_failure(WriteStatus::CannotCreate, walk.error);
    return {};
}

void HostFileStore::wait_for_writer() {
    const timespec pause{0, 50 * 1000 * 1000};
    nanosleep(&pause, nullptr);
}

LockResult HostFileStore::lock_file(const std::string& path) {
    return lock_.take(path);
}

WriteResult HostFileStore::recover_file(const std::string& path, size_t max_bytes) {
    const WalkedPath walk = path_walk(path);
    if (!walk.ok() || !lock_.holds(walk.folder.get(), walk.name))
        return {};
    const int error = in_place_write_undo(walk.folder.get(), walk.name, max_bytes);
    if (error != 0)
        return write_failure(WriteStatus::WriteFailed, error);
    return {};
}

ssize_t HostFileStore::write_bytes(int fd, const uint8_t* data, size_t size) {
    return write(fd, data, size);
}

std::optional<OthersBlocked> HostFileStore::kept_from_others(const std::string& path) {
    char real[PATH_MAX];
    if (realpath(path.c_str(), real) == nullptr)
        return std::nullopt;
    const std::string file = real;
    for (size_t slash = 0; slash != std::string::npos; slash = file.find('/', slash + 1)) {
        const std::string folder = slash == 0 ? "/" : file.substr(0, slash);
        struct stat st;
        if (stat(folder.c_str(), &st) == 0 && (st.st_mode & S_IXOTH) == 0)
            return OthersBlocked{folder, static_cast<unsigned>(st.st_mode & 07777), true};
    }
    struct stat st;
    if (stat(file.c_str(), &st) == 0 && (st.st_mode & S_IROTH) == 0)
        return OthersBlocked{file, static_cast<unsigned>(st.st_mode & 07777), false};
    return std::nullopt;
}
