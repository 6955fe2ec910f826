// Whole-file reads, atomic whole-file replacement, and the editing lock that
// keeps a second editor off a file.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

// Missing: no such file. ReadError: anything else that keeps the file from
// being read, a path that is not a regular file and a symbolic link that
// leads to nothing included.
enum class ReadStatus { Ok, Missing, ReadError };
// CannotCreate: the new file cannot be made, or the old one may not be
// written. WriteFailed: writing, flushing or putting the new file in place
// failed. Refused: the path leads through a symbolic link that another user
// made in a shared folder; nothing was opened.
enum class WriteStatus { Ok, CannotCreate, WriteFailed, Refused };
// Held: this process holds the lock. Busy: another process holds it.
// Unavailable: the lock cannot be taken, and this user could not save the
// file either, so nothing is locked and nothing lost. Refused: the same,
// for a user who could save the file: such a user must not go on without
// the lock.
enum class LockStatus { Held, Busy, Unavailable, Refused };

// What a read found; reason is the system's text for a failure.
struct ReadResult {
    ReadStatus status = ReadStatus::Ok;
    std::string reason{};
};

// What a replacement did; reason is the system's text for a failure.
struct WriteResult {
    WriteStatus status = WriteStatus::Ok;
    std::string reason{};
};

// What taking a lock did; reason says why when Unavailable or Refused, and
// path is then the lock file it is about (empty when it is about the file).
struct LockResult {
    LockStatus status = LockStatus::Held;
    std::string reason{};
    std::string path{};
};

// What keeps users other than the file's owner and group from reading it:
// the file itself without read for others, or a folder on its way without
// search for others; its path and permission bits.
struct OthersBlocked {
    std::string path;
    unsigned mode = 0;
    bool folder = false;
};

class FileStore {
  public:
    virtual ~FileStore() = default;
    // Reads the file, at most max_bytes of it (what lies beyond is not
    // read). On ReadError, out holds what was read before it. Never writes:
    // of a file whose write in place did not finish (see replace_file), the
    // old bytes are read from the copy that write kept, where that copy is
    // sound, and the file is left as it is.
    virtual ReadResult read_file(const std::string& path, size_t max_bytes,
                                 std::vector<uint8_t>& out) = 0;
    // Waits the short while (50 ms) within which a write in place that is
    // running ends, before a file that read as cut short is read again.
    virtual void wait_for_writer() = 0;
    // Replaces the file's contents: either the new bytes are in place or the
    // old file is left whole, also when the program is killed meanwhile.
    // The folder must exist.
    virtual WriteResult replace_file(const std::string& path,
                                     const std::vector<uint8_t>& bytes) = 0;
    // Makes the folder the file is to be in, and its missing parents.
    virtual WriteResult make_folder_of(const std::string& path) = 0;
    // Takes the editing lock of the file without waiting and holds it until
    // the store ends (or the process does, however it ends). Makes the
    // folder as make_folder_of does; what it made is gone again when the
    // lock ends with nothing saved.
    virtual LockResult lock_file(const std::string& path) = 0;
    // Under the editing lock of the file (lock_file): puts back the old
    // bytes of a write in place of it that did not finish, from the copy
    // that write kept, where that copy is sound and within max_bytes.
    // Nothing happens without the lock. Run once the lock is taken, so a
    // save killed half way is undone by the next session or import.
    virtual WriteResult recover_file(const std::string& path, size_t max_bytes) = 0;
    // What keeps other users from reading the file; empty when nothing does,
    // or when it cannot be told.
    virtual std::optional<OthersBlocked> kept_from_others(const std::string& path) = 0;
};
