// Whole files on the host file system, replaced atomically.
#pragma once

#include <sys/types.h>

#include <string>

#include "platform/file_store.h"

// Creates the directory and any missing parents (as mkdir -p); true when it
// exists afterwards.
bool host_file_store_make_directories(const std::string& dir);

class HostFileStore : public FileStore {
  public:
    // CannotOpen when the file cannot be opened; ReadError on a read error,
    // with the bytes read before it in out.
    ReadStatus read_file(const std::string& path, std::vector<uint8_t>& out) override;
    // Writes a new file beside the old one, with the old one's permission
    // bits (a new file gets 0644 less the umask), flushes it to disk, renames
    // it over the old one and flushes the directory. Creates a missing
    // directory. CannotCreate when the new file cannot be created,
    // WriteFailed when writing, flushing or renaming fails; on any failure
    // the new file is removed and the old one stays whole. A symbolic link
    // at path is kept: the file it points to is replaced.
    WriteStatus replace_file(const std::string& path, const std::vector<uint8_t>& bytes) override;

  protected:
    // Writes some of the bytes to the descriptor, as write(2) does; tests
    // override it to make a write fail or stop short.
    virtual ssize_t write_bytes(int fd, const uint8_t* data, size_t size);
};
