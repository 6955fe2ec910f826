// The write in place of a file that a new file cannot replace whole (a
// user who saves another's file through group or ACL rights cannot give a
// new file its owner, group or ACL), and the keep copy beside it that makes
// the write undoable. The copy is made, flushed and named before the file
// is touched and removed once the new bytes are in; it records the file it
// was made for (device and inode) and both the old bytes and the new ones,
// so that the file can be told apart as that write left it: the new bytes
// up to some point and the old ones after it. A copy counts only when it is
// sound: a regular file with one link, the user's own or the file owner's,
// made for this very file, and within the reader's limit. Readers then read
// the old bytes from it instead of the half-written file and never write;
// only the holder of the file's editing lock puts them back.
#pragma once

#include <sys/stat.h>

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "platform/files/file_descriptor.h"
#include "platform/files/file_io.h"
#include "platform/files/file_store.h"

// What a keep copy holds before its bytes (the old bytes, then the new
// ones), in the byte order of the machine that made it.
struct KeepCopyHeader {
    char magic[8];      // kKeepCopyMagic
    uint64_t device;    // st_dev of the file the copy was made for
    uint64_t inode;     // its st_ino
    uint64_t old_size;  // the bytes the file held
    uint64_t new_size;  // the bytes the write puts in
};
static_assert(sizeof(KeepCopyHeader) == 40);

inline constexpr char kKeepCopyMagic[8] = {'V', 'T', 'R', 'K', 'E', 'E', 'P', '1'};

// Writes some bytes to the descriptor as write(2) does (the store's seam,
// which tests steer).
using WriteTo = std::function<ssize_t(int fd, const uint8_t* data, size_t size)>;

// Puts the bytes into the file `name` of the folder itself, so it keeps its
// owner, group and ACL; old is the file as the save found it. copy is the
// new file that the save made in the folder (unnamed, or under the
// temporary name temp) and locked: it becomes the keep copy, under the
// file's keep name, or another keep name where that one is another user's.
// A write that fails puts the old bytes back at once and removes the copy;
// when even that fails, the copy stays. CannotCreate when the file or the
// copy cannot be made ready, WriteFailed when the write fails or another
// file took the name since it was looked at. The new bytes go in through
// write_to.
WriteResult in_place_write(int folder, const std::string& name, const struct stat& old,
                           FileDescriptor copy, const std::string& temp,
                           const std::vector<uint8_t>& bytes, const WriteTo& write_to);

// The old bytes of a write in place of the file `name` of the folder that
// did not finish, when a sound keep copy shows that the file, in the state
// st with the bytes read, is as that write left it. Copies of max_bytes or
// more are more than the reader takes and do not count. Nothing is written
// and no copy removed, so any user may read so.
std::optional<std::vector<uint8_t>> in_place_write_kept_bytes(int folder, const std::string& name,
                                                              const struct stat& st,
                                                              const std::vector<uint8_t>& bytes,
                                                              size_t max_bytes);

// For the holder of the file's editing lock: puts the old bytes of a write
// in place that did not finish back from its sound keep copy, and removes
// the sound copies of the file whose writes are over. Copies that are not
// sound are left alone. 0; EBUSY while a living save holds a copy (its
// write is running); or the errno of a failure, the copy then kept.
int in_place_write_undo(int folder, const std::string& name, size_t max_bytes);
