// The editing lock of a file: flock on a lock file beside it, so that one
// editor at a time changes the file. The lock file stays when the lock is
// given up (removing it would let a second editor lock a new file of that
// name while the first still holds the old one), and the kernel drops the
// lock when its holder ends, however it ends, so a dead process never blocks
// anyone.
#pragma once

#include <string>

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
    // any lock held before. The lock file sits beside the file that symbolic
    // links at path lead to (as a save follows them), and only beside a
    // regular file or none. It is made, with its directory, when missing,
    // with mode 0600, or 0660 and the file's group when the file is
    // group-writable and the user is in that group; a lock file of the user's
    // own is narrowed to that mode. One made by another user is used only
    // when that user owns the file, so nobody else can hold it. When the
    // lock cannot be opened or used, a user who could save the file is
    // Refused; one who could not is let on (Unavailable).
    LockResult take(const std::string& path);
    // Gives the lock up; the lock file stays.
    void release();
    // True while the lock is held.
    bool held() const { return fd_ >= 0; }

  private:
    std::string private_root_;
    int fd_ = -1;
};
