// Whole files on the host file system: bounded reads that never block,
// atomic replacement that keeps what the old file was, and the editing lock.
#include "platform/files/host_file_store.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/random.h>
#include <sys/stat.h>
#include <sys/xattr.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <ctime>

#include "platform/files/host_paths.h"

namespace {

// The extended attribute that holds a file's access ACL.
constexpr char kAclAttribute[] = "system.posix_acl_access";
// Tries at a free random name before giving up.
constexpr int kNameTries = 100;

// The directory part of the path ("." when it has none).
std::string directory_of(const std::string& path) {
    size_t slash = path.rfind('/');
    if (slash == std::string::npos)
        return ".";
    return slash == 0 ? "/" : path.substr(0, slash);
}

// The name part of the path.
std::string name_of(const std::string& path) {
    size_t slash = path.rfind('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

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

// Six random letters and digits for a temporary name (getrandom(2), with
// the clock and the process id when it has nothing to give).
std::string random_suffix() {
    static const char kAlphabet[] =
        "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";
    unsigned char bytes[kTemporarySuffixLength];
    if (getrandom(bytes, sizeof bytes, GRND_NONBLOCK) != static_cast<ssize_t>(sizeof bytes)) {
        timespec ts{};
        clock_gettime(CLOCK_REALTIME, &ts);
        unsigned long mix = static_cast<unsigned long>(ts.tv_nsec) ^
                            (static_cast<unsigned long>(getpid()) << 20) ^
                            static_cast<unsigned long>(ts.tv_sec);
        for (unsigned char& b : bytes) {
            mix = mix * 6364136223846793005ul + 1442695040888963407ul;
            b = static_cast<unsigned char>(mix >> 33);
        }
    }
    std::string suffix;
    for (unsigned char b : bytes)
        suffix.push_back(kAlphabet[b % (sizeof kAlphabet - 1)]);
    return suffix;
}

// True when the name is the prefix's name followed by a random suffix.
bool is_temporary_name(const std::string& name, const std::string& prefix_name) {
    if (name.size() != prefix_name.size() + kTemporarySuffixLength ||
        name.compare(0, prefix_name.size(), prefix_name) != 0)
        return false;
    for (size_t i = prefix_name.size(); i < name.size(); ++i) {
        const char c = name[i];
        if (!((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9')))
            return false;
    }
    return true;
}

// Takes the lock of a new file that guards its temporary name while it is
// written: a later save removes the name only when no living save holds it.
void guard_new_file(int fd) {
    while (flock(fd, LOCK_EX | LOCK_NB) != 0 && errno == EINTR) {
    }
}

// Removes the temporary files that interrupted saves of the file left in the
// directory: regular files under the file's own temporary names whose lock
// no living save holds. Nothing else is touched.
void remove_leftovers(const std::string& dir, const std::string& prefix) {
    DIR* d = opendir(dir.c_str());
    if (d == nullptr)
        return;
    const std::string prefix_name = name_of(prefix);
    const int dir_fd = dirfd(d);
    while (const dirent* entry = readdir(d)) {
        const std::string name = entry->d_name;
        if (!is_temporary_name(name, prefix_name))
            continue;
        const int fd =
            openat(dir_fd, name.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
        if (fd < 0)
            continue;
        struct stat held;
        struct stat named;
        // Still the same file under the name once its lock is ours.
        if (fstat(fd, &held) == 0 && S_ISREG(held.st_mode) && flock(fd, LOCK_EX | LOCK_NB) == 0 &&
            fstatat(dir_fd, name.c_str(), &named, AT_SYMLINK_NOFOLLOW) == 0 &&
            named.st_dev == held.st_dev && named.st_ino == held.st_ino)
            unlinkat(dir_fd, name.c_str(), 0);
        close(fd);
    }
    closedir(d);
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
        const bool acl = std::strcmp(name, kAclAttribute) == 0;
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

// Writes all the bytes through the store's write; 0 or the errno of the
// failure (EIO for a write that took nothing).
template <typename WriteFn>
int write_all(const std::vector<uint8_t>& bytes, WriteFn write_some) {
    size_t done = 0;
    while (done < bytes.size()) {
        ssize_t n = write_some(bytes.data() + done, bytes.size() - done);
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0)
            return errno;
        if (n == 0)
            return EIO;
        done += static_cast<size_t>(n);
    }
    return 0;
}

// Gives the complete unnamed file a temporary name (linkat through
// /proc/self/fd); 0 or the errno of the failure.
int name_unnamed_file(int fd, const std::string& prefix, std::string& name) {
    const std::string proc = "/proc/self/fd/" + std::to_string(fd);
    for (int tries = 0; tries < kNameTries; ++tries) {
        name = prefix + random_suffix();
        if (linkat(AT_FDCWD, proc.c_str(), AT_FDCWD, name.c_str(), AT_SYMLINK_FOLLOW) == 0)
            return 0;
        if (errno != EEXIST)
            break;
    }
    const int error = errno;
    name.clear();
    return error;
}

// Flushes the directory, so the rename survives a crash. A file system that
// cannot flush directories is no failure: the file is in place already.
void sync_directory(const std::string& dir) {
    int fd = open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0)
        return;
    fsync(fd);
    close(fd);
}

// Reads the whole file from the descriptor's offset on; 0 or the errno.
int read_all(int fd, std::vector<uint8_t>& out) {
    out.clear();
    uint8_t chunk[65536];
    for (;;) {
        const ssize_t got = read(fd, chunk, sizeof chunk);
        if (got < 0 && errno == EINTR)
            continue;
        if (got < 0)
            return errno;
        if (got == 0)
            return 0;
        out.insert(out.end(), chunk, chunk + got);
    }
}

// Puts the bytes into the open file from its start, cuts it to their length
// and flushes it; 0 or the errno of the failure.
template <typename WriteFn>
int write_from_start(int fd, const std::vector<uint8_t>& bytes, WriteFn write_some) {
    if (lseek(fd, 0, SEEK_SET) != 0)
        return errno;
    int error = write_all(bytes, write_some);
    if (error == 0 && ftruncate(fd, static_cast<off_t>(bytes.size())) != 0)
        error = errno;
    if (error == 0 && fsync(fd) != 0)
        error = errno;
    return error;
}

// Writes through write(2) itself.
auto plain_write(int fd) {
    return [fd](const uint8_t* data, size_t size) { return write(fd, data, size); };
}

// Opens the file for a write in place: never through a link at its name,
// never waiting on a FIFO, only a regular file. The descriptor, or -1 with
// errno.
int open_in_place(const std::string& path) {
    const int fd = open(path.c_str(), O_RDWR | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    struct stat st;
    if (fd >= 0 && (fstat(fd, &st) != 0 || !S_ISREG(st.st_mode))) {
        close(fd);
        errno = EINVAL;
        return -1;
    }
    return fd;
}

// Puts back the old bytes of a write in place of the (resolved) file that
// did not finish, from its keep copy, and removes the copy. Nothing happens
// without a copy, or with one this user may not open (another user's, whose
// next run puts it back). 0 then and once the file is back; EBUSY while a
// living save holds the copy (its write is running); else the errno of the
// failure, with the copy left for the next try.
int restore_kept(const std::string& target) {
    const std::string keep = host_paths_keep_file(target);
    const int fd = open(keep.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (fd < 0)
        return 0;
    struct stat held;
    struct stat named;
    int error = 0;
    if (fstat(fd, &held) != 0 || !S_ISREG(held.st_mode)) {
        // Nothing a save made: left alone.
    } else if (flock(fd, LOCK_EX | LOCK_NB) != 0) {
        error = errno == EWOULDBLOCK ? EBUSY : errno;
    } else if (lstat(keep.c_str(), &named) == 0 && named.st_dev == held.st_dev &&
               named.st_ino == held.st_ino) {
        // Still the copy under the name once its lock is ours: no save
        // removed it meanwhile.
        std::vector<uint8_t> old;
        error = read_all(fd, old);
        const int file = error == 0 ? open_in_place(target) : -1;
        if (error == 0 && file < 0)
            error = errno == ENOENT ? 0 : errno;
        if (file >= 0) {
            error = write_from_start(file, old, plain_write(file));
            close(file);
        }
        if (error == 0) {
            unlink(keep.c_str());
            sync_directory(directory_of(target));
        }
    }
    close(fd);
    return error;
}

// Puts back what a write in place of the file at path left, when a save
// may follow the links at path; see restore_kept.
int restore_kept_at(const std::string& path) {
    const ResolvedFile resolved = host_paths_resolved_file(path);
    return resolved.path.empty() ? 0 : restore_kept(resolved.path);
}

// The mode of a folder made for a file: 0700 in the private root or on
// the way to it, else 0777 (less the umask).
mode_t folder_mode(const std::string& dir, const std::string& private_root) {
    if (private_root.empty())
        return 0777;
    const auto within = [](const std::string& inner, const std::string& outer) {
        return inner == outer || inner.starts_with(outer.ends_with('/') ? outer : outer + "/");
    };
    return within(dir, private_root) || within(private_root, dir) ? 0700 : 0777;
}

}  // namespace

bool host_file_store_make_directories(const std::string& dir, const std::string& private_root) {
    struct stat st;
    if (stat(dir.c_str(), &st) == 0) {
        if (S_ISDIR(st.st_mode))
            return true;
        errno = ENOTDIR;
        return false;
    }
    std::string parent = directory_of(dir);
    if (parent != dir && !host_file_store_make_directories(parent, private_root))
        return false;
    return mkdir(dir.c_str(), folder_mode(dir, private_root)) == 0 || errno == EEXIST;
}

bool host_file_store_make_directory_of(const std::string& file, const std::string& private_root) {
    return host_file_store_make_directories(directory_of(file), private_root);
}

HostFileStore::HostFileStore(std::string private_root)
    : private_root_(std::move(private_root)), lock_(private_root_) {}

ReadResult HostFileStore::read_file(const std::string& path, size_t max_bytes,
                                    std::vector<uint8_t>& out) {
    out.clear();
    // A write in place that did not finish is undone before anyone reads.
    restore_kept_at(path);
    // O_NONBLOCK: opening a FIFO or a device must not wait before fstat
    // tells what it is.
    int fd = open(path.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (fd < 0) {
        if (errno == ENOENT)
            return {ReadStatus::Missing, std::strerror(ENOENT)};
        return read_failure(errno);
    }
    struct stat st;
    if (fstat(fd, &st) != 0) {
        const int error = errno;
        close(fd);
        return read_failure(error);
    }
    if (!S_ISREG(st.st_mode)) {
        close(fd);
        return {ReadStatus::ReadError, not_regular_reason(st)};
    }
    ReadResult result;
    // A buffer of the file's size and one byte, which tells a file that
    // grew; a file that grows while it is read (or says its size is 0, as
    // those under /proc do) gets more room, never more than max_bytes.
    out.resize(std::min(max_bytes, static_cast<size_t>(std::max<off_t>(st.st_size, 0)) + 1));
    size_t done = 0;
    while (done < max_bytes) {
        if (done == out.size())
            out.resize(std::min(max_bytes, std::max<size_t>(out.size() * 2, 4096)));
        ssize_t got = read(fd, out.data() + done, out.size() - done);
        if (got < 0 && errno == EINTR)
            continue;
        if (got < 0)
            result = read_failure(errno);
        if (got <= 0)
            break;
        done += static_cast<size_t>(got);
    }
    out.resize(done);
    close(fd);
    return result;
}

WriteResult HostFileStore::replace_file(const std::string& path,
                                        const std::vector<uint8_t>& bytes) {
    const ResolvedFile resolved = host_paths_resolved_file(path);
    if (resolved.refused)
        return {WriteStatus::Refused, kRefusedLinkReason};
    if (resolved.path.empty())
        return write_failure(WriteStatus::CannotCreate, resolved.error);
    const std::string& target = resolved.path;
    const std::string dir = directory_of(target);
    struct stat folder;
    if (stat(dir.c_str(), &folder) != 0)
        return write_failure(WriteStatus::CannotCreate, errno);
    if (!S_ISDIR(folder.st_mode))
        return write_failure(WriteStatus::CannotCreate, ENOTDIR);
    struct stat old;
    bool replacing = stat(target.c_str(), &old) == 0;
    if (replacing && !S_ISREG(old.st_mode) && !S_ISDIR(old.st_mode))
        return {WriteStatus::WriteFailed, not_regular_reason(old)};
    // The rename would never ask the old file: the user must be one who may
    // write it (the kernel's own check, ACLs included).
    if (replacing && S_ISREG(old.st_mode) &&
        faccessat(AT_FDCWD, target.c_str(), W_OK, AT_EACCESS) != 0)
        return write_failure(WriteStatus::CannotCreate, errno);

    const std::string prefix = host_paths_temporary_prefix(target);
    remove_leftovers(dir, prefix);
    // A write in place that did not finish is undone first, so its old
    // bytes are what this save replaces and keeps.
    if (replacing && S_ISREG(old.st_mode)) {
        if (const int error = restore_kept(target); error != 0)
            return write_failure(WriteStatus::WriteFailed, error);
        replacing = stat(target.c_str(), &old) == 0;
    }

    // The new file: unnamed until it is complete where the file system can,
    // else under a temporary name from the start.
    std::string temp;
    int fd = -1;
    if (unnamed_files_ && access("/proc/self/fd", X_OK) == 0) {
        fd = open(dir.c_str(), O_TMPFILE | O_RDWR | O_CLOEXEC, 0600);
        if (fd < 0 && errno != EOPNOTSUPP && errno != EISDIR && errno != EINVAL)
            return write_failure(WriteStatus::CannotCreate, errno);
    }
    for (int tries = 0; fd < 0 && tries < kNameTries; ++tries) {
        temp = prefix + random_suffix();
        fd = open(temp.c_str(), O_RDWR | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
        if (fd < 0 && errno != EEXIST)
            break;
    }
    if (fd < 0)
        return write_failure(WriteStatus::CannotCreate, errno);
    guard_new_file(fd);

    int error = replacing && S_ISREG(old.st_mode) ? copy_attributes(old, target, fd)
                                                  : (fchmod(fd, new_file_mode()) == 0 ? 0 : errno);
    if (error == kNotKept)
        return write_in_place(target, old, fd, temp, bytes);
    if (error == 0)
        error = write_all(
            bytes, [&](const uint8_t* data, size_t size) { return write_bytes(fd, data, size); });
    if (error == 0 && fsync(fd) != 0)
        error = errno;
    if (error == 0 && temp.empty())
        error = name_unnamed_file(fd, prefix, temp);
    if (error == 0 && rename(temp.c_str(), target.c_str()) != 0)
        error = errno;
    if (error != 0 && !temp.empty())
        unlink(temp.c_str());
    // Closed only now: its lock kept the temporary name safe until the rename.
    close(fd);
    if (error != 0)
        return write_failure(WriteStatus::WriteFailed, error);
    sync_directory(dir);
    return {};
}

WriteResult HostFileStore::write_in_place(const std::string& target, const struct stat& old, int fd,
                                          const std::string& temp,
                                          const std::vector<uint8_t>& bytes) {
    const std::string dir = directory_of(target);
    const std::string keep = host_paths_keep_file(target);
    // Gives up the new file, which never got a name but its temporary one.
    const auto fail = [&](WriteStatus status, int error) {
        if (!temp.empty())
            unlink(temp.c_str());
        close(fd);
        return write_failure(status, error);
    };
    const int file = open_in_place(target);
    if (file < 0)
        return fail(WriteStatus::CannotCreate, errno);
    struct stat now;
    if (fstat(file, &now) != 0 || now.st_dev != old.st_dev || now.st_ino != old.st_ino) {
        // Another file took the name since it was looked at.
        close(file);
        return fail(WriteStatus::WriteFailed, EAGAIN);
    }
    // The copy of the old bytes, complete and flushed before it is named;
    // its lock (taken when it was made) tells readers the write is running.
    std::vector<uint8_t> old_bytes;
    int error = read_all(file, old_bytes);
    if (error == 0)
        error = write_all(old_bytes, plain_write(fd));
    if (error == 0 && fsync(fd) != 0)
        error = errno;
    if (error == 0 && temp.empty()) {
        const std::string proc = "/proc/self/fd/" + std::to_string(fd);
        if (linkat(AT_FDCWD, proc.c_str(), AT_FDCWD, keep.c_str(), AT_SYMLINK_FOLLOW) != 0)
            error = errno;
    } else if (error == 0 && rename(temp.c_str(), keep.c_str()) != 0) {
        error = errno;
    }
    if (error != 0) {
        close(file);
        return fail(WriteStatus::CannotCreate, error);
    }
    sync_directory(dir);

    error = write_from_start(file, bytes, [&](const uint8_t* data, size_t size) {
        return write_bytes(file, data, size);
    });
    // A failed write puts the old bytes back at once; when even that fails,
    // the copy stays for the next read or save.
    const bool whole = error == 0 || write_from_start(file, old_bytes, plain_write(file)) == 0;
    close(file);
    if (whole) {
        unlink(keep.c_str());
        sync_directory(dir);
    }
    // Closed only now: its lock told others the write was running.
    close(fd);
    if (error != 0)
        return write_failure(WriteStatus::WriteFailed, error);
    return {};
}

WriteResult HostFileStore::make_folder_of(const std::string& path) {
    // The folder of the file the links lead to, as replace_file writes it.
    const ResolvedFile resolved = host_paths_resolved_file(path);
    if (resolved.refused)
        return {WriteStatus::Refused, kRefusedLinkReason};
    if (resolved.path.empty())
        return write_failure(WriteStatus::CannotCreate, resolved.error);
    if (host_file_store_make_directory_of(resolved.path, private_root_))
        return {};
    return write_failure(WriteStatus::CannotCreate, errno);
}

void HostFileStore::wait_for_writer() {
    const timespec pause{0, 50 * 1000 * 1000};
    nanosleep(&pause, nullptr);
}

LockResult HostFileStore::lock_file(const std::string& path) {
    return lock_.take(path);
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
