// The write in place and its keep copy on the real file system, as root
// with an unprivileged user who may write root's file through its group or
// an ACL: the file keeps its owner, group and ACL; a failed write is undone
// at once; a write killed half way is read from its copy by the user whose
// copy it is and left as it is by everyone else, put back only under the
// editing lock, and never over a newer save; copies that are not sound are
// neither trusted nor removed; a keep name another user holds stops no
// save; a copy a living save holds is left to it.
#include "platform/files/in_place_write.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/xattr.h>
#include <unistd.h>

#include <csignal>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>

#include "platform/files/host_file_store.h"
#include "platform/files/host_paths.h"
#include "tests/unit/store_test_tools.h"
#include "tests/unit/temp_tree.h"
#include "tests/unit/unprivileged.h"

namespace {

using namespace store_test;

const std::string kOld(5000, 'o');
const std::string kTorn = std::string(3000, 'n') + std::string(2000, 'o');

// Root's file MENULIST.DAT that the unprivileged user may write through its
// group (0660, group kUnprivilegedGid), holding kOld, in a folder of the
// tree's root with the mode.
std::string group_file(const TempTree& tree, mode_t folder_mode = 0777) {
    EXPECT_EQ(chmod(tree.root().c_str(), folder_mode), 0);
    const std::string path = tree.write_file("MENULIST.DAT", kOld, 0660);
    EXPECT_EQ(chown(path.c_str(), 0, kUnprivilegedGid), 0);
    return path;
}

// The unprivileged user's save in place of 6000 bytes 'n' into the file,
// killed once 3000 of them are in: the file then holds kTorn, its keep copy
// beside it.
void killed_save(const std::string& path, bool unnamed) {
    const int killed = run_unprivileged([&] {
        SteeredStore store(unnamed);
        store.stop_after = 3000;
        store.on_stop = [] { raise(SIGKILL); };
        store.replace_file(path, std::vector<uint8_t>(6000, 'n'));
        return 0;
    });
    EXPECT_EQ(killed, -1) << "killed";
    EXPECT_TRUE(TempTree::read(path) == kTorn);
}

// What the unprivileged user reads of the file (at most max_bytes), or
// "<failed>".
std::string read_as_user(const std::string& path, size_t max_bytes = 10000) {
    std::string seen;
    int pipe_fds[2];
    if (pipe(pipe_fds) != 0)
        return "<failed>";
    const int status = run_unprivileged([&] {
        close(pipe_fds[0]);
        HostFileStore store;
        std::vector<uint8_t> out;
        if (store.read_file(path, max_bytes, out).status != ReadStatus::Ok)
            return 1;
        return write(pipe_fds[1], out.data(), out.size()) == static_cast<ssize_t>(out.size()) ? 0
                                                                                              : 1;
    });
    close(pipe_fds[1]);
    char chunk[4096];
    for (ssize_t got; (got = read(pipe_fds[0], chunk, sizeof chunk)) > 0;)
        seen.append(chunk, static_cast<size_t>(got));
    close(pipe_fds[0]);
    return status == 0 ? seen : "<failed>";
}

// What root reads of the file.
std::string read_as_root(const std::string& path, size_t max_bytes = 10000) {
    HostFileStore store;
    std::vector<uint8_t> out;
    if (store.read_file(path, max_bytes, out).status != ReadStatus::Ok)
        return "<failed>";
    return std::string(out.begin(), out.end());
}

// The unprivileged user's recovery of the file, under the editing lock
// when locked is true; 0 when the recovery said Ok.
int recover_as_user(const std::string& path, bool locked, size_t max_bytes = 10000) {
    return run_unprivileged([&] {
        HostFileStore store;
        if (locked && store.lock_file(path).status != LockStatus::Held)
            return 2;
        return store.recover_file(path, max_bytes).status == WriteStatus::Ok ? 0 : 1;
    });
}

TEST(InPlaceWrite, ASaveThroughGroupOrAclRightsWritesInPlaceKeepingOwnerGroupAndAcl) {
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
            const std::string path = tree.write_file("MENULIST.DAT", kOld);
            ASSERT_EQ(chown(path.c_str(), 0, c.group), 0);
            ASSERT_EQ(chmod(path.c_str(), c.mode), 0);
            if (c.acl) {
                const std::string acl = acl_with_writer(kUnprivilegedUid);
                ASSERT_EQ(
                    setxattr(path.c_str(), "system.posix_acl_access", acl.data(), acl.size(), 0),
                    0);
            }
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
            EXPECT_TRUE(TempTree::read(path) == std::string(3000, 'n'));
            EXPECT_EQ(expect_kept(path, before, attributes), before.st_ino) << "written in place";
            EXPECT_EQ(names_in(tree.root()), std::vector<std::string>{"MENULIST.DAT"})
                << "no copy left beside it";
        }
    }
}

TEST(InPlaceWrite, AFailedWriteInPlacePutsTheOldBytesBackAtOnce) {
    if (geteuid() != 0)
        GTEST_SKIP() << "needs root to make a file another user may write but not own";
    struct Case {
        const char* what;
        long limit;
    } cases[] = {
        {"write fails at once", 0}, {"write fails part way", 3000}, {"write stops short", -1}};
    for (const Way& way : kWays) {
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(way.what) + ", " + c.what);
            TempTree tree;
            const std::string path = group_file(tree);
            const int status = run_unprivileged([&] {
                SteeredStore store(way.unnamed, c.limit);
                return static_cast<int>(
                    store.replace_file(path, std::vector<uint8_t>(6000, 'n')).status);
            });
            EXPECT_EQ(status, static_cast<int>(WriteStatus::WriteFailed));
            // The bytes on the disk, not a read of them through the store.
            EXPECT_TRUE(TempTree::read(path) == kOld);
            EXPECT_EQ(names_in(tree.root()), std::vector<std::string>{"MENULIST.DAT"})
                << "no copy left beside it";
        }
    }
}

TEST(InPlaceWrite, AKilledWriteIsReadFromItsCopyByItsUserAndPutBackOnlyUnderTheLock) {
    if (geteuid() != 0)
        GTEST_SKIP() << "needs root to make a file another user may write but not own";
    for (const Way& way : kWays) {
        SCOPED_TRACE(way.what);
        TempTree tree;
        const std::string path = group_file(tree);
        killed_save(path, way.unnamed);
        const std::vector<std::string> beside = names_in(tree.root());
        ASSERT_EQ(beside.size(), 2u) << "the copy of the old bytes beside it";

        // Reads never write: the saver reads the old bytes from its copy;
        // root, whose copy it is not, reads the file as it is.
        EXPECT_TRUE(read_as_user(path) == kOld);
        EXPECT_TRUE(read_as_root(path) == kTorn);
        // Without the lock a recovery does nothing.
        EXPECT_EQ(recover_as_user(path, false), 0);
        EXPECT_TRUE(TempTree::read(path) == kTorn);
        EXPECT_EQ(names_in(tree.root()), beside);

        // The next holder of the lock puts the old bytes back.
        EXPECT_EQ(recover_as_user(path, true), 0);
        EXPECT_TRUE(TempTree::read(path) == kOld);
        EXPECT_EQ(names_in(tree.root()), std::vector<std::string>{"MENULIST.DAT"});
    }
}

TEST(InPlaceWrite, ANewerSaveAfterAKilledOneStaysWhatEverReadsOrRecoversNext) {
    if (geteuid() != 0)
        GTEST_SKIP() << "needs root to make a file another user may write but not own";
    const auto newer_by_root = [](const std::string& path) {
        HostFileStore store;
        return store.replace_file(path, bytes_of("newer")).status == WriteStatus::Ok;
    };
    // A save under the lock, in place, by the user with the group.
    const auto save_as = [](uid_t uid, const std::string& path) {
        return run_as(uid, kUnprivilegedGid, [&] {
                   HostFileStore store;
                   if (store.lock_file(path).status != LockStatus::Held ||
                       store.recover_file(path, 10000).status != WriteStatus::Ok)
                       return 1;
                   return store.replace_file(path, bytes_of("newer")).status == WriteStatus::Ok ? 0
                                                                                                : 1;
               }) == 0;
    };
    struct Case {
        const char* what;
        std::function<bool(const std::string&)> save;
    } cases[] = {
        {"root, the file's owner, saves it whole", newer_by_root},
        {"the user saves in place again, under the lock",
         [&](const std::string& path) { return save_as(kUnprivilegedUid, path); }},
        // Whose lock cannot put back a copy that is not its user's.
        {"another member of the group saves in place, under the lock",
         [&](const std::string& path) { return save_as(kOtherUid, path); }},
    };
    for (const Way& way : kWays) {
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(way.what) + ", " + c.what);
            TempTree tree;
            const std::string path = group_file(tree);
            killed_save(path, way.unnamed);
            ASSERT_TRUE(c.save(path));
            for (int round = 0; round < 2; ++round) {
                EXPECT_EQ(read_as_user(path), "newer");
                EXPECT_EQ(read_as_root(path), "newer");
                EXPECT_EQ(recover_as_user(path, true), 0);
                EXPECT_EQ(TempTree::read(path), "newer");
            }
        }
    }
}

TEST(InPlaceWrite, CopiesThatAreNotSoundAreNeitherTrustedNorRemoved) {
    if (geteuid() != 0)
        GTEST_SKIP() << "needs root to make a file another user may write but not own";
    // Each case changes the copy that the killed save left (or the file),
    // then the saver reads with the limit and recovers under the lock.
    struct Case {
        const char* what;
        std::function<void(const TempTree&, const std::string& path, const std::string& keep)>
            change;
        size_t limit = 10000;
        bool sound = false;
    } cases[] = {
        {"the saver's own copy", [](const TempTree&, const std::string&, const std::string&) {},
         10000, true},
        {"another user's copy",
         [](const TempTree&, const std::string&, const std::string& keep) {
             ASSERT_EQ(chown(keep.c_str(), kOtherUid, kUnprivilegedGid), 0);
             ASSERT_EQ(chmod(keep.c_str(), 0644), 0);
         }},
        {"a copy with a second link",
         [](const TempTree& tree, const std::string&, const std::string& keep) {
             ASSERT_EQ(link(keep.c_str(), tree.at("elsewhere").c_str()), 0);
         }},
        {"a copy made for the file a save since put in its place",
         [](const TempTree& tree, const std::string& path, const std::string&) {
             const std::string other = tree.write_file("other", kTorn, 0660);
             ASSERT_EQ(chown(other.c_str(), 0, kUnprivilegedGid), 0);
             ASSERT_EQ(rename(other.c_str(), path.c_str()), 0);
         }},
        {"a copy of more than the reader takes",
         [](const TempTree&, const std::string&, const std::string&) {}, 5500},
        {"a link to a copy",
         [](const TempTree& tree, const std::string&, const std::string& keep) {
             ASSERT_EQ(rename(keep.c_str(), tree.at("moved").c_str()), 0);
             ASSERT_EQ(symlink(tree.at("moved").c_str(), keep.c_str()), 0);
             ASSERT_EQ(lchown(keep.c_str(), kUnprivilegedUid, kUnprivilegedGid), 0);
         }},
        {"the old bytes alone, with no record of the file",
         [](const TempTree&, const std::string&, const std::string& keep) {
             std::ofstream(keep, std::ios::binary | std::ios::trunc) << kOld;
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TempTree tree;
        const std::string path = group_file(tree);
        killed_save(path, true);
        const std::string keep = host_paths_keep_file(path);
        ASSERT_TRUE(TempTree::exists(keep));
        c.change(tree, path, keep);
        const std::vector<std::string> beside = names_in(tree.root());
        const std::string copy_bytes = TempTree::read(keep);

        EXPECT_TRUE(read_as_user(path, c.limit) == (c.sound ? kOld : kTorn));
        EXPECT_EQ(recover_as_user(path, true, c.limit), 0);
        if (c.sound) {
            EXPECT_TRUE(TempTree::read(path) == kOld);
            EXPECT_FALSE(TempTree::exists(keep));
            continue;
        }
        EXPECT_TRUE(TempTree::read(path) == kTorn);
        EXPECT_EQ(names_in(tree.root()), beside) << "the copy stays";
        EXPECT_TRUE(TempTree::read(keep) == copy_bytes);
    }
}

TEST(InPlaceWrite, AKeepNameAnotherUserHoldsStopsNoSave) {
    if (geteuid() != 0)
        GTEST_SKIP() << "needs root to act as three users";
    for (const Way& way : kWays) {
        SCOPED_TRACE(way.what);
        TempTree tree;
        // A sticky folder that everyone may write in: the planted name
        // cannot be taken away by the saver.
        const std::string path = group_file(tree, 01777);
        const std::string planted = host_paths_keep_file(path);
        ASSERT_EQ(run_as(kOtherUid, kOtherUid,
                         [&] {
                             std::ofstream(planted) << "planted";
                             return TempTree::exists(planted) ? 0 : 1;
                         }),
                  0);

        // A save in place goes through, and leaves nothing of its own.
        EXPECT_EQ(run_unprivileged([&] {
                      SteeredStore store(way.unnamed);
                      return store.replace_file(path, bytes_of("saved")).status == WriteStatus::Ok
                                 ? 0
                                 : 1;
                  }),
                  0);
        EXPECT_EQ(TempTree::read(path), "saved");
        EXPECT_EQ(names_in(tree.root()).size(), 2u);
        EXPECT_EQ(TempTree::read(planted), "planted");

        // A killed one leaves its copy under another keep name, which its
        // user reads and the next lock holder puts back.
        { std::ofstream(path, std::ios::trunc) << kOld; }
        killed_save(path, way.unnamed);
        ASSERT_EQ(names_in(tree.root()).size(), 3u);
        EXPECT_TRUE(read_as_user(path) == kOld);
        EXPECT_EQ(recover_as_user(path, true), 0);
        EXPECT_TRUE(TempTree::read(path) == kOld);
        EXPECT_EQ(names_in(tree.root()).size(), 2u);
        EXPECT_EQ(TempTree::read(planted), "planted");
    }
}

TEST(InPlaceWrite, ACopyThatALivingSaveHoldsIsLeftToIt) {
    if (geteuid() != 0)
        GTEST_SKIP() << "needs root to make a file another user may write but not own";
    TempTree tree;
    const std::string path = group_file(tree);
    killed_save(path, true);
    // Its lock held, as the save that writes with it holds it.
    const std::string keep = host_paths_keep_file(path);
    const int held = open(keep.c_str(), O_RDONLY | O_CLOEXEC);
    ASSERT_GE(held, 0);
    ASSERT_EQ(flock(held, LOCK_EX | LOCK_NB), 0);
    EXPECT_TRUE(read_as_user(path) == kOld) << "read as the write found it";
    EXPECT_EQ(recover_as_user(path, true), 1);
    EXPECT_TRUE(TempTree::read(path) == kTorn);
    EXPECT_TRUE(TempTree::exists(keep));
    close(held);
    EXPECT_EQ(recover_as_user(path, true), 0);
    EXPECT_TRUE(TempTree::read(path) == kOld);
    EXPECT_FALSE(TempTree::exists(keep));
}

}  // namespace
