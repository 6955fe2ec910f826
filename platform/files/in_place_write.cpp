// The write in place of a file and its keep copy.
#include "platform/files/in_place_write.h"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>

#include "platform/files/host_paths.h"

namespace {

// Tries at a free random keep name before giving up.
constexpr int kNameTries = 100;

// A keep copy that is sound for the file, with what it holds.
struct KeptCopy {
    FileDescriptor fd;
    std::vector<uint8_t> old_bytes;
    std::vector<uint8_t> new_bytes;
};

// A failure for the reason errno names.
WriteResult failure(WriteStatus status, int error) {
    return {status, std::strerror(error)};
}

// Opens the file of the folder for reading or writing in place: never
// through a link at its name, never waiting on a FIFO, only a regular file
// that is still the one in the state st. The descriptor, or none with errno.
FileDescriptor open_file(int folder, const std::string& name, int access, const struct stat& st) {
    FileDescriptor fd(
        openat(folder, name.c_str(), access | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC));
    struct stat now;
    if (fd.valid() && (fstat(fd.get(), &now) != 0 || !S_ISREG(now.st_mode) ||
                       now.st_dev != st.st_dev || now.st_ino != st.st_ino)) {
        fd.reset();
        errno = EAGAIN;
    }
    return fd;
}

// Reads exactly size bytes at the offset; false when the file holds fewer.
bool read_exactly(int fd, off_t at, size_t size, std::vector<uint8_t>& out) {
    out.resize(size);
    size_t done = 0;
    while (done < size) {
        const ssize_t got =
            pread(fd, out.data() + done, size - done, at + static_cast<off_t>(done));
        if (got < 0 && errno == EINTR)
            continue;
        if (got <= 0)
            return false;
        done += static_cast<size_t>(got);
    }
    return true;
}

// The keep copy of that name in the folder when it is sound for the file
// in the state st: a regular file with one link, the user's own or the
// file owner's, made for this very file, its two parts each shorter than
// max_bytes. Opened without following a link and without waiting.
std::optional<KeptCopy> sound_copy(int folder, const std::string& copy_name, const struct stat& st,
                                   size_t max_bytes) {
    KeptCopy copy;
    copy.fd.reset(openat(folder, copy_name.c_str(),
                         O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC));
    struct stat held;
    if (!copy.fd.valid() || fstat(copy.fd.get(), &held) != 0 || !S_ISREG(held.st_mode) ||
        held.st_nlink != 1 || (held.st_uid != geteuid() && held.st_uid != st.st_uid) ||
        held.st_size < static_cast<off_t>(sizeof(KeepCopyHeader)))
        return std::nullopt;
    KeepCopyHeader header;
    if (pread(copy.fd.get(), &header, sizeof header, 0) != static_cast<ssize_t>(sizeof header) ||
        std::memcmp(header.magic, kKeepCopyMagic, sizeof header.magic) != 0 ||
        header.device != static_cast<uint64_t>(st.st_dev) ||
        header.inode != static_cast<uint64_t>(st.st_ino) || header.old_size >= max_bytes ||
        header.new_size >= max_bytes ||
        static_cast<uint64_t>(held.st_size) != sizeof header + header.old_size + header.new_size)
        return std::nullopt;
    const off_t new_at = static_cast<off_t>(sizeof header + header.old_size);
    if (!read_exactly(copy.fd.get(), sizeof header, header.old_size, copy.old_bytes) ||
        !read_exactly(copy.fd.get(), new_at, header.new_size, copy.new_bytes))
        return std::nullopt;
    return copy;
}

// True when the file's bytes are as a write of new_bytes over old_bytes from
// the start left them before it ended: the new bytes up to some point and
// the old ones after it (or, past the old end, the new bytes' start alone).
// A file that holds the new bytes whole is done: no more to undo.
bool left_half_written(const std::vector<uint8_t>& file, const std::vector<uint8_t>& old_bytes,
                       const std::vector<uint8_t>& new_bytes) {
    if (file == new_bytes)
        return false;
    const size_t common = static_cast<size_t>(
        std::mismatch(file.begin(), file.begin() + std::min(file.size(), new_bytes.size()),
                      new_bytes.begin())
            .first -
        file.begin());
    if (file.size() != old_bytes.size())
        return file.size() > old_bytes.size() && common == file.size();
    // The shortest end of the file that is the old bytes' end must start
    // where the new bytes' start ends, or before.
    size_t old_from = old_bytes.size();
    while (old_from > 0 && file[old_from - 1] == old_bytes[old_from - 1])
        --old_from;
    return old_from <= common;
}

// The names under which the file may have keep copies in the folder: its
// keep name, then those of its other keep names that the folder lists (only
// the first when the folder cannot be listed).
std::vector<std::string> copy_names(int folder, const std::string& name) {
    std::vector<std::string> names = {host_paths_keep_file(name)};
    for (std::string& listed : file_io_folder_names(folder)) {
        if (listed != names.front() && host_paths_is_keep_name(listed, name))
            names.push_back(std::move(listed));
    }
    return names;
}

// Frees the file's first keep name where it holds a file of the user's own
// that no living save holds (one left by an earlier save): the user's own
// name, no one else's copy. True when it was removed.
bool free_own_keep_name(int folder, const std::string& keep) {
    const FileDescriptor fd(
        openat(folder, keep.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC));
    struct stat st;
    return fd.valid() && fstat(fd.get(), &st) == 0 && S_ISREG(st.st_mode) &&
           st.st_uid == geteuid() && flock(fd.get(), LOCK_EX | LOCK_NB) == 0 &&
           file_io_names_file(folder, keep, fd.get()) && unlinkat(folder, keep.c_str(), 0) == 0;
}

// Gives the complete copy a name of the file's keep names that is free:
// its first one (freed where it holds a file of the user's own), else
// another with a random suffix, so a name that another user holds never
// stops a save. 0 with the name given, or the errno of the failure.
int name_copy(int folder, const std::string& name, int copy, const std::string& temp,
              std::string& given) {
    const std::string proc = "/proc/self/fd/" + std::to_string(copy);
    const auto name_as = [&](const std::string& keep) {
        if (temp.empty())
            return linkat(AT_FDCWD, proc.c_str(), folder, keep.c_str(), AT_SYMLINK_FOLLOW);
        const int renamed = renameat2(folder, temp.c_str(), folder, keep.c_str(), RENAME_NOREPLACE);
        if (renamed == 0 || errno != EINVAL)
            return renamed;
        // A file system that cannot rename without replacing: the second
        // name first, then the temporary one taken away.
        if (linkat(folder, temp.c_str(), folder, keep.c_str(), 0) != 0)
            return -1;
        unlinkat(folder, temp.c_str(), 0);
        return 0;
    };
    given = host_paths_keep_file(name);
    if (name_as(given) == 0)
        return 0;
    int error = errno;
    if (error == EEXIST && free_own_keep_name(folder, given)) {
        if (name_as(given) == 0)
            return 0;
        error = errno;
    }
    for (int tries = 0; error == EEXIST && tries < kNameTries; ++tries) {
        given = host_paths_keep_file(name, host_paths_random_suffix());
        if (name_as(given) == 0)
            return 0;
        error = errno;
    }
    given.clear();
    return error;
}

// Fills the copy: its header, the old bytes and the new, flushed; 0 or the
// errno of the failure.
int fill_copy(int copy, const struct stat& old, const std::vector<uint8_t>& old_bytes,
              const std::vector<uint8_t>& bytes) {
    KeepCopyHeader header{};
    std::memcpy(header.magic, kKeepCopyMagic, sizeof header.magic);
    header.device = static_cast<uint64_t>(old.st_dev);
    header.inode = static_cast<uint64_t>(old.st_ino);
    header.old_size = old_bytes.size();
    header.new_size = bytes.size();
    const WriteSome write_copy = file_io_plain_write(copy);
    int error =
        file_io_write_all(reinterpret_cast<const uint8_t*>(&header), sizeof header, write_copy);
    if (error == 0)
        error = file_io_write_all(old_bytes.data(), old_bytes.size(), write_copy);
    if (error == 0)
        error = file_io_write_all(bytes.data(), bytes.size(), write_copy);
    if (error == 0 && fsync(copy) != 0)
        error = errno;
    return error;
}

}  // namespace

WriteResult in_place_write(int folder, const std::string& name, const struct stat& old,
                           FileDescriptor copy, const std::string& temp,
                           const std::vector<uint8_t>& bytes, const WriteTo& write_to) {
    // Gives up the new file, which never got a name but its temporary one.
    const auto fail = [&](WriteStatus status, int error) {
        if (!temp.empty())
            unlinkat(folder, temp.c_str(), 0);
        return failure(status, error);
    };
    const FileDescriptor file = open_file(folder, name, O_RDWR, old);
    if (!file.valid())
        return fail(errno == EAGAIN ? WriteStatus::WriteFailed : WriteStatus::CannotCreate, errno);
    // The copy, complete and flushed before it is named; its lock (taken
    // when it was made) tells the holder of the editing lock that the write
    // is running.
    std::vector<uint8_t> old_bytes;
    int error = file_io_read_all(file.get(), old_bytes);
    if (error == 0)
        error = fill_copy(copy.get(), old, old_bytes, bytes);
    std::string keep;
    if (error == 0)
        error = name_copy(folder, name, copy.get(), temp, keep);
    if (error != 0)
        return fail(WriteStatus::CannotCreate, error);
    file_io_sync_folder(folder);

    error = file_io_write_from_start(file.get(), bytes, [&](const uint8_t* data, size_t size) {
        return write_to(file.get(), data, size);
    });
    // A failed write puts the old bytes back at once; when even that fails,
    // the copy stays, and readers read the old bytes from it.
    if (error == 0 ||
        file_io_write_from_start(file.get(), old_bytes, file_io_plain_write(file.get())) == 0) {
        unlinkat(folder, keep.c_str(), 0);
        file_io_sync_folder(folder);
    }
    if (error != 0)
        return failure(WriteStatus::WriteFailed, error);
    return {};
}

std::optional<std::vector<uint8_t>> in_place_write_kept_bytes(int folder, const std::string& name,
                                                              const struct stat& st,
                                                              const std::vector<uint8_t>& bytes,
                                                              size_t max_bytes) {
    // A file of max_bytes or more was cut by the read: never one a copy
    // within the limit left.
    if (bytes.size() >= max_bytes)
        return std::nullopt;
    for (const std::string& copy_name : copy_names(folder, name)) {
        std::optional<KeptCopy> copy = sound_copy(folder, copy_name, st, max_bytes);
        if (copy && left_half_written(bytes, copy->old_bytes, copy->new_bytes))
            return std::move(copy->old_bytes);
    }
    return std::nullopt;
}

int in_place_write_undo(int folder, const std::string& name, size_t max_bytes) {
    struct stat st;
    if (fstatat(folder, name.c_str(), &st, AT_SYMLINK_NOFOLLOW) != 0 || !S_ISREG(st.st_mode))
        return 0;
    std::vector<uint8_t> bytes;
    const FileDescriptor reader = open_file(folder, name, O_RDONLY, st);
    if (!reader.valid() || file_io_read_all(reader.get(), bytes, max_bytes) != 0)
        return 0;
    int error = 0;
    for (const std::string& copy_name : copy_names(folder, name)) {
        std::optional<KeptCopy> copy = sound_copy(folder, copy_name, st, max_bytes);
        if (!copy)
            continue;
        // Still the copy under the name once its lock is ours: no save is
        // writing with it, and none removed it meanwhile.
        if (flock(copy->fd.get(), LOCK_EX | LOCK_NB) != 0) {
            error = errno == EWOULDBLOCK ? EBUSY : errno;
            continue;
        }
        if (!file_io_names_file(folder, copy_name, copy->fd.get()))
            continue;
        if (bytes.size() < max_bytes &&
            left_half_written(bytes, copy->old_bytes, copy->new_bytes)) {
            const FileDescriptor file = open_file(folder, name, O_RDWR, st);
            const int put_back = file.valid()
                                     ? file_io_write_from_start(file.get(), copy->old_bytes,
                                                                file_io_plain_write(file.get()))
                                     : errno;
            if (put_back != 0) {
                error = put_back;
                continue;
            }
            bytes = copy->old_bytes;
        }
        unlinkat(folder, copy_name.c_str(), 0);
        file_io_sync_folder(folder);
    }
    return error;
}
