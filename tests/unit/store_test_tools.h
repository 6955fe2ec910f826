// What the tests of the host file store share: looks at files and folders
// (modes, names, extended attributes), access ACLs in the kernel's layout,
// the store with its two seams steered, and the two ways a new file is
// made, which each replacement case runs.
#pragma once

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/xattr.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstring>
#include <filesystem>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "platform/files/host_file_store.h"

namespace store_test {

// The permission bits of the host file.
inline mode_t mode_of(const std::string& path) {
    struct stat st;
    return stat(path.c_str(), &st) == 0 ? (st.st_mode & 07777) : 0;
}

// The names in the directory, so a test sees a temporary file left behind.
inline std::vector<std::string> names_in(const std::string& dir) {
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(dir)) {
        names.push_back(entry.path().filename().string());
    }
    std::sort(names.begin(), names.end());
    return names;
}

inline std::vector<uint8_t> bytes_of(const std::string& text) {
    return {text.begin(), text.end()};
}

// Every extended attribute of the file with its value.
inline std::map<std::string, std::string> attributes_of(const std::string& path) {
    std::map<std::string, std::string> found;
    char names[4096];
    const ssize_t size = llistxattr(path.c_str(), names, sizeof names);
    for (ssize_t at = 0; at < size; at += static_cast<ssize_t>(std::strlen(names + at)) + 1) {
        char value[4096];
        const ssize_t length = lgetxattr(path.c_str(), names + at, value, sizeof value);
        found[names + at] = std::string(value, static_cast<size_t>(std::max<ssize_t>(length, 0)));
    }
    return found;
}

// Expects the file at path to have the owner, group, permission bits and
// extended attributes it had; gives its inode.
inline ino_t expect_kept(const std::string& path, const struct stat& before,
                         const std::map<std::string, std::string>& attributes) {
    struct stat after {};
    EXPECT_EQ(stat(path.c_str(), &after), 0);
    EXPECT_EQ(after.st_uid, before.st_uid);
    EXPECT_EQ(after.st_gid, before.st_gid);
    EXPECT_EQ(after.st_mode & 07777, before.st_mode & 07777);
    EXPECT_EQ(attributes_of(path), attributes);
    return after.st_ino;
}

// An access ACL as the kernel stores it in system.posix_acl_access: the
// owner rw, user `reader` r, the group r, mask r, others nothing.
inline std::string acl_with_reader(uint32_t reader) {
    struct Entry {
        uint16_t tag;
        uint16_t perm;
        uint32_t id;
    };
    const uint32_t none = 0xFFFFFFFF;
    const Entry entries[] = {
        {0x01, 6, none}, {0x02, 4, reader}, {0x04, 4, none}, {0x10, 4, none}, {0x20, 0, none}};
    std::string bytes(4, '\0');
    bytes[0] = 2;  // the format's version
    for (const Entry& e : entries)
        bytes.append(reinterpret_cast<const char*>(&e), sizeof e);
    return bytes;
}

// The same with user `writer` allowed to read and write.
inline std::string acl_with_writer(uint32_t writer) {
    std::string bytes = acl_with_reader(writer);
    bytes[4 + 8 + 2] = 6;      // the user's entry
    bytes[4 + 3 * 8 + 2] = 6;  // the mask
    return bytes;
}

// The host store with its two seams steered: writes that stop after `limit`
// bytes (as a full disk; -1 gives writes of zero bytes from the start), and
// unnamed files switched off, as on a file system without them.
class SteeredStore : public HostFileStore {
  public:
    explicit SteeredStore(bool unnamed, long limit = LONG_MAX) : limit_(limit) {
        unnamed_files_ = unnamed;
    }
    // Called once the given number of bytes is written (-1: never).
    long stop_after = -1;
    std::function<void()> on_stop;

  protected:
    ssize_t write_bytes(int fd, const uint8_t* data, size_t size) override {
        if (limit_ < 0)
            return 0;
        if (written_ >= limit_) {
            errno = ENOSPC;
            return -1;
        }
        size_t n = std::min(size, static_cast<size_t>(limit_ - written_));
        if (stop_after >= 0)
            n = std::min(n, static_cast<size_t>(stop_after));
        const ssize_t done = HostFileStore::write_bytes(fd, data, n);
        written_ += done;
        if (stop_after >= 0 && written_ >= stop_after && on_stop)
            on_stop();
        return done;
    }

  private:
    long limit_;
    long written_ = 0;
};

// Both ways a new file is made.
struct Way {
    const char* what;
    bool unnamed;
};
inline const Way kWays[] = {{"unnamed new file", true}, {"named new file", false}};

}  // namespace store_test
