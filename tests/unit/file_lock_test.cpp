// The editing lock on the real file system, as root and as unprivileged
// users: one holder at a time, the lock file gone with the lock and the
// folders the lock made gone when nothing was saved in them, no lock file
// beside what is no file, the modes, owners and ACL entries that let every
// user who may change a file take its lock and nobody else hold it, and
// lock files that another user planted, neither used nor obeyed, while two
// lockers of one file still keep each other out.
#include "platform/files/file_lock.h"

#include <fcntl.h>
#include <grp.h>
#include <gtest/gtest.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <sys/xattr.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <filesystem>
#include <fstream>

#include "platform/files/host_paths.h"
#include "tests/unit/store_test_tools.h"
#include "tests/unit/temp_tree.h"
#include "tests/unit/unprivileged.h"

namespace {

using namespace store_test;

// What taking the lock of the file gives the user with the group, in a
// child process (the lock given up as it ends).
int take_as(uid_t uid, gid_t gid, const std::string& path) {
    return run_as(uid, gid, [&] { return static_cast<int>(FileLock().take(path).status); });
}

// The lock of a file taken and held by a user with a group in a child
// process, until the holder goes.
class LockHolder {
  public:
    LockHolder(uid_t uid, gid_t gid, const std::string& path) {
        int ready[2];
        int done[2];
        if (pipe(ready) != 0 || pipe(done) != 0)
            return;
        pid_ = fork();
        if (pid_ == 0) {
            close(ready[0]);
            close(done[1]);
            if (setgroups(0, nullptr) != 0 || setgid(gid) != 0 || setuid(uid) != 0)
                _exit(1);
            FileLock lock;
            const char status = static_cast<char>(lock.take(path).status);
            if (write(ready[1], &status, 1) == 1)
                while (read(done[0], ready, 1) < 0 && errno == EINTR) {
                }
            lock.release();
            _exit(0);
        }
        close(ready[1]);
        close(done[0]);
        done_ = done[1];
        char got = -1;
        if (read(ready[0], &got, 1) == 1)
            status_ = got;
        close(ready[0]);
    }
    ~LockHolder() {
        close(done_);
        int ignored;
        if (pid_ > 0)
            waitpid(pid_, &ignored, 0);
    }
    // What its take gave, -1 when it could not be told.
    int status() const { return status_; }

  private:
    pid_t pid_ = -1;
    int done_ = -1;
    int status_ = -1;
};

constexpr int kHeld = static_cast<int>(LockStatus::Held);
constexpr int kBusy = static_cast<int>(LockStatus::Busy);

TEST(FileLock, OneHolderAtATimeAndTheLockFileGoesWithTheLock) {
    TempTree tree;
    const std::string path = tree.write_file("vantrelo/MENULIST.DAT", "list");
    const std::string folder = tree.at("vantrelo");
    FileLock first;
    ASSERT_EQ(first.take(path).status, LockStatus::Held);
    ASSERT_EQ(names_in(folder).size(), 2u) << "the file and its lock file";
    // flock locks belong to the open file: a second FileLock in this process
    // stands for a second program.
    FileLock second;
    EXPECT_EQ(second.take(path).status, LockStatus::Busy);
    EXPECT_FALSE(second.held());
    // Through a symbolic link to the file, the same lock.
    ASSERT_EQ(symlink(path.c_str(), tree.at("link").c_str()), 0);
    EXPECT_EQ(second.take(tree.at("link")).status, LockStatus::Busy);
    // Another file in the same folder has a lock of its own.
    FileLock other;
    EXPECT_EQ(other.take(tree.at("vantrelo/OTHER.DAT")).status, LockStatus::Held);
    other.release();
    first.release();
    EXPECT_EQ(names_in(folder), std::vector<std::string>{"MENULIST.DAT"}) << "no lock file left";
    EXPECT_EQ(second.take(path).status, LockStatus::Held);
}

TEST(FileLock, TheFoldersItMadeGoWithTheLockWhenNothingWasSavedInThem) {
    TempTree tree;
    const std::string path = tree.at("home/.config/vantrelo/MENULIST.DAT");
    tree.make_dir("home");
    {
        FileLock lock(tree.at("home/.config"));
        ASSERT_EQ(lock.take(path).status, LockStatus::Held);
        EXPECT_EQ(mode_of(tree.at("home/.config/vantrelo")), 0700u);
    }
    EXPECT_EQ(names_in(tree.at("home")), std::vector<std::string>{}) << "no folder left";
    {
        FileLock lock;
        ASSERT_EQ(lock.take(path).status, LockStatus::Held);
        tree.write_file("home/.config/vantrelo/MENULIST.DAT", "saved");
    }
    EXPECT_EQ(names_in(tree.at("home/.config/vantrelo")), std::vector<std::string>{"MENULIST.DAT"});
}

TEST(FileLock, NoLockFileBesideWhatIsNoFileToSave) {
    TempTree tree;
    ASSERT_EQ(mkfifo(tree.at("fifo").c_str(), 0600), 0);
    tree.make_dir("dir");
    const auto before = names_in(tree.root());
    for (const char* name : {"fifo", "dir"}) {
        SCOPED_TRACE(name);
        FileLock lock;
        EXPECT_EQ(lock.take(tree.at(name)).status, LockStatus::Unavailable);
    }
    EXPECT_EQ(names_in(tree.root()), before);
}

TEST(FileLock, NobodyButTheFilesWritersCanHoldItsLock) {
    if (geteuid() != 0)
        GTEST_SKIP() << "needs root to act as two users";
    TempTree tree;
    ASSERT_EQ(chmod(tree.root().c_str(), 0777), 0);
    const std::string list = tree.write_file("MENULIST.DAT", "list", 0644);
    const std::string lock_path = host_paths_lock_file(list);
    const auto take_as_other = [&] { return take_as(kUnprivilegedUid, kUnprivilegedGid, list); };
    {
        FileLock mine;
        ASSERT_EQ(mine.take(list).status, LockStatus::Held);
        EXPECT_EQ(mode_of(lock_path), 0600u);
        // Another user, who could not save the list, can neither open the
        // lock file nor hold the lock, and goes on without it.
        EXPECT_EQ(
            run_unprivileged([&] { return open(lock_path.c_str(), O_RDONLY) < 0 ? errno : 0; }),
            EACCES);
        EXPECT_EQ(take_as_other(), static_cast<int>(LockStatus::Unavailable));
        // One who could save it, yet may not open the lock file, is refused.
        ASSERT_EQ(chmod(list.c_str(), 0666), 0);
        EXPECT_EQ(take_as_other(), static_cast<int>(LockStatus::Refused));
        ASSERT_EQ(chmod(list.c_str(), 0644), 0);
    }

    // A lock file of older runs (0644) is narrowed on its owner's next run.
    {
        std::ofstream(lock_path) << "";
        ASSERT_EQ(chmod(lock_path.c_str(), 0644), 0);
        FileLock mine;
        EXPECT_EQ(mine.take(list).status, LockStatus::Held);
        EXPECT_EQ(mode_of(lock_path), 0600u);
    }
    EXPECT_FALSE(TempTree::exists(lock_path)) << "the user's own lock file goes with the lock";

    // Root's lock for another user's list is that user's while root holds
    // it, so that its owner meets it; root's run then takes it away.
    ASSERT_EQ(chown(list.c_str(), kUnprivilegedUid, kUnprivilegedGid), 0);
    {
        FileLock roots;
        EXPECT_EQ(roots.take(list).status, LockStatus::Held);
        struct stat st;
        ASSERT_EQ(stat(lock_path.c_str(), &st), 0);
        EXPECT_EQ(st.st_uid, kUnprivilegedUid);
        EXPECT_EQ(take_as_other(), kBusy);
    }
    EXPECT_FALSE(TempTree::exists(lock_path));
    EXPECT_EQ(take_as_other(), kHeld);
}

TEST(FileLock, TheLockOfAGroupWritableListIsTheGroupsFromTheStart) {
    if (geteuid() != 0)
        GTEST_SKIP() << "needs root to act as two users";
    TempTree tree;
    ASSERT_EQ(chmod(tree.root().c_str(), 0777), 0);
    const std::string list = tree.write_file("MENULIST.DAT", "list", 0660);
    ASSERT_EQ(chown(list.c_str(), 0, kUnprivilegedGid), 0);
    const std::string lock_path = host_paths_lock_file(list);
    {
        FileLock roots;
        ASSERT_EQ(roots.take(list).status, LockStatus::Held);
        struct stat st;
        ASSERT_EQ(stat(lock_path.c_str(), &st), 0);
        EXPECT_EQ(st.st_mode & 07777, 0660u);
        EXPECT_EQ(st.st_gid, kUnprivilegedGid);
        // A member of the group meets root's lock: busy, not refused.
        EXPECT_EQ(take_as(kUnprivilegedUid, kUnprivilegedGid, list), kBusy);
    }
    // A member's own lock file, which root does not trust, and root's lock
    // still keep each other out.
    {
        const LockHolder member(kUnprivilegedUid, kUnprivilegedGid, list);
        ASSERT_EQ(member.status(), kHeld);
        EXPECT_TRUE(TempTree::exists(lock_path));
        EXPECT_EQ(FileLock().take(list).status, LockStatus::Busy);
    }
    EXPECT_FALSE(TempTree::exists(lock_path)) << "the member's lock file went with its lock";
}

TEST(FileLock, AUserWhomTheListsAclLetsWriteTakesTheLock) {
    if (geteuid() != 0)
        GTEST_SKIP() << "needs root to act as two users";
    TempTree tree;
    ASSERT_EQ(chmod(tree.root().c_str(), 0777), 0);
    const std::string list = tree.write_file("MENULIST.DAT", "list", 0600);
    const std::string acl = acl_with_writer(kUnprivilegedUid);
    ASSERT_EQ(setxattr(list.c_str(), "system.posix_acl_access", acl.data(), acl.size(), 0), 0);
    const auto take_as_writer = [&] { return take_as(kUnprivilegedUid, kUnprivilegedGid, list); };
    {
        FileLock roots;
        ASSERT_EQ(roots.take(list).status, LockStatus::Held);
        EXPECT_EQ(take_as_writer(), kBusy) << "the lock file lets the writer in";
        EXPECT_EQ(take_as(kOtherUid, kOtherUid, list), static_cast<int>(LockStatus::Unavailable))
            << "and no one else";
    }
    EXPECT_EQ(take_as_writer(), kHeld);
    // A lock file that a killed run of root's left serves the writer too.
    EXPECT_EQ(run_in_child([&] {
                  FileLock roots;
                  if (roots.take(list).status != LockStatus::Held)
                      return 1;
                  raise(SIGKILL);
                  return 0;
              }),
              -SIGKILL);
    ASSERT_TRUE(TempTree::exists(host_paths_lock_file(list)));
    EXPECT_EQ(take_as_writer(), kHeld);
}

TEST(FileLock, ALockFileAnotherUserPlantedIsNeitherUsedNorObeyed) {
    if (geteuid() != 0)
        GTEST_SKIP() << "needs root to act as three users";
    TempTree tree;
    ASSERT_EQ(chmod(tree.root().c_str(), 01777), 0);
    const std::string list = tree.write_file("MENULIST.DAT", "list", 0644);
    ASSERT_EQ(chown(list.c_str(), kUnprivilegedUid, kUnprivilegedGid), 0);
    const std::string lock_path = host_paths_lock_file(list);
    ASSERT_EQ(run_as(kOtherUid, kOtherUid,
                     [&] {
                         const int fd = open(lock_path.c_str(), O_RDWR | O_CREAT, 0644);
                         return fd >= 0 ? 0 : 1;
                     }),
              0);
    // Its maker holds its flock for good.
    const int planted = open(lock_path.c_str(), O_RDONLY | O_CLOEXEC);
    ASSERT_GE(planted, 0);
    ASSERT_EQ(flock(planted, LOCK_EX | LOCK_NB), 0);

    const int owner_holds = run_unprivileged([&] {
        FileLock owners;
        if (owners.take(list).status != LockStatus::Held)
            return 1;
        // A second program of the owner's is kept out.
        if (FileLock().take(list).status != LockStatus::Busy)
            return 2;
        return 0;
    });
    EXPECT_EQ(owner_holds, 0);
    {
        FileLock roots;
        EXPECT_EQ(roots.take(list).status, LockStatus::Held);
        EXPECT_EQ(take_as(kUnprivilegedUid, kUnprivilegedGid, list), kBusy);
    }
    close(planted);
    struct stat st;
    ASSERT_EQ(stat(lock_path.c_str(), &st), 0) << "the planted file stays";
    EXPECT_EQ(st.st_uid, kOtherUid);
}

}  // namespace
