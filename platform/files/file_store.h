// Whole-file reads, atomic whole-file replacement, and the editing lock that
// keeps a second editor off a file.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

// Missing: no such file. ReadError: anything else that keeps the file from
// being read, a path that is not a regular file included.
enum class ReadStatus { Ok, Missing, ReadError };
// CannotCreate: the new file cannot be made, or the old one may not be
// written. WriteFailed: writing, flushing or putting the new file in place
// failed.
enum class WriteStatus { Ok, CannotCreate, WriteFailed };
// Held: this process holds the lock. Busy: another process holds it.
// Unavailable: no lock file can be opened or made, so nothing is locked.
enum class LockStatus { Held, Busy, Unavailable };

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

// What taking a lock did; reason is the system's text when Unavailable.
struct LockResult {
    LockStatus status = LockStatus::Held;
    std::string reason{};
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
    // read). On ReadError, out holds what was read before it.
    virtual ReadResult read_file(const std::string& path, size_t max_bytes,
                                 std::vector<uint8_t>& out) = 0;
    // Replaces the file's contents atomically: either the new bytes are in
    // place or the old file is left whole. Creates a missing directory.
    virtual WriteResult replace_file(const std::string& path,
                                     const std::vector<uint8_t>& bytes) = 0;
    // Takes the editing lock of the file without waiting and holds it until
    // the store ends (or the process does, however it ends).
    virtual LockResult lock_file(const std::string& path) = 0;
    // What keeps other users from reading the file; empty when nothing does,
    // or when it cannot be told.
    virtual std::optional<OthersBlocked> kept_from_others(const std::string& path) = 0;
};
