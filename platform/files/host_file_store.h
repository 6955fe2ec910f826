// Whole files on the host file system, replaced atomically, with the
// editing lock of the file the program edits.
#pragma once

#include <sys/types.h>

#include <string>

#include "platform/files/file_lock.h"
#include "platform/files/file_store.h"

// Creates the directory and any missing parents (as mkdir -p); true when it
// exists afterwards (else errno tells why).
bool host_file_store_make_directories(const std::string& dir);
// Creates the directory the file is to be in, and any missing parents, so
// the file can be made there; true when it exists afterwards.
bool host_file_store_make_directory_of(const std::string& file);

class HostFileStore : public FileStore {
  public:
    // Missing only when there is no such file (ENOENT; a dangling symbolic
    // link counts as missing, a file where a directory should be does not).
    // A path that is no regular file (directory, FIFO, device) is a
    // ReadError found without waiting: it is opened without blocking and
    // never read.
    ReadResult read_file(const std::string& path, size_t max_bytes,
                         std::vector<uint8_t>& out) override;
    // Replaces the file that symbolic links at path lead to (made when the
    // link dangles). CannotCreate when the user may not write the old file
    // (effective ids, as the kernel checks them) or the new one cannot be
    // made. The new file is an unnamed file in the target's directory
    // (O_TMPFILE) where the file system has them, else a file with a short
    // temporary name; it gets the old file's owner and group (as far as the
    // user may give them), its extended attributes (its ACL among them) and
    // its permission bits, or 0644 less the umask for a new file; it is
    // written, flushed, named when complete and renamed over the old one,
    // and the directory is flushed. A file with other hard links is replaced
    // all the same: the links keep the old contents. WriteFailed when any of
    // that fails; the new file is then removed and the old one stays whole.
    // Temporary names that an interrupted save of the same file left behind
    // are removed first.
    WriteResult replace_file(const std::string& path, const std::vector<uint8_t>& bytes) override;
    // Takes the lock with a FileLock the store keeps until it ends.
    LockResult lock_file(const std::string& path) override;
    // Looks at every folder of the file's real path (its links followed),
    // from the root down, for search by others, then at the file for read.
    std::optional<OthersBlocked> kept_from_others(const std::string& path) override;

  protected:
    // Writes some of the bytes to the descriptor, as write(2) does; tests
    // override it to make a write fail or stop short.
    virtual ssize_t write_bytes(int fd, const uint8_t* data, size_t size);
    // False takes the way of file systems without unnamed files (O_TMPFILE);
    // tests set it to try that way here.
    bool unnamed_files_ = true;

  private:
    FileLock lock_;
};
