// The editing lock of a file, so that one editor at a time changes it: an
// flock on the lock file beside it (host_paths_lock_file), which the kernel
// drops when its holder ends however it ends, so a dead holder blocks no
// one. Only a lock file that nobody but the file's writers can hold serves
// everyone: one of the file owner's (for a file not made yet, the folder
// owner's) that has the file's group where the group may write the file.
// Any other lock file is neither used nor obeyed: editors that meet one
// lock with an flock on the folder instead, and an editor whose own lock
// file the others cannot trust (a member of the file's group, a user the
// file's ACL lets write it) holds both, so two editors of one file always
// keep each other out and a planted file blocks no one. The lock file is
// removed while it is held when the lock ends, and a locker checks after
// its flock that the name still names the file it locked.
#pragma once

#include <string>
#include <vector>

#include "platform/files/file_descriptor.h"
#include "platform/files/file_store.h"

class FileLock {
  public:
    // Holds nothing. Folders made in private_root (the user's own
    // configuration folder) get the mode 0700.
    explicit FileLock(std::string private_root = {}) : private_root_(std::move(private_root)) {}
    // Gives the lock up.
    ~FileLock();
    FileLock(const FileLock&) = delete;
    FileLock& operator=(const FileLock&) = delete;

    // Takes the lock of the file at path without waiting, after giving up
    // any lock held before. The lock sits beside the file that symbolic
    // links at path lead to, walked as a save walks it (path_walk: a link
    // another user made in a shared folder is not followed), and only
    // beside a regular file or none; its folders are made when missing.
    // A lock file is made when there is none, 0600, or 0660 with the file's
    // group when that group may write the file (given to the file's owner
    // when root makes it), with the entries of the file's ACL for its
    // writers, so all who may change the file can take its lock and nobody
    // else can hold it. When the lock cannot be taken at all, a user who
    // could save the file is Refused; one who could not is let on
    // (Unavailable).
    LockResult take(const std::string& path);
    // Gives the lock up: the lock file goes where this lock made it or it is
    // the user's own, then the folders that take made, where they are empty.
    void release();
    // True while the lock is held.
    bool held() const { return lock_file_.valid() || folder_lock_.valid(); }
    // True while the lock held is the one of the file `name` in the folder.
    bool holds(int folder, const std::string& name) const;

  private:
    // Removes the folders that take made, innermost first, where they are
    // empty again.
    void remove_made_folders();

    std::string private_root_;
    FileDescriptor folder_;          // the folder of the file locked (O_PATH)
    std::string name_;               // the file's name in it
    FileDescriptor lock_file_;       // the lock file, locked, where it serves
    FileDescriptor folder_lock_;     // the folder, locked, where no lock file serves all
    bool remove_lock_file_ = false;  // the lock file goes with the lock
    std::vector<std::string> made_;  // the folders take made, outermost first
};
