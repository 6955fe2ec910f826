// Whole files on the host file system, replaced atomically, with the
// editing lock of the file the program edits.
#pragma once

#include <sys/types.h>

#include <string>

#include "platform/files/file_lock.h"
#include "platform/files/file_store.h"

class HostFileStore : public FileStore {
  public:
    // A store whose folders in private_root (the user's own configuration
    // folder, host_paths_config_home) are made with mode 0700.
    explicit HostFileStore(std::string private_root = {});

    // Missing only when there is no such entry at the path: a link that
    // leads to nothing (at the file or at a folder on its way) and a file
    // where a folder should be are ReadErrors. A path that is no regular
    // file (directory, FIFO, device) is a ReadError found without waiting:
    // it is opened without blocking and never read. The buffer is the
    // file's size (within max_bytes), grown only for a file that grows
    // while it is read. Of a file whose write in place did not finish, the
    // old bytes come from its keep copy where that is sound
    // (in_place_write_kept_bytes); nothing is written.
    ReadResult read_file(const std::string& path, size_t max_bytes,
                         std::vector<uint8_t>& out) override;
    // Sleeps 50 ms.
    void wait_for_writer() override;
    // Replaces the file that symbolic links at path lead to (made when the
    // link dangles), walking the path on open folders (path_walk): a link
    // another user made in a shared folder, at any component, is Refused.
    // CannotCreate when the user may not write the old file (effective ids,
    // as the kernel checks them), the folder is missing, or the new file
    // cannot be made. The new file is an unnamed file in the target's
    // folder (O_TMPFILE) where the file system has them, else a file with a
    // short temporary name; it gets the old file's owner and group, its
    // extended attributes (its ACL among them) and its permission bits, or
    // 0644 less the umask for a new file; it is written, flushed, named when
    // complete and renamed over the old one, and the folder is flushed. A
    // file with other hard links is replaced all the same: the links keep
    // the old contents.
    //
    // When the new file cannot be given the old one's owner, group or ACL
    // (a user who saves another's file through group or ACL rights), the
    // old file is written in place instead, beside a keep copy
    // (in_place_write), which the holder of the editing lock puts back
    // (recover_file) when the write was killed half way.
    //
    // WriteFailed when any of that fails; the new file is then removed and
    // the old one stays whole. Temporary names that an interrupted save of
    // the same file left behind are removed first.
    WriteResult replace_file(const std::string& path, const std::vector<uint8_t>& bytes) override;
    // Makes the folders of the file that symbolic links at path lead to, on
    // the walk that replace_file takes; CannotCreate with the reason when it
    // cannot, Refused as replace_file refuses a link.
    WriteResult make_folder_of(const std::string& path) override;
    // Takes the lock with a FileLock the store keeps until it ends.
    LockResult lock_file(const std::string& path) override;
    // Puts back what a killed write in place left (in_place_write_undo)
    // when the store's lock is the lock of that file; WriteFailed with the
    // reason when it cannot.
    WriteResult recover_file(const std::string& path, size_t max_bytes) override;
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
    std::string private_root_;
    FileLock lock_;
};
