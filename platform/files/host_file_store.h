// Whole files on the host file system, replaced atomically, with the
// editing lock of the file the program edits.
#pragma once

#include <sys/types.h>

#include <string>

#include "platform/files/file_lock.h"
#include "platform/files/file_store.h"

// Creates the directory and any missing parents (as mkdir -p); true when it
// exists afterwards (else errno tells why). Folders in private_root, the
// user's own configuration folder, or on the way to it, are made with mode
// 0700 (the XDG rule); others with 0777 less the umask.
bool host_file_store_make_directories(const std::string& dir, const std::string& private_root);
// Creates the directory the file is to be in, and any missing parents, as
// host_file_store_make_directories does; true when it exists afterwards.
bool host_file_store_make_directory_of(const std::string& file, const std::string& private_root);

class HostFileStore : public FileStore {
  public:
    // A store whose folders in private_root (the user's own configuration
    // folder, host_paths_config_home) are made with mode 0700.
    explicit HostFileStore(std::string private_root = {});

    // Missing only when there is no such file (ENOENT; a dangling symbolic
    // link counts as missing, a file where a directory should be does not).
    // A path that is no regular file (directory, FIFO, device) is a
    // ReadError found without waiting: it is opened without blocking and
    // never read. The buffer is the file's size (within max_bytes), grown
    // only for a file that grows while it is read. A file whose write in
    // place did not finish is first put back from its keep copy, when this
    // user may and no living save holds the copy.
    ReadResult read_file(const std::string& path, size_t max_bytes,
                         std::vector<uint8_t>& out) override;
    // Sleeps 50 ms.
    void wait_for_writer() override;
    // Replaces the file that symbolic links at path lead to (made when the
    // link dangles); a link in a shared folder that another user made is
    // Refused (host_paths_resolved_file). CannotCreate when the user may not
    // write the old file (effective ids, as the kernel checks them), the
    // folder is missing, or the new file cannot be made. The new file is an
    // unnamed file in the target's directory (O_TMPFILE) where the file
    // system has them, else a file with a short temporary name; it gets the
    // old file's owner and group, its extended attributes (its ACL among
    // them) and its permission bits, or 0644 less the umask for a new file;
    // it is written, flushed, named when complete and renamed over the old
    // one, and the directory is flushed. A file with other hard links is
    // replaced all the same: the links keep the old contents.
    //
    // When the new file cannot be given the old one's owner, group or ACL
    // (a user who saves another's file through group or ACL rights), the
    // old file is written in place instead, so it keeps them: first a full
    // copy of its old bytes, flushed, under its keep name beside it
    // (host_paths_keep_file, mode 0600, locked while the write runs), then
    // the new bytes written and flushed in place, then the copy removed.
    // The next read or save that finds a copy no living save holds puts the
    // old bytes back from it first, so a save killed half way never leaves
    // the file half written for longer than that.
    //
    // WriteFailed when any of that fails; the new file is then removed and
    // the old one stays whole. Temporary names that an interrupted save of
    // the same file left behind are removed first.
    WriteResult replace_file(const std::string& path, const std::vector<uint8_t>& bytes) override;
    // Makes the folder of the file that symbolic links at path lead to, as
    // host_file_store_make_directory_of does; CannotCreate with the reason
    // when it cannot, Refused as replace_file refuses a link.
    WriteResult make_folder_of(const std::string& path) override;
    // Takes the lock with a FileLock the store keeps until it ends.
    LockResult lock_file(const std::string& path) override;
    // Looks at every folder of the file's real path (its links followed),
    // from the root down, for search by others, then at the file for read.
    std::optional<OthersBlocked> kept_from_others(const std::string& path) override;

  protected:
    // Writes some of the new bytes to the descriptor, as write(2) does; tests
    // override it to make a write fail or stop short.
    virtual ssize_t write_bytes(int fd, const uint8_t* data, size_t size);
    // False takes the way of file systems without unnamed files (O_TMPFILE);
    // tests set it to try that way here.
    bool unnamed_files_ = true;

  private:
    // Puts the new bytes into the old file itself, beside its keep copy;
    // fd is the new file made for the replacement, which becomes the copy.
    WriteResult write_in_place(const std::string& target, const struct stat& old, int fd,
                               const std::string& temp, const std::vector<uint8_t>& bytes);

    std::string private_root_;
    FileLock lock_;
};
