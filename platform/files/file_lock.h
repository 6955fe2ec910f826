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
    // Holds nothing.
    FileLock() = default;
    // Gives the lock up.
    ~FileLock();
    FileLock(const FileLock&) = delete;
    FileLock& operator=(const FileLock&) = delete;

    // Takes the lock of the file at path without waiting, after giving up
    // any lock held before. The lock file sits beside the file that symbolic
    // links at path lead to; it is made, with its directory, when missing.
    LockResult take(const std::string& path);
    // Gives the lock up; the lock file stays.
    void release();
    // True while the lock is held.
    bool held() const { return fd_ >= 0; }

  private:
    int fd_ = -1;
};
