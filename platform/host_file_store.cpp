// Whole files on the host file system, replaced atomically.
#include "platform/host_file_store.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstdlib>

namespace {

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

// The file a symbolic link at path points to, or path itself.
std::string link_target(const std::string& path) {
    struct stat st;
    if (lstat(path.c_str(), &st) != 0 || !S_ISLNK(st.st_mode))
        return path;
    char resolved[PATH_MAX];
    return realpath(path.c_str(), resolved) != nullptr ? std::string(resolved) : path;
}

// Permission bits for a file created new: 0644 less the process's umask.
mode_t new_file_mode() {
    mode_t mask = umask(0);
    umask(mask);
    return 0644 & ~mask;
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

}  // namespace

bool host_file_store_make_directories(const std::string& dir) {
    struct stat st;
    if (stat(dir.c_str(), &st) == 0)
        return S_ISDIR(st.st_mode);
    std::string parent = directory_of(dir);
    if (parent != dir && !host_file_store_make_directories(parent))
        return false;
    return mkdir(dir.c_str(), 0777) == 0 || errno == EEXIST;
}

ReadStatus HostFileStore::read_file(const std::string& path, std::vector<uint8_t>& out) {
    out.clear();
    int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return ReadStatus::CannotOpen;
    ReadStatus status = ReadStatus::Ok;
    uint8_t buffer[65536];
    while (true) {
        ssize_t got = read(fd, buffer, sizeof buffer);
        if (got < 0 && errno == EINTR)
            continue;
        if (got < 0)
            status = ReadStatus::ReadError;
        if (got <= 0)
            break;
        out.insert(out.end(), buffer, buffer + got);
    }
    close(fd);
    return status;
}

WriteStatus HostFileStore::replace_file(const std::string& path,
                                        const std::vector<uint8_t>& bytes) {
    std::string target = link_target(path);
    std::string dir = directory_of(target);
    if (!host_file_store_make_directories(dir))
        return WriteStatus::CannotCreate;
    struct stat old;
    mode_t mode = stat(target.c_str(), &old) == 0 ? (old.st_mode & 07777) : new_file_mode();

    std::string temp = dir + "/." + name_of(target) + ".XXXXXX";
    int fd = mkostemp(temp.data(), O_CLOEXEC);
    if (fd < 0)
        return WriteStatus::CannotCreate;
    bool ok = fchmod(fd, mode) == 0;
    size_t done = 0;
    while (ok && done < bytes.size()) {
        ssize_t n = write_bytes(fd, bytes.data() + done, bytes.size() - done);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            ok = false;
        if (n > 0)
            done += static_cast<size_t>(n);
    }
    ok = ok && fsync(fd) == 0;
    ok = close(fd) == 0 && ok;
    ok = ok && rename(temp.c_str(), target.c_str()) == 0;
    if (!ok) {
        unlink(temp.c_str());
        return WriteStatus::WriteFailed;
    }
    sync_directory(dir);
    return WriteStatus::Ok;
}

ssize_t HostFileStore::write_bytes(int fd, const uint8_t* data, size_t size) {
    return write(fd, data, size);
}
