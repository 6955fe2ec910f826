// Whole-file reads and atomic replacement on the real file system: what
// counts as missing, reads that never block or run long, the old file's
// owner, attributes and links kept, links planted in shared folders on the
// way refused, read-only files refused, and short temporary names cleaned
// up after an interrupted save. Writes are made to fail through the
// store's write seam; each replacement case runs both ways a new file is
// made (unnamed, and under a temporary name).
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
#include "platform/files/path_walk.h"
#include "tests/unit/store_test_tools.h"
#include "tests/unit/temp_tree.h"
#include "tests/unit/unprivileged.h"

namespace {

using namespace store_test;

// Pins the order a caller has to keep: replace_file makes no folders, so make_folder_of comes
// first. Both folder levels, config and vantrelo, are missing at the start and one call makes
// both.
TEST(HostFileStore, RoundTripInAFolderMadeFirstAndANewFileMode) {
    for (const Way& way : kWays) {
        SCOPED_TRACE(way.what);
        TempTree tree;
        SteeredStore store(way.unnamed);
        std::string path = tree.at("config/vantrelo/MENULIST.DAT");
        // As 7 is odd, the pattern runs through all 256 byte values before it repeats, so data
        // moved by fewer than 256 bytes would not compare equal. 70000 is no multiple of 256, so
        // the last round is a partial one.
        std::vector<uint8_t> bytes(70000);
        for (size_t i = 0; i < bytes.size(); ++i)
            bytes[i] = static_cast<uint8_t>(i * 7);
        // The early save must fail with the system's own reason and leave no trace: a config
        // folder made on the way would hide that the caller skipped a step.
        const WriteResult no_folder = store.replace_file(path, bytes);
        EXPECT_EQ(no_folder.status, WriteStatus::CannotCreate);
        EXPECT_EQ(no_folder.reason, std::strerror(ENOENT));
        EXPECT_FALSE(std::filesystem::exists(tree.at("config")));
        ASSERT_EQ(store.make_folder_of(path).status, WriteStatus::Ok);
        ASSERT_EQ(store.replace_file(path, bytes).status, WriteStatus::Ok);
        std::vector<uint8_t> back;
        // The limit here is exactly the file's size, so a limit that is just reached must still
        // give every byte.
        ASSERT_EQ(store.read_file(path, bytes.size(), back).status, ReadStatus::Ok);
        EXPECT_EQ(back, bytes);
        // The mask can only be read by setting it, so it is set to 0 and put back at once. A new
        // file takes 0644 less the mask: 0644 under 022, 0600 under 077.
        mode_t mask = umask(0);
        umask(mask);
        EXPECT_EQ(mode_of(path), 0644 & ~mask);
        EXPECT_EQ(names_in(tree.at("config/vantrelo")), std::vector<std::string>{"MENULIST.DAT"});
    }
}

TEST(HostFileStore, FoldersInTheUsersConfigFolderArePrivateOthersTakeTheUmask) {
    TempTree tree;
    // With the mask at 0 the modes below come from the store alone: 0777 shows that a folder
    // elsewhere is left to the mask, and 0700 cannot be the mask's doing.
    const mode_t mask = umask(0);
    HostFileStore store(tree.at("home/.config"));
    EXPECT_EQ(store.make_folder_of(tree.at("home/.config/vantrelo/MENULIST.DAT")).status,
              WriteStatus::Ok);
    EXPECT_EQ(store.make_folder_of(tree.at("srv/menus/MENULIST.DAT")).status, WriteStatus::Ok);
    // The mask belongs to the whole process, so it goes back before anything else creates files,
    // such as the write_file call further down.
    umask(mask);
    EXPECT_EQ(mode_of(tree.at("home")), 0700u) << "on the way to the config folder";
    EXPECT_EQ(mode_of(tree.at("home/.config")), 0700u);
    EXPECT_EQ(mode_of(tree.at("home/.config/vantrelo")), 0700u);
    EXPECT_EQ(mode_of(tree.at("srv/menus")), 0777u);
    // write_file hands back the path of a regular file; the folder "a" would have to be made
    // inside it, which no file system allows, so the failure must be reported.
    EXPECT_EQ(store.make_folder_of(tree.write_file("file", "x") + "/a/LIST.DAT").status,
              WriteStatus::CannotCreate);
}

TEST(HostFileStore, ReplaceKeepsPermissionBitsAndSymbolicLinks) {
    for (const Way& way : kWays) {
        SCOPED_TRACE(way.what);
        TempTree tree;
        SteeredStore store(way.unnamed);
        // 0640 differs from the 0644 a new file starts from, so finding 0640 after the save shows
        // that the old bits were carried over.
        std::string real = tree.write_file("real/MENULIST.DAT", "old contents", 0640);
        std::string link = tree.at("MENULIST.DAT");
        ASSERT_EQ(symlink(real.c_str(), link.c_str()), 0);
        // The save has to work out where the link leads and replace that file. A rename over the
        // given path would turn the link into a regular file and leave the real one with its old
        // contents.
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
            // Link texts are relative, so they count from the folder that holds the link. In the
            // second case the way is MENULIST.DAT to HOP to FINAL.DAT, and the last of these does
            // not exist.
            const std::string link = tree.at("MENULIST.DAT");
            ASSERT_EQ(symlink(c.link_text, link.c_str()), 0);
            // HOP is planted in both cases but lies on the way only in the second; in the first it
            // is a bystander.
            ASSERT_EQ(symlink("FINAL.DAT", tree.at("HOP").c_str()), 0);
            std::vector<uint8_t> out;
            EXPECT_EQ(store.read_file(link, 100, out).status, ReadStatus::ReadError)
                << "a link to nothing is no missing file";
            // The folder wanted is that of the final target, not of the link. In the first case
            // this makes "data"; in the second the target lies in the tree's root, so there is
            // nothing to make and the call still answers Ok.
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
    // An ordinary open of a FIFO for reading waits until a writer comes. No writer ever comes
    // here, so a store that opened it that way would hang the test rather than fail it.
    ASSERT_EQ(mkfifo(tree.at("fifo").c_str(), 0600), 0);
    ASSERT_EQ(symlink("nowhere", tree.at("dangling").c_str()), 0);
    ASSERT_EQ(symlink("dangling", tree.at("to-dangling").c_str()), 0);
    // The link's target is never made, so "share" is a dangling link in the middle of a path. The
    // system's error for it is the same ENOENT as for a missing file, and the store has to tell
    // the two apart.
    ASSERT_EQ(symlink(tree.at("srv/notmounted").c_str(), tree.at("share").c_str()), 0);
    // This link leads to a real folder, so a file not found behind it is plainly missing: a link
    // on the path does not by itself make a read error.
    ASSERT_EQ(symlink(tree.make_dir("there").c_str(), tree.at("linked").c_str()), 0);
    const std::string to_nothing = "a symbolic link on its path leads to nothing";
    struct Case {
        const char* what;
        std::string path;
        ReadStatus status;
        std::string reason;
    } cases[] = {
        {"no such file", tree.at("missing"), ReadStatus::Missing, std::strerror(ENOENT)},
        {"no such folder", tree.at("none/missing"), ReadStatus::Missing, std::strerror(ENOENT)},
        {"a missing file in a linked folder", tree.at("linked/missing"), ReadStatus::Missing,
         std::strerror(ENOENT)},
        {"a dangling link", tree.at("dangling"), ReadStatus::ReadError, to_nothing},
        {"a link to a dangling link", tree.at("to-dangling"), ReadStatus::ReadError, to_nothing},
        {"a folder that links to a share not mounted", tree.at("share/settings.toml"),
         ReadStatus::ReadError, to_nothing},
        {"a file where a folder should be", tree.at("file/MENULIST.DAT"), ReadStatus::ReadError,
         std::strerror(ENOTDIR)},
        {"a directory", tree.make_dir("dir"), ReadStatus::ReadError, std::strerror(EISDIR)},
        {"a FIFO without writer", tree.at("fifo"), ReadStatus::ReadError, "Not a regular file"},
        {"an endless device", "/dev/zero", ReadStatus::ReadError, "Not a regular file"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The buffer starts with three bytes in it, so finding it empty afterwards shows that a
        // failed read clears what the caller passed in.
        std::vector<uint8_t> out{1, 2, 3};
        ReadResult r = store.read_file(c.path, 100, out);
        EXPECT_EQ(r.status, c.status);
        EXPECT_EQ(r.reason, c.reason);
        EXPECT_TRUE(out.empty());
    }

    // A huge sparse file gives its first bytes only, at once.
    const std::string huge = tree.write_file("huge", "head");
    // Lengthening the file this way writes no data, so 4 GiB cost almost no disk. The LL matters:
    // 4 << 30 is 2^32, too large for a 32-bit int.
    ASSERT_EQ(truncate(huge.c_str(), 4LL << 30), 0);
    std::vector<uint8_t> out;
    const auto start = std::chrono::steady_clock::now();
    // A file longer than the limit is no error: the answer is Ok with exactly 3998 bytes, "head"
    // and then zeros. The time limit would catch a store that read the rest as well.
    ASSERT_EQ(store.read_file(huge, 3998, out).status, ReadStatus::Ok);
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(1));
    ASSERT_EQ(out.size(), 3998u);
    EXPECT_EQ(std::string(out.begin(), out.begin() + 4), "head");
    // The buffer still holds the 3998 bytes of the read before, so an empty result shows that a
    // successful read replaces the contents and does not add to them.
    EXPECT_EQ(store.read_file(tree.write_file("empty", ""), 100, out).status, ReadStatus::Ok);
    EXPECT_TRUE(out.empty());
}

TEST(HostFileStore, AFileTheUserMayNotReadIsAReadError) {
    TempTree tree;
    // Others must be able to pass through the tree's root. Otherwise the same EACCES could come
    // from the folder, and the file's own mode would not be tested.
    ASSERT_EQ(chmod(tree.root().c_str(), 0755), 0);
    const std::string path = tree.write_file("MENULIST.DAT", "secret", 0200);
    // As root the file is given to the unprivileged user, whose owner bits, 0200, then deny
    // reading. Without root the call is expected to fail, and the file stays with the user who
    // made it.
    ASSERT_EQ(chown(path.c_str(), kUnprivilegedUid, kUnprivilegedGid), geteuid() == 0 ? 0 : -1);
    // Root is not bound by permission bits, so the read has to run as another user. The lambda
    // answers 0 only if both the status and the reason are right.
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
        if (geteuid() == 0) {
            ASSERT_EQ(chown(path.c_str(), kUnprivilegedUid, kUnprivilegedGid), 0);
        }
        const int status = run_unprivileged([&] {
            SteeredStore store(way.unnamed);
            // A rename over a file needs the right to write in the folder, not in the file, and
            // the folder here grants it. The refusal therefore has to come from the store looking
            // at the file's own mode; the system would let the replacement through.
            const WriteResult r = store.replace_file(path, bytes_of("new"));
            return r.status == WriteStatus::CannotCreate && r.reason == std::strerror(EACCES) ? 0
                                                                                              : 1;
        });
        EXPECT_EQ(status, 0);
        EXPECT_EQ(TempTree::read(path), "old");
        EXPECT_EQ(mode_of(path), 0444u);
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
        // The list is binary data, so it is passed with its length and not as a C string.
        ASSERT_EQ(setxattr(path.c_str(), "system.posix_acl_access", acl.data(), acl.size(), 0), 0);
        // Root saves a user's file: it stays the user's. (Other users may
        // not give a file away, so they save their own.)
        if (geteuid() == 0) {
            ASSERT_EQ(chown(path.c_str(), kUnprivilegedUid, kUnprivilegedGid), 0);
        }
        // A change of owner clears the set-group-id bit; it must come back.
        ASSERT_EQ(chmod(path.c_str(), 02640), 0);
        // The state to compare with is taken after the last chown and chmod. Both change it: on a
        // file with an access list, chmod also rewrites the list's mask entry, so attributes read
        // earlier would not match.
        struct stat before;
        ASSERT_EQ(stat(path.c_str(), &before), 0);
        const auto attributes = attributes_of(path);
        // Checks the setup: the note and the access list must both be there, or the comparison
        // after the save would prove nothing.
        ASSERT_EQ(attributes.size(), 2u);

        ASSERT_EQ(store.replace_file(path, bytes_of("new")).status, WriteStatus::Ok);
        EXPECT_EQ(TempTree::read(path), "new");
        // The old file and its replacement exist side by side until the rename, so they cannot
        // share an inode number. An equal number would mean that the old file was overwritten in
        // place.
        EXPECT_NE(expect_kept(path, before, attributes), before.st_ino)
            << "a new file was put in place";
    }
}

TEST(HostFileStore, ALinkAnotherUserMadeInASharedFolderIsNeverWrittenThrough) {
    if (geteuid() != 0)
        GTEST_SKIP() << "needs root to give a link to another user";
    const uid_t other = kUnprivilegedUid;
    // The user is root, uid 0. A link is refused when its folder is both sticky and writable by
    // all, and the link belongs neither to the user nor to the folder's owner. So under 01777 a
    // link of the other user's is refused in root's folder but followed in that user's own, and
    // under 01755 or 0777 it is followed in root's folder too.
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
    // The link is the file's name, or a folder on the file's way (the save
    // then goes into the folder it leads to, making a folder there).
    for (const bool at_folder : {false, true}) {
        for (const Way& way : kWays) {
            for (const Case& c : cases) {
                SCOPED_TRACE(std::string(at_folder ? "a folder's link, " : "the file's link, ") +
                             way.what + ", " + c.what);
                TempTree tree;
                const std::string victim = tree.write_file("private/victim", "root's own", 0644);
                const std::string shared = tree.make_dir("shared");
                // The mode is set explicitly because a mode given when a folder is made is cut by
                // the umask, and the cases depend on the exact bits.
                ASSERT_EQ(chmod(shared.c_str(), c.folder_mode), 0);
                // A group of -1 tells chown to leave the group as it is.
                ASSERT_EQ(chown(shared.c_str(), c.folder_owner, static_cast<gid_t>(-1)), 0);
                const std::string link = shared + (at_folder ? "/dl" : "/menu.toml");
                ASSERT_EQ(
                    symlink(at_folder ? tree.at("private").c_str() : victim.c_str(), link.c_str()),
                    0);
                // lchown changes the link itself. chown would follow it and give away the victim
                // or its folder, leaving the link with root.
                ASSERT_EQ(lchown(link.c_str(), c.link_owner, static_cast<gid_t>(-1)), 0);
                std::string path = link;
                // The first link is root's own and may be followed; the second, which it leads to,
                // may not. Checking only the link named in the path would let this case through.
                if (c.through_own_link) {
                    path = shared + "/hop";
                    ASSERT_EQ(symlink(link.c_str(), path.c_str()), 0);
                }
                const std::string file = at_folder ? path + "/victim" : path;
                // For a folder's link the path asks for a folder "new" inside private, so
                // following the link would leave something to find. For a file's link the target's
                // folder exists already, yet the call must still be refused.
                const std::string in_new_folder = at_folder ? path + "/new/victim" : path;

                SteeredStore store(way.unnamed);
                const WriteResult folder = store.make_folder_of(in_new_folder);
                const WriteResult written = store.replace_file(file, bytes_of("new"));
                FileLock lock;
                // The lock is taken on the same path and must keep to the same rule as the save,
                // with the same reason given when it refuses.
                const LockResult locked = lock.take(file);
                std::vector<uint8_t> read;
                // Reading is allowed in every case, even where writing is refused. It comes after
                // the save, so in the refused cases it must still find the old contents.
                EXPECT_EQ(store.read_file(file, 100, read).status, ReadStatus::Ok)
                    << "reads follow";
                if (c.followed) {
                    EXPECT_EQ(folder.status, WriteStatus::Ok);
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
                EXPECT_EQ(names_in(tree.at("private")), std::vector<std::string>{"victim"})
                    << "no folder, no lock file, no temporary file";
                EXPECT_TRUE(std::filesystem::is_symlink(link));
            }
        }
    }
}

TEST(HostFileStore, LongNamesSaveWithShortTemporaryNames) {
    for (const Way& way : kWays) {
        // File names on Linux are commonly limited to 255 bytes. At 248 a suffix of seven
        // characters just fits and eight do not; at 255 nothing can be added, so a temporary name
        // built by lengthening the file's own could not be created.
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
            // The lock has to cope with the same lengths; anything it named by adding to a
            // 255-byte name would run over the limit too.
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
        // The name has the right form, so only the lock protects this file. flock ties the lock to
        // this open of the file, so it also holds against another open in the same process; the
        // descriptor must stay open until the last check.
        const int held_fd = open(held.c_str(), O_RDONLY | O_CLOEXEC);
        ASSERT_EQ(flock(held_fd, LOCK_EX | LOCK_NB), 0);
        // This name fits the form as well, but it is a symbolic link, here to the saved file
        // itself, and has to survive the clean-up.
        ASSERT_EQ(symlink(path.c_str(), (prefix + "Link00").c_str()), 0);
        // Taken once everything is planted: eight names, namely the file, the five others, the
        // held one and the link. After the kill there are nine if the new file had a temporary
        // name, and eight if it had none.
        const auto untouched = names_in(tree.root());

        // A save killed half way through its writes.
        const int ended = run_in_child([&] {
            SteeredStore killed(way.unnamed);
            killed.stop_after = 3000;
            // SIGKILL cannot be caught, so no destructor or handler in the child gets to tidy up.
            // run_in_child reports an end by signal as the negative signal number.
            killed.on_stop = [] { raise(SIGKILL); };
            killed.replace_file(path, std::vector<uint8_t>(6000, 'n'));
            return 0;
        });
        EXPECT_EQ(ended, -SIGKILL);
        EXPECT_EQ(TempTree::read(path), std::string(5000, 'o'));
        const auto after_kill = names_in(tree.root());
        EXPECT_EQ(after_kill.size(), untouched.size() + (way.unnamed ? 0 : 1))
            << "an unnamed file leaves no name behind";

        SteeredStore store(way.unnamed);
        // The killed process has let go of any lock it had, so its leftover is fair game for this
        // save, while the file held open above is not.
        ASSERT_EQ(store.replace_file(path, bytes_of("new")).status, WriteStatus::Ok);
        EXPECT_EQ(TempTree::read(path), "new");
        EXPECT_EQ(names_in(tree.root()), untouched);
        close(held_fd);
    }
}

TEST(HostFileStore, FailedReplaceLeavesTheOldFileWhole) {
    struct Case {
        const char* what;
        long limit;
    } cases[] = {
        {"write fails at once", 0}, {"write fails part way", 5}, {"write stops short", -1}};
    for (const Way& way : kWays) {
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(way.what) + ", " + c.what);
            TempTree tree;
            // The old contents are longer than the few bytes that get written and differ from
            // them, so emptying the file first or writing straight into it would show in the
            // comparison.
            std::string old_contents(10000, 'o');
            std::string path = tree.write_file("MENULIST.DAT", old_contents, 0600);
            SteeredStore store(way.unnamed, c.limit);
            // The expected status is WriteFailed, not CannotCreate: the new file could be made but
            // not filled. It must also be gone afterwards, which the list of names checks.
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
        // The system will not rename a regular file over a directory. By then the new file is
        // complete, so the store has to remove it again, and the list of names shows whether it
        // did.
        EXPECT_EQ(store.replace_file(tree.at("busy/MENULIST.DAT"), bytes_of("new")).status,
                  WriteStatus::WriteFailed);
        EXPECT_EQ(TempTree::read(tree.at("busy/MENULIST.DAT/inside")), "kept");
        EXPECT_EQ(names_in(tree.at("busy")), std::vector<std::string>{"MENULIST.DAT"});
    }
}

TEST(HostFileStore, WhatKeepsOtherUsersFromReadingAFile) {
    TempTree tree;
    HostFileStore store;
    // The tree and the folders above it must let others search for the cases to hold.
    for (std::string dir = tree.root(); dir.size() > 1; dir = dir.substr(0, dir.rfind('/'))) {
        struct stat st;
        ASSERT_EQ(stat(dir.c_str(), &st), 0);
        // Only a folder that lacks the bit is changed, since chmod fails on folders that belong to
        // someone else, as those above the tree often do.
        if ((st.st_mode & S_IXOTH) == 0) {
            ASSERT_EQ(chmod(dir.c_str(), st.st_mode | S_IXOTH), 0) << dir;
        }
    }
    const std::string open_file = tree.write_file("open/M", "x", 0644);
    const std::string closed_file = tree.write_file("open/C", "x", 0640);
    const std::string in_closed = tree.write_file("closed/inner/M", "x", 0644);
    ASSERT_EQ(chmod(tree.at("closed").c_str(), 0750), 0);
    ASSERT_EQ(symlink(closed_file.c_str(), tree.at("open/link").c_str()), 0);

    // No value means that nothing was found that keeps others out; a value names the file or
    // folder that does.
    EXPECT_FALSE(store.kept_from_others(open_file).has_value());
    const std::optional<OthersBlocked> file = store.kept_from_others(closed_file);
    ASSERT_TRUE(file.has_value());
    EXPECT_EQ(file->path, closed_file);
    EXPECT_EQ(file->mode, 0640u);
    EXPECT_FALSE(file->folder);
    const std::optional<OthersBlocked> linked = store.kept_from_others(tree.at("open/link"));
    ASSERT_TRUE(linked.has_value()) << "a link is followed to its file";
    EXPECT_EQ(linked->path, closed_file);
    // The file is 0644, but 0750 on a folder two levels up gives others no search right. The
    // answer names that folder, not the file or the "inner" folder between them.
    const std::optional<OthersBlocked> folder = store.kept_from_others(in_closed);
    ASSERT_TRUE(folder.has_value());
    EXPECT_EQ(folder->path, tree.at("closed"));
    EXPECT_EQ(folder->mode, 0750u);
    EXPECT_TRUE(folder->folder);
    // A file that does not exist gives no value either, so an empty answer is no proof that there
    // is a file others can read.
    EXPECT_FALSE(store.kept_from_others(tree.at("open/none")).has_value());
    chmod(tree.at("closed").c_str(), 0755);
}

}  // namespace
