// Files and folders through open descriptors: every byte written, again
// after a write that took part of them; the rest of a file read; a file's
// bytes put in from its start and flushed; a folder listed and flushed; an
// entry of a folder told to be the file a descriptor holds.
#pragma once

#include <sys/types.h>

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

// Writes some bytes as write(2) does: how many it took, or -1 with errno.
using WriteSome = std::function<ssize_t(const uint8_t* data, size_t size)>;

// write(2) itself on the descriptor.
WriteSome file_io_plain_write(int fd);

// Writes all the bytes; 0, or the errno of the failure (EIO for a write
// that took nothing).
int file_io_write_all(const uint8_t* data, size_t size, const WriteSome& write_some);

// Reads the file from the descriptor's offset to its end, at most limit
// bytes; 0 or the errno of the failure.
int file_io_read_all(int fd, std::vector<uint8_t>& out, size_t limit = SIZE_MAX);

// Puts the bytes into the open file from its start, cuts it to their length
// and flushes it; 0 or the errno of the failure.
int file_io_write_from_start(int fd, const std::vector<uint8_t>& bytes,
                             const WriteSome& write_some);

// Flushes the folder (a descriptor of it, O_PATH will do), so a name made or
// removed in it survives a crash. A file system that cannot flush folders
// is no failure: the names are in place already.
void file_io_sync_folder(int folder);

// The names the folder (a descriptor of it, O_PATH will do) lists, "." and
// ".." left out; none when it cannot be listed.
std::vector<std::string> file_io_folder_names(int folder);

// True when the folder's entry of that name is the file the descriptor
// holds (the same device and inode), not followed if it is a link.
bool file_io_names_file(int folder, const std::string& name, int fd);
