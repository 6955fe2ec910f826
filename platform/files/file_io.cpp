// Files and folders through open descriptors.
#include "platform/files/file_io.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>

#include "platform/files/file_descriptor.h"

// Carries out whole transfers over system calls that may stop part way, going on until the data or
// the limit is used up and handing failures back as errno values. The write step is passed in as a
// function, which file_io_write_from_start hands on to file_io_write_all. Descriptors passed in
// stay the caller's to close, so one captured here must stay open while the function is used.
WriteSome file_io_plain_write(int fd) {
    return [fd](const uint8_t* data, size_t size) { return write(fd, data, size); };
}

int file_io_write_all(const uint8_t* data, size_t size, const WriteSome& write_some) {
    size_t done = 0;
    while (done < size) {
        const ssize_t n = write_some(data + done, size - done);
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0)
            return errno;
        // A write of nothing sets no errno and would keep this loop going forever.
        if (n == 0)
            return EIO;
        done += static_cast<size_t>(n);
    }
    return 0;
}

int file_io_read_all(int fd, std::vector<uint8_t>& out, size_t limit) {
    out.clear();
    uint8_t chunk[65536];
    while (out.size() < limit) {
        // With a limit of 70000, a full first read of 65536 leaves 4464 to ask for.
        const ssize_t got = read(fd, chunk, std::min(sizeof chunk, limit - out.size()));
        if (got < 0 && errno == EINTR)
            continue;
        if (got < 0)
            return errno;
        if (got == 0)
            break;
        out.insert(out.end(), chunk, chunk + got);
    }
    return 0;
}

int file_io_write_from_start(int fd, const std::vector<uint8_t>& bytes,
                             const WriteSome& write_some) {
    if (lseek(fd, 0, SEEK_SET) != 0)
        return errno;
    int error = file_io_write_all(bytes.data(), bytes.size(), write_some);
    // Cut only after the write: 4 bytes put over 10 leave 6 old ones behind until here.
    if (error == 0 && ftruncate(fd, static_cast<off_t>(bytes.size())) != 0)
        error = errno;
    if (error == 0 && fsync(fd) != 0)
        error = errno;
    return error;
}

void file_io_sync_folder(int folder) {
    // An O_PATH descriptor cannot be flushed, so "." is opened anew for reading.
    const FileDescriptor fd(openat(folder, ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (fd.valid())
        fsync(fd.get());
}

std::vector<std::string> file_io_folder_names(int folder) {
    std::vector<std::string> names;
    const int fd = openat(folder, ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    DIR* dir = fd >= 0 ? fdopendir(fd) : nullptr;
    if (dir == nullptr) {
        // Once fdopendir succeeds, closedir closes fd; only on failure is it still ours.
        if (fd >= 0)
            close(fd);
        return names;
    }
    while (const dirent* entry = readdir(dir)) {
        const std::string name = entry->d_name;
        if (name != "." && name != "..")
            names.push_back(name);
    }
    closedir(dir);
    return names;
}

bool file_io_names_file(int folder, const std::string& name, int fd) {
    struct stat named;
    struct stat held;
    // Inode numbers are unique only within one device, so both must match.
    return fstatat(folder, name.c_str(), &named, AT_SYMLINK_NOFOLLOW) == 0 &&
           fstat(fd, &held) == 0 && named.st_dev == held.st_dev && named.st_ino == held.st_ino;
}
