// Whole-file reads and atomic replacement on the real file system: what
// counts as missing, reads that never block or run long, the old file's
// owner, attributes and links kept, read-only files refused, short temporary
// names cleaned up after an interrupted save, and the editing lock. Writes
// are made to fail through the store's write seam; each replacement case
// runs both ways a new file is made (unnamed, and under a temporary name).
#include "platform/files/host_file_store.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/xattr.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstring>
#include <filesystem>
#include <map>

#include "platform/files/file_lock.h"
#include "platform/files/host_paths.h"
#include "tests/unit/temp_tree.h"
#include "tests/unit/unprivileged.h"

namespace {

// The permission bits of the host file.
mode_t mode_of(const std::string& path) {
    struct stat st;
    // A file that cannot be looked at gives 0, which none of the modes expected below equals.
    return stat(path.c_str(), &st) == 0 ? (st.st_mode & 07777) : 0;
}

// The names in the directory, so a test sees a temporary file left behind.
std::vector<std::string> names_in(const std::string& dir) {
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(dir)) {
        names.push_back(entry.path().filename().string());
    }
    // The directory is listed in no fixed order; sorted, two listings can be compared directly.
    std::sort(names.begin(), names.end());
    return names;
}

std::vector<uint8_t> bytes_of(const std::string& text) {
    return {text.begin(), text.end()};
}

// Every extended attribute of the file with its value.
std::map<std::string, std::string> attributes_of(const std::string& path) {
    std::map<std::string, std::string> found;
    char names[4096];
    // The l calls look at a link itself rather than its target. On failure size is -1, the loop
    // does not run and the map is empty.
    const ssize_t size = llistxattr(path.c_str(), names, sizeof names);
    // The names lie end to end, each closed by a zero byte, so the next one starts at the length
    // of this one plus 1.
    for (ssize_t at = 0; at < size; at += static_cast<ssize_t>(std::strlen(names + at)) + 1) {
        char value[4096];
        const ssize_t length = lgetxattr(path.c_str(), names + at, value, sizeof value);
        found[names + at] = std::string(value, static_cast<size_t>(std::max<ssize_t>(length, 0)));
    }
    return found;
}

// Expects the file at path to have the owner, group, permission bits and
// extended attributes it had; gives its inode.
ino_t expect_kept(const std::string& path, const struct stat& before,
                  const std::map<std::string, std::string>& attributes) {
    // The inode is handed back rather than checked, because the callers want opposite things: a
    // new one after a replacement, the same one after a write in place.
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
std::string acl_with_reader(uint32_t reader) {
    struct Entry {
        uint16_t tag;
        uint16_t perm;
        uint32_t id;
    };
    const uint32_t none = 0xFFFFFFFF;
    // The kernel takes the entries in this order of tags only. Entries that name no user or group
    // carry the id of all ones.
    const Entry entries[] = {
        {0x01, 6, none}, {0x02, 4, reader}, {0x04, 4, none}, {0x10, 4, none}, {0x20, 0, none}};
    // Four bytes of header, then five entries of 8 bytes (2 + 2 + 4, no padding), 44 in all.
    std::string bytes(4, '\0');
    bytes[0] = 2;  // the format's version
    for (const Entry& e : entries)
        bytes.append(reinterpret_cast<const char*>(&e), sizeof e);
    return bytes;
}

// The same with user `writer` allowed to read and write.
std::string acl_with_writer(uint32_t writer) {
    std::string bytes = acl_with_reader(writer);
    // Past the 4 byte header and the first entry, then past the 2 bytes of the tag: offset 14, the
    // low byte of the permissions. The mask is the fourth entry, so its byte is at 30.
    bytes[4 + 8 + 2] = 6;      // the user's entry
    // The mask caps what a named user gets: with rw in the entry and only r in the mask, the user
    // could still only read.
    bytes[4 + 3 * 8 + 2] = 6;  // the mask
    return bytes;
}

// The host store with its two seams steered: writes that stop after `limit`
// bytes (as a full disk; -1 gives writes of zero bytes from the start), and
// unnamed files switched off, as on a file system without them.
class SteeredStore : public HostFileStore {
  public:
    // Without a limit given, LONG_MAX lets all writes through, so the store differs from the real
    // one only in how it makes new files.
    explicit SteeredStore(bool unnamed, long limit = LONG_MAX) : limit_(limit) {
        unnamed_files_ = unnamed;
    }
    // Called once the given number of bytes is written (-1: never).
    long stop_after = -1;
    std::function<void()> on_stop;

  protected:
    ssize_t write_bytes(int fd, const uint8_t* data, size_t size) override {
        // Zero bytes without an error: a caller that only looks for -1 would try again for ever.
        if (limit_ < 0)
            return 0;
        if (written_ >= limit_) {
            errno = ENOSPC;
            return -1;
        }
        // The write that reaches the limit is cut short, and the one after it fails. With a limit
        // of 5 the first call writes 5 bytes and the second gives ENOSPC.
        size_t n = std::min(size, static_cast<size_t>(limit_ - written_));
        // Cuts the call so that the callback comes at a known place: with 3000 of 6000 bytes, the
        // first call writes 3000 and on_stop runs before the rest is asked for.
        if (stop_after >= 0)
            n = std::min(n, static_cast<size_t>(stop_after));
        // The bytes really go to the file, so a callback that kills the process leaves them there.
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
const Way kWays[] = {{"unnamed new file", true}, {"named new file", false}};

TEST(HostFileStore, RoundTripInAFolderMadeFirstAndANewFileMode) {
    for (const Way& way : kWays) {
        SCOPED_TRACE(way.what);
        TempTree tree;
        SteeredStore store(way.unnamed);
        std::string path = tree.at("config/vantrelo/MENULIST.DAT");
        std::vector<uint8_t> bytes(70000);
        // Steps of 7 run through all 256 byte values before repeating, so zero bytes, line ends
        // and high bytes are all in the data.
        for (size_t i = 0; i < bytes.size(); ++i)
            bytes[i] = static_cast<uint8_t>(i * 7);
        // Replacing a file makes no folders: it fails and leaves nothing behind. The caller has to
        // call make_folder_of first.
        const WriteResult no_folder = store.replace_file(path, bytes);
        EXPECT_EQ(no_folder.status, WriteStatus::CannotCreate);
        EXPECT_EQ(no_folder.reason, std::strerror(ENOENT));
        EXPECT_FALSE(std::filesystem::exists(tree.at("config")));
        ASSERT_EQ(store.make_folder_of(path).status, WriteStatus::Ok);
        ASSERT_EQ(store.replace_file(path, bytes).status, WriteStatus::Ok);
        std::vector<uint8_t> back;
        ASSERT_EQ(store.read_file(path, bytes.size(), back).status, ReadStatus::Ok);
        EXPECT_EQ(back, bytes);
        // The mask can only be read by setting it, so it is set to 0 and put back at once.
        mode_t mask = umask(0);
        umask(mask);
        EXPECT_EQ(mode_of(path), 0644 & ~mask);
        EXPECT_EQ(names_in(tree.at("config/vantrelo")), std::vector<std::string>{"MENULIST.DAT"});
    }
}

TEST(HostFileStore, FoldersInTheUsersConfigFolderArePrivateOthersTakeTheUmask) {
    TempTree tree;
    // With no mask the folders get exactly the mode they were asked for, so 0700 and 0777 can be
    // told apart from what a mask would cut away.
    const mode_t mask = umask(0);
    HostFileStore store(tree.at("home/.config"));
    EXPECT_EQ(store.make_folder_of(tree.at("home/.config/vantrelo/MENULIST.DAT")).status,
              WriteStatus::Ok);
    EXPECT_EQ(store.make_folder_of(tree.at("srv/menus/MENULIST.DAT")).status, WriteStatus::Ok);
    // Put back before the checks, so that a failing one cannot leave the rest of the tests with an
    // empty mask.
    umask(mask);
    EXPECT_EQ(mode_of(tree.at("home")), 0700u) << "on the way to the config folder";
    EXPECT_EQ(mode_of(tree.at("home/.config")), 0700u);
    EXPECT_EQ(mode_of(tree.at("home/.config/vantrelo")), 0700u);
    EXPECT_EQ(mode_of(tree.at("srv/menus")), 0777u);
    // A regular file stands where a folder would have to be made.
    EXPECT_EQ(store.make_folder_of(tree.write_file("file", "x") + "/a/LIST.DAT").status,
              WriteStatus::CannotCreate);
}

TEST(HostFileStore, ReplaceKeepsPermissionBitsAndSymbolicLinks) {
    for (const Way& way : kWays) {
        SCOPED_TRACE(way.what);
        TempTree tree;
        SteeredStore store(way.unnamed);
        std::string real = tree.write_file("real/MENULIST.DAT", "old contents", 0640);
        std::string link = tree.at("MENULIST.DAT");
        ASSERT_EQ(symlink(real.c_str(), link.c_str()), 0);
        // Saved through the link: the new file must be put in place of the target. A rename over
        // the path as given would turn the link into a plain file and leave the old contents in
        // real/.
        ASSERT_EQ(store.replace_file(link, bytes_of("new")).status, WriteStatus::Ok);
        EXPECT_EQ(TempTree::read(real), "new");
        EXPECT_EQ(mode_of(real), 0640u);
        EXPECT_TRUE(std::filesystem::is_symlink(link));
    }
}

TEST(HostFileStore, ADanglingLinkGetsItsTargetWritten) {
    struct Case {
        const char* what;
        const char* link_text;  // what the link at MENULIST.DAT holds
        const char* target;     // where the file must end up, from the tree's root
    } cases[] = {
        {"relative, its folder missing too", "data/LIST.DAT", "data/LIST.DAT"},
        {"through a second dangling link", "HOP", "FINAL.DAT"},
    };
    for (const Way& way : kWays) {
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(way.what) + ", " + c.what);
            TempTree tree;
            SteeredStore store(way.unnamed);
            const std::string link = tree.at("MENULIST.DAT");
            ASSERT_EQ(symlink(c.link_text, link.c_str()), 0);
            // Made in both cases, but only the second goes through it: MENULIST.DAT to HOP to
            // FINAL.DAT, which does not exist yet.
            ASSERT_EQ(symlink("FINAL.DAT", tree.at("HOP").c_str()), 0);
            std::vector<uint8_t> out;
            EXPECT_EQ(store.read_file(link, 100, out).status, ReadStatus::Missing);
            // Makes the folder of the file the link leads to, data/ in the first case, as the
            // folder of the link itself is already there.
            ASSERT_EQ(store.make_folder_of(link).status, WriteStatus::Ok);
            ASSERT_EQ(store.replace_file(link, bytes_of("new")).status, WriteStatus::Ok);
            EXPECT_TRUE(std::filesystem::is_symlink(link)) << "the link stays a link";
            EXPECT_EQ(TempTree::read(tree.at(c.target)), "new");
        }
    }
}

TEST(HostFileStore, ReadsTellMissingFromUnreadableAndNeverBlockOrRunLong) {
    TempTree tree;
    HostFileStore store;
    tree.write_file("file", "x");
    // A plain open for reading of a FIFO without a writer blocks until one comes, so a store that
    // did so would hang here.
    ASSERT_EQ(mkfifo(tree.at("fifo").c_str(), 0600), 0);
    ASSERT_EQ(symlink("nowhere", tree.at("dangling").c_str()), 0);
    struct Case {
        const char* what;
        std::string path;
        ReadStatus status;
        std::string reason;
    } cases[] = {
        {"no such file", tree.at("missing"), ReadStatus::Missing, std::strerror(ENOENT)},
        {"no such folder", tree.at("none/missing"), ReadStatus::Missing, std::strerror(ENOENT)},
        {"a dangling link", tree.at("dangling"), ReadStatus::Missing, std::strerror(ENOENT)},
        {"a file where a folder should be", tree.at("file/MENULIST.DAT"), ReadStatus::ReadError,
         std::strerror(ENOTDIR)},
        {"a directory", tree.make_dir("dir"), ReadStatus::ReadError, std::strerror(EISDIR)},
        {"a FIFO without writer", tree.at("fifo"), ReadStatus::ReadError, "Not a regular file"},
        {"an endless device", "/dev/zero", ReadStatus::ReadError, "Not a regular file"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Starts with old bytes in it, to show that a failed read empties the vector rather than
        // leaving what an earlier read gave.
        std::vector<uint8_t> out{1, 2, 3};
        ReadResult r = store.read_file(c.path, 100, out);
        EXPECT_EQ(r.status, c.status);
        EXPECT_EQ(r.reason, c.reason);
        EXPECT_TRUE(out.empty());
    }

    // A huge sparse file gives its first bytes only, at once.
    const std::string huge = tree.write_file("huge", "head");
    // Sets the size to 4 GiB without writing data. The limit of 3998 must decide how much is read,
    // not the size of the file.
    ASSERT_EQ(truncate(huge.c_str(), 4LL << 30), 0);
    std::vector<uint8_t> out;
    const auto start = std::chrono::steady_clock::now();
    ASSERT_EQ(store.read_file(huge, 3998, out).status, ReadStatus::Ok);
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(1));
    ASSERT_EQ(out.size(), 3998u);
    EXPECT_EQ(std::string(out.begin(), out.begin() + 4), "head");
    // An empty file is there and readable, so it is Ok with no bytes, unlike a missing one.
    EXPECT_EQ(store.read_file(tree.write_file("empty", ""), 100, out).status, ReadStatus::Ok);
    EXPECT_TRUE(out.empty());
}

TEST(HostFileStore, AFileTheUserMayNotReadIsAReadError) {
    TempTree tree;
    // Others must be able to enter the folder: otherwise the read would also fail with EACCES, but
    // because of the folder and not the file.
    ASSERT_EQ(chmod(tree.root().c_str(), 0755), 0);
    const std::string path = tree.write_file("MENULIST.DAT", "secret", 0200);
    // Only root may give a file away. For another user the call must fail, and the file stays that
    // user's own, unreadable by its mode 0200 all the same.
    ASSERT_EQ(chown(path.c_str(), kUnprivilegedUid, kUnprivilegedGid), geteuid() == 0 ? 0 : -1);
    // Root reads a file whatever its mode, so the read is made as an ordinary user. The lambda
    // gives its verdict back as a number, 0 for as expected.
    const int status = run_unprivileged([&] {
        HostFileStore store;
        std::vector<uint8_t> out;
        const ReadResult r = store.read_file(path, 100, out);
        return r.status == ReadStatus::ReadError && r.reason == std::strerror(EACCES) ? 0 : 1;
    });
    EXPECT_EQ(status, 0);
}

TEST(HostFileStore, AFileTheUserMayNotWriteStaysAsItIs) {
    for (const Way& way : kWays) {
        SCOPED_TRACE(way.what);
        TempTree tree;
        // The folder is the user's to write in; the file is read only.
        ASSERT_EQ(chmod(tree.root().c_str(), 0777), 0);
        const std::string path = tree.write_file("MENULIST.DAT", "old", 0444);
        // Makes the file the unprivileged user's own, so that nothing but its read-only mode
        // stands in the way. In a folder open to all a rename over it would succeed, so the store
        // has to look at the file's own mode.
        if (geteuid() == 0) {
            ASSERT_EQ(chown(path.c_str(), kUnprivilegedUid, kUnprivilegedGid), 0);
        }
        const int status = run_unprivileged([&] {
            SteeredStore store(way.unnamed);
            const WriteResult r = store.replace_file(path, bytes_of("new"));
            return r.status == WriteStatus::CannotCreate && r.reason == std::strerror(EACCES) ? 0
                                                                                              : 1;
        });
        EXPECT_EQ(status, 0);
        EXPECT_EQ(TempTree::read(path), "old");
        EXPECT_EQ(mode_of(path), 0444u);
        // The refusal leaves no temporary file either.
        EXPECT_EQ(names_in(tree.root()), std::vector<std::string>{"MENULIST.DAT"});
    }
}

TEST(HostFileStore, ReplaceKeepsOwnerGroupAttributesAndAcl) {
    for (const Way& way : kWays) {
        SCOPED_TRACE(way.what);
        TempTree tree;
        SteeredStore store(way.unnamed);
        const std::string path = tree.write_file("MENULIST.DAT", "old", 0640);
        ASSERT_EQ(setxattr(path.c_str(), "user.note", "kept", 4, 0), 0);
        const std::string acl = acl_with_reader(4242);
        ASSERT_EQ(setxattr(path.c_str(), "system.posix_acl_access", acl.data(), acl.size(), 0), 0);
        // Root saves a user's file: it stays the user's. (Other users may
        // not give a file away, so they save their own.)
        if (geteuid() == 0) {
            ASSERT_EQ(chown(path.c_str(), kUnprivilegedUid, kUnprivilegedGid), 0);
        }
        // A change of owner clears the set-group-id bit; it must come back.
        ASSERT_EQ(chmod(path.c_str(), 02640), 0);
        struct stat before;
        ASSERT_EQ(stat(path.c_str(), &before), 0);
        const auto attributes = attributes_of(path);
        // Exactly the note and the ACL set above, so the comparison after the save cannot pass on
        // an empty table.
        ASSERT_EQ(attributes.size(), 2u);

        ASSERT_EQ(store.replace_file(path, bytes_of("new")).status, WriteStatus::Ok);
        EXPECT_EQ(TempTree::read(path), "new");
        // A different inode shows that the attributes were carried over to a new file, not merely
        // left on the old one.
        EXPECT_NE(expect_kept(path, before, attributes), before.st_ino)
            << "a new file was put in place";
    }
}

TEST(HostFileStore, ALinkAnotherUserMadeInASharedFolderIsNeverWrittenThrough) {
    if (geteuid() != 0)
        GTEST_SKIP() << "needs root to give a link to another user";
    const uid_t other = kUnprivilegedUid;
    // A link is refused when three things meet: its folder is sticky, all may write in the folder,
    // and the link belongs neither to the user saving nor to the folder's owner. Each followed row
    // takes away one of them.
    struct Case {
        const char* what;
        mode_t folder_mode;
        uid_t folder_owner;
        uid_t link_owner;
        bool through_own_link;  // the path is a link of the user's to that link
        bool followed;
    } cases[] = {
        {"another user's link in a sticky folder all may write", 01777, 0, other, false, false},
        {"the user's own link to it", 01777, 0, other, true, false},
        {"the user's own link there", 01777, 0, 0, false, true},
        {"the folder owner's link there", 01777, other, other, false, true},
        {"a folder that is not sticky", 0777, 0, other, false, true},
        {"a sticky folder only its owner may write", 01755, 0, other, false, true},
    };
    for (const Way& way : kWays) {
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(way.what) + ", " + c.what);
            TempTree tree;
            const std::string victim = tree.write_file("private/victim", "root's own", 0644);
            const std::string shared = tree.make_dir("shared");
            ASSERT_EQ(chmod(shared.c_str(), c.folder_mode), 0);
            ASSERT_EQ(chown(shared.c_str(), c.folder_owner, static_cast<gid_t>(-1)), 0);
            std::string path = shared + "/menu.toml";
            ASSERT_EQ(symlink(victim.c_str(), path.c_str()), 0);
            // Changes the owner of the link itself; chown would follow it and give away the
            // victim.
            ASSERT_EQ(lchown(path.c_str(), c.link_owner, static_cast<gid_t>(-1)), 0);
            // The user's own link comes first on the way and the other user's second, so each link
            // on the way has to be judged, not just the path given.
            if (c.through_own_link) {
                const std::string hop = shared + "/hop";
                ASSERT_EQ(symlink(path.c_str(), hop.c_str()), 0);
                path = hop;
            }

            SteeredStore store(way.unnamed);
            // The folder, the save and the lock each work out the target, so each is asked;
            // refusing in one alone would leave the others following the link.
            const WriteResult folder = store.make_folder_of(path);
            const WriteResult written = store.replace_file(path, bytes_of("new"));
            FileLock lock;
            const LockResult locked = lock.take(path);
            std::vector<uint8_t> read;
            EXPECT_EQ(store.read_file(path, 100, read).status, ReadStatus::Ok) << "reads follow";
            if (c.followed) {
                EXPECT_EQ(written.status, WriteStatus::Ok);
                EXPECT_EQ(TempTree::read(victim), "new");
                EXPECT_EQ(locked.status, LockStatus::Held);
                continue;
            }
            EXPECT_EQ(folder.status, WriteStatus::Refused);
            EXPECT_EQ(written.status, WriteStatus::Refused);
            EXPECT_EQ(written.reason, kRefusedLinkReason);
            EXPECT_EQ(TempTree::read(victim), "root's own");
            EXPECT_EQ(std::string(read.begin(), read.end()), "root's own");
            EXPECT_EQ(locked.status, LockStatus::Unavailable);
            EXPECT_EQ(locked.reason, kRefusedLinkReason);
            // Neither a lock file nor a temporary file was made beside the victim.
            EXPECT_EQ(names_in(tree.at("private")), std::vector<std::string>{"victim"});
            EXPECT_TRUE(std::filesystem::is_symlink(shared + "/menu.toml"));
        }
    }
}

// A user who may write a file but does not own it cannot make a new file with the same owner. The
// store then writes over the old one, which keeps its inode, and with it owner, group and ACL.
TEST(HostFileStore, ASaveThroughGroupOrAclRightsWritesInPlaceKeepingOwnerGroupAndAcl) {
    if (geteuid() != 0)
        GTEST_SKIP() << "needs root to make a file another user may write but not own";
    struct Case {
        const char* what;
        gid_t group;
        mode_t mode;
        bool acl;
    } cases[] = {
        {"group rights", kUnprivilegedGid, 0660, false},
        {"ACL rights", 0, 0600, true},
    };
    for (const Way& way : kWays) {
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(way.what) + ", " + c.what);
            TempTree tree;
            ASSERT_EQ(chmod(tree.root().c_str(), 0777), 0);
            // Longer than the 3000 bytes saved over it, so the file must also be cut: bytes left
            // from the old contents would show.
            const std::string path = tree.write_file("MENULIST.DAT", std::string(5000, 'o'));
            ASSERT_EQ(chown(path.c_str(), 0, c.group), 0);
            ASSERT_EQ(chmod(path.c_str(), c.mode), 0);
            // Set after the chmod, because a chmod on a file with an ACL changes its mask, and
            // 0600 would take the named user's rights away.
            if (c.acl) {
                const std::string acl = acl_with_writer(kUnprivilegedUid);
                ASSERT_EQ(
                    setxattr(path.c_str(), "system.posix_acl_access", acl.data(), acl.size(), 0),
                    0);
            }
            // Read after the ACL is set, since the mask of an ACL shows as the group bits of the
            // mode.
            struct stat before;
            ASSERT_EQ(stat(path.c_str(), &before), 0);
            const auto attributes = attributes_of(path);

            const int status = run_unprivileged([&] {
                SteeredStore store(way.unnamed);
                return store.replace_file(path, std::vector<uint8_t>(3000, 'n')).status ==
                               WriteStatus::Ok
                           ? 0
                           : 1;
            });
            EXPECT_EQ(status, 0);
            // Compared inside EXPECT_TRUE so that a failure does not print thousands of
            // characters.
            EXPECT_TRUE(TempTree::read(path) == std::string(3000, 'n'));
            EXPECT_EQ(expect_kept(path, before, attributes), before.st_ino) << "written in place";
            EXPECT_EQ(names_in(tree.root()), std::vector<std::string>{"MENULIST.DAT"})
                << "no copy left beside it";
        }
    }
}

TEST(HostFileStore, AWriteInPlaceKilledHalfWayIsUndoneByTheNextReadOrSave) {
    if (geteuid() != 0)
        GTEST_SKIP() << "needs root to make a file another user may write but not own";
    const std::string old_bytes(5000, 'o');
    for (const Way& way : kWays) {
        for (const bool next_is_save : {false, true}) {
            SCOPED_TRACE(std::string(way.what) +
                         (next_is_save ? ", then a save" : ", then a read"));
            TempTree tree;
            ASSERT_EQ(chmod(tree.root().c_str(), 0777), 0);
            const std::string path = tree.write_file("MENULIST.DAT", old_bytes, 0660);
            // Root's file, writable by the user's group: this is what makes the save below go in
            // place.
            ASSERT_EQ(chown(path.c_str(), 0, kUnprivilegedGid), 0);

            const int killed = run_unprivileged([&] {
                SteeredStore store(way.unnamed);
                store.stop_after = 3000;
                // SIGKILL cannot be caught, so no clean-up in the store runs and the files stay
                // just as they are at that moment.
                store.on_stop = [] { raise(SIGKILL); };
                store.replace_file(path, std::vector<uint8_t>(6000, 'n'));
                return 0;
            });
            // Here -1 stands for a child that did not end by itself; its own return would have
            // given 0.
            EXPECT_EQ(killed, -1) << "killed";
            // The first 3000 bytes are new and the last 2000 of the old 5000 are still there:
            // neither the old list nor the new one.
            EXPECT_TRUE(TempTree::read(path) == std::string(3000, 'n') + std::string(2000, 'o'));
            EXPECT_EQ(names_in(tree.root()).size(), 2u) << "the copy of the old bytes beside it";

            const int next = run_unprivileged([&] {
                SteeredStore store(way.unnamed);
                if (next_is_save)
                    return store.replace_file(path, bytes_of("new")).status == WriteStatus::Ok ? 0
                                                                                               : 1;
                std::vector<uint8_t> out;
                const ReadResult r = store.read_file(path, 10000, out);
                // The read gives the old bytes, not the half-written ones, and has put them back
                // in the file, as the checks below show.
                return r.status == ReadStatus::Ok && out == bytes_of(old_bytes) ? 0 : 1;
            });
            EXPECT_EQ(next, 0);
            EXPECT_TRUE(TempTree::read(path) == (next_is_save ? "new" : old_bytes));
            EXPECT_EQ(names_in(tree.root()), std::vector<std::string>{"MENULIST.DAT"});
        }
    }

    // A copy that a living save holds is its write running: left alone.
    TempTree tree;
    const std::string path = tree.write_file("MENULIST.DAT", "half");
    // The keep file's path is worked out from the list's path; write_file takes names within the
    // tree, so only the last part is passed on.
    const std::string keep = tree.write_file(
        std::filesystem::path(host_paths_keep_file(path)).filename().string(), "old", 0600);
    // A flock lock belongs to the open file, so this one stands in the store's way although both
    // are in the same process.
    const int held = open(keep.c_str(), O_RDONLY | O_CLOEXEC);
    ASSERT_EQ(flock(held, LOCK_EX | LOCK_NB), 0);
    HostFileStore store;
    std::vector<uint8_t> out;
    ASSERT_EQ(store.read_file(path, 100, out).status, ReadStatus::Ok);
    EXPECT_EQ(std::string(out.begin(), out.end()), "half");
    // The save gives up as well: going on would write into a file that another save is busy with.
    EXPECT_EQ(store.replace_file(path, bytes_of("new")).status, WriteStatus::WriteFailed);
    // Closing the last descriptor drops the lock. The copy now belongs to no living save, so the
    // next read takes it for a leftover and puts "old" back.
    close(held);
    ASSERT_EQ(store.read_file(path, 100, out).status, ReadStatus::Ok);
    EXPECT_EQ(std::string(out.begin(), out.end()), "old");
    EXPECT_FALSE(TempTree::exists(keep));
}

TEST(HostFileStore, LongNamesSaveWithShortTemporaryNames) {
    for (const Way& way : kWays) {
        // 255 bytes is the longest name the usual Linux file systems take, and 248 leaves room for
        // only 7 more. A temporary or lock name made by adding to the full name would not fit.
        for (size_t length : {248u, 255u}) {
            SCOPED_TRACE(std::string(way.what) + ", name of " + std::to_string(length));
            TempTree tree;
            SteeredStore store(way.unnamed);
            const std::string name(length, 'M');
            const std::string path = tree.write_file(name, "old");
            ASSERT_EQ(store.replace_file(path, bytes_of("new")).status, WriteStatus::Ok);
            EXPECT_EQ(TempTree::read(path), "new");
            EXPECT_EQ(names_in(tree.root()), std::vector<std::string>{name});
            FileLock lock;
            EXPECT_EQ(lock.take(path).status, LockStatus::Held);
        }
    }
}

TEST(HostFileStore, TheNextSaveRemovesWhatAKilledSaveLeftAndNothingElse) {
    for (const Way& way : kWays) {
        SCOPED_TRACE(way.what);
        TempTree tree;
        const std::string path = tree.write_file("MENULIST.DAT", std::string(5000, 'o'));
        const std::string prefix = host_paths_temporary_prefix(path);
        // Names a save of this file never removes: another file's temporary
        // name, near misses of the file's own, and one a living save holds.
        const std::string others[] = {
            host_paths_temporary_prefix(tree.at("OTHER.DAT")) + "abc123",
            prefix + "abc12",
            prefix + "abc1234",
            prefix + "abc-12",
            ".MENULIST.DAT.abc123",
        };
        for (const std::string& other : others)
            tree.write_file(std::filesystem::path(other).filename().string(), "other");
        const std::string held =
            tree.write_file(std::filesystem::path(prefix + "Held00").filename().string(), "held");
        // The name has the right form, so only the lock on it tells the store that a save is still
        // using it.
        const int held_fd = open(held.c_str(), O_RDONLY | O_CLOEXEC);
        ASSERT_EQ(flock(held_fd, LOCK_EX | LOCK_NB), 0);
        // This name has the right form too, but it is a link and not a regular file, so it stays.
        ASSERT_EQ(symlink(path.c_str(), (prefix + "Link00").c_str()), 0);
        // Taken before the killed save, so the last comparison shows both that its leftover is
        // gone and that nothing else is.
        const auto untouched = names_in(tree.root());

        // A save killed half way through its writes.
        const int ended = run_in_child([&] {
            SteeredStore killed(way.unnamed);
            killed.stop_after = 3000;
            killed.on_stop = [] { raise(SIGKILL); };
            killed.replace_file(path, std::vector<uint8_t>(6000, 'n'));
            return 0;
        });
        // run_in_child gives the signal as a negative number, so this tells the kill from any
        // other end of the child.
        EXPECT_EQ(ended, -SIGKILL);
        // The new bytes go to a file of their own until they are complete, so the kill did not
        // touch the old one.
        EXPECT_EQ(TempTree::read(path), std::string(5000, 'o'));
        const auto after_kill = names_in(tree.root());
        // Under a temporary name the half-written file stays in the folder; an unnamed one goes
        // when the killed process's descriptor is closed.
        EXPECT_EQ(after_kill.size(), untouched.size() + (way.unnamed ? 0 : 1))
            << "an unnamed file leaves no name behind";

        SteeredStore store(way.unnamed);
        ASSERT_EQ(store.replace_file(path, bytes_of("new")).status, WriteStatus::Ok);
        EXPECT_EQ(TempTree::read(path), "new");
        EXPECT_EQ(names_in(tree.root()), untouched);
        close(held_fd);
    }
}

TEST(HostFileStore, FailedReplaceLeavesTheOldFileWhole) {
    struct Case {
        const char* what;
        // Passed to SteeredStore: 0 fails the first write, 5 lets five bytes through and then
        // fails, -1 makes writes return 0 without an error.
        long limit;
    } cases[] = {
        {"write fails at once", 0}, {"write fails part way", 5}, {"write stops short", -1}};
    for (const Way& way : kWays) {
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(way.what) + ", " + c.what);
            TempTree tree;
            std::string old_contents(10000, 'o');
            std::string path = tree.write_file("MENULIST.DAT", old_contents, 0600);
            SteeredStore store(way.unnamed, c.limit);
            // Twice the size of the old contents, so any of it written into the old file would
            // show in the comparison below.
            EXPECT_EQ(store.replace_file(path, std::vector<uint8_t>(20000, 'n')).status,
                      WriteStatus::WriteFailed);
            EXPECT_EQ(TempTree::read(path), old_contents);
            EXPECT_EQ(mode_of(path), 0600u);
            EXPECT_EQ(names_in(tree.root()), std::vector<std::string>{"MENULIST.DAT"});
        }
    }
}

TEST(HostFileStore, FailuresToCreateAndToRenameAreReported) {
    for (const Way& way : kWays) {
        SCOPED_TRACE(way.what);
        TempTree tree;
        SteeredStore store(way.unnamed);
        // A file where the directory should be: nothing can be created there.
        tree.write_file("file", "x");
        EXPECT_EQ(store.replace_file(tree.at("file/MENULIST.DAT"), bytes_of("new")).status,
                  WriteStatus::CannotCreate);
        EXPECT_EQ(TempTree::read(tree.at("file")), "x");
        // A directory in the file's place: the rename over it fails.
        tree.write_file("busy/MENULIST.DAT/inside", "kept");
        // The new file can be made in busy/, so the failure comes only at the last step, and the
        // finished temporary file must then be removed.
        EXPECT_EQ(store.replace_file(tree.at("busy/MENULIST.DAT"), bytes_of("new")).status,
                  WriteStatus::WriteFailed);
        EXPECT_EQ(TempTree::read(tree.at("busy/MENULIST.DAT/inside")), "kept");
        EXPECT_EQ(names_in(tree.at("busy")), std::vector<std::string>{"MENULIST.DAT"});
    }
}

TEST(HostFileStore, WhatKeepsOtherUsersFromReadingAFile) {
    TempTree tree;
    // Cuts off the last part each time: from "/tmp/x" to "/tmp" to the empty string, which ends
    // the loop before the root folder.
    HostFileStore store;
    // The tree and the folders above it must let others search for the cases to hold.
    for (std::string dir = tree.root(); dir.size() > 1; dir = dir.substr(0, dir.rfind('/'))) {
        struct stat st;
        ASSERT_EQ(stat(dir.c_str(), &st), 0);
        if ((st.st_mode & S_IXOTH) == 0) {
            // Adds the one missing bit and keeps the others. The assertion stops the test when the
            // folder is not the user's to change.
            ASSERT_EQ(chmod(dir.c_str(), st.st_mode | S_IXOTH), 0) << dir;
        }
    }
    const std::string open_file = tree.write_file("open/M", "x", 0644);
    const std::string closed_file = tree.write_file("open/C", "x", 0640);
    const std::string in_closed = tree.write_file("closed/inner/M", "x", 0644);
    // Closed to others two levels above the file, while the file and its own folder stay open: the
    // answer has to name this folder and not the nearest one.
    ASSERT_EQ(chmod(tree.at("closed").c_str(), 0750), 0);
    ASSERT_EQ(symlink(closed_file.c_str(), tree.at("open/link").c_str()), 0);

    EXPECT_FALSE(store.kept_from_others(open_file).has_value());
    const std::optional<OthersBlocked> file = store.kept_from_others(closed_file);
    ASSERT_TRUE(file.has_value());
    EXPECT_EQ(file->path, closed_file);
    EXPECT_EQ(file->mode, 0640u);
    EXPECT_FALSE(file->folder);
    const std::optional<OthersBlocked> linked = store.kept_from_others(tree.at("open/link"));
    ASSERT_TRUE(linked.has_value()) << "a link is followed to its file";
    // The path given is that of the target and not of the link, as that is the file whose mode
    // would have to change.
    EXPECT_EQ(linked->path, closed_file);
    const std::optional<OthersBlocked> folder = store.kept_from_others(in_closed);
    ASSERT_TRUE(folder.has_value());
    EXPECT_EQ(folder->path, tree.at("closed"));
    EXPECT_EQ(folder->mode, 0750u);
    EXPECT_TRUE(folder->folder);
    // Nothing is there to be read, so nothing is reported as keeping others out.
    EXPECT_FALSE(store.kept_from_others(tree.at("open/none")).has_value());
    chmod(tree.at("closed").c_str(), 0755);
}

TEST(FileLock, OneHolderAtATimeAndTheLockFileStays) {
    TempTree tree;
    const std::string path = tree.at("config/vantrelo/MENULIST.DAT");
    FileLock first;
    // The first run: no folder, no file; the lock makes the folder.
    ASSERT_EQ(first.take(path).status, LockStatus::Held);
    const auto lock_files = names_in(tree.at("config/vantrelo"));
    ASSERT_EQ(lock_files.size(), 1u);
    // flock locks belong to the open file: a second FileLock in this process
    // stands for a second program.
    FileLock second;
    EXPECT_EQ(second.take(path).status, LockStatus::Busy);
    EXPECT_FALSE(second.held());
    // Through a symbolic link to the file, the same lock.
    ASSERT_EQ(symlink(path.c_str(), tree.at("link").c_str()), 0);
    // The lock file is found from the link's target, so two programs that name the list
    // differently still exclude each other.
    EXPECT_EQ(second.take(tree.at("link")).status, LockStatus::Busy);
    // Another file in the same folder has a lock of its own.
    FileLock other;
    EXPECT_EQ(other.take(tree.at("config/vantrelo/OTHER.DAT")).status, LockStatus::Held);
    first.release();
    // The same object that was Busy before can be used to try again.
    EXPECT_EQ(second.take(path).status, LockStatus::Held);
    EXPECT_EQ(names_in(tree.at("config/vantrelo")).size(), 2u) << "lock files are never removed";
}

TEST(FileLock, NoLockFileBesideWhatIsNoFileToSave) {
    TempTree tree;
    ASSERT_EQ(mkfifo(tree.at("fifo").c_str(), 0600), 0);
    tree.make_dir("dir");
    const auto before = names_in(tree.root());
    for (const char* name : {"fifo", "dir"}) {
        SCOPED_TRACE(name);
        FileLock lock;
        // Neither can be replaced by a save, and the lock must find that out before it makes a
        // lock file, as the unchanged listing shows.
        EXPECT_EQ(lock.take(tree.at(name)).status, LockStatus::Unavailable);
    }
    EXPECT_EQ(names_in(tree.root()), before);
}

TEST(FileLock, NobodyButTheFilesOwnersCanHoldItsLock) {
    if (geteuid() != 0)
        GTEST_SKIP() << "needs root to act as two users";
    TempTree tree;
    // Others may make files here, so what stops them below is the rights on the list and the lock
    // file, not the folder.
    ASSERT_EQ(chmod(tree.root().c_str(), 0777), 0);
    const std::string list = tree.write_file("MENULIST.DAT", "list", 0644);
    const std::string lock_path = host_paths_lock_file(list);
    const auto take_as_other = [&] {
        // The temporary FileLock is gone at the end of the statement, and the lock with it. The
        // status travels back from the other user's run as a number.
        return run_unprivileged([&] { return static_cast<int>(FileLock().take(list).status); });
    };
    {
        // In a block of its own, so that the lock is free again when the other user tries: the
        // refusals that follow come from rights and not from a holder.
        FileLock mine;
        ASSERT_EQ(mine.take(list).status, LockStatus::Held);
        EXPECT_EQ(mode_of(lock_path), 0600u);
    }
    // Another user, who could not save the list, can neither open the lock
    // file nor hold the lock, and goes on without it.
    EXPECT_EQ(run_unprivileged([&] { return open(lock_path.c_str(), O_RDONLY) < 0 ? errno : 0; }),
              EACCES);
    // Losing the lock does no harm here: a 0644 list of root's cannot be saved by this user.
    EXPECT_EQ(take_as_other(), static_cast<int>(LockStatus::Unavailable));
    // One who could save it is refused.
    ASSERT_EQ(chmod(list.c_str(), 0666), 0);
    // With 0666 the user could save the list but still cannot open the 0600 lock file. Going on
    // without the lock could then write over another's changes, so the answer is Refused.
    EXPECT_EQ(take_as_other(), static_cast<int>(LockStatus::Refused));
    ASSERT_EQ(chmod(list.c_str(), 0644), 0);

    // A lock file of older runs (0644) is narrowed on its owner's next run;
    // a group-writable list of the user's group shares it with the group.
    ASSERT_EQ(chmod(lock_path.c_str(), 0644), 0);
    EXPECT_EQ(FileLock().take(list).status, LockStatus::Held);
    EXPECT_EQ(mode_of(lock_path), 0600u);
    ASSERT_EQ(chmod(list.c_str(), 0664), 0);
    EXPECT_EQ(FileLock().take(list).status, LockStatus::Held);
    // The lock file follows the list's rights: who may save it as a member of the group must also
    // be able to open the lock.
    EXPECT_EQ(mode_of(lock_path), 0660u);
    ASSERT_EQ(chmod(list.c_str(), 0644), 0);

    // A lock file another user planted is not used.
    ASSERT_EQ(unlink(lock_path.c_str()), 0);
    // The other user can do this because the folder is open to all and the lock file was just
    // removed.
    ASSERT_EQ(run_unprivileged([&] {
                  return open(lock_path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0644) < 0 ? 1 : 0;
              }),
              0);
    const LockResult planted = FileLock().take(list);
    // Whoever owns the lock file could hold its lock for ever, so even root, who could open it,
    // does not use it.
    EXPECT_EQ(planted.status, LockStatus::Refused);
    EXPECT_EQ(planted.path, lock_path);
    EXPECT_EQ(planted.reason, "the lock file belongs to another user");

    // Root's lock for another user's list becomes that user's.
    ASSERT_EQ(unlink(lock_path.c_str()), 0);
    ASSERT_EQ(chown(list.c_str(), kUnprivilegedUid, kUnprivilegedGid), 0);
    // The list is now the other user's. A lock file left as root's would keep its owner out on the
    // next run.
    EXPECT_EQ(FileLock().take(list).status, LockStatus::Held);
    // Shows that the lock file was given to the list's owner: as root's 0600 file it could not
    // have been opened here.
    EXPECT_EQ(take_as_other(), static_cast<int>(LockStatus::Held));
}

}  // namespace
