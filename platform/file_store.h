// Whole-file reads and atomic whole-file replacement.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

enum class ReadStatus { Ok, CannotOpen, ReadError };
enum class WriteStatus { Ok, CannotCreate, WriteFailed };

class FileStore {
public:
    virtual ~FileStore() = default;
    // Reads the whole file. On ReadError, out holds what was read before it.
    virtual ReadStatus read_file(const std::string& path, std::vector<uint8_t>& out) = 0;
    // Replaces the file's contents atomically: either the new bytes are in
    // place or the old file is left whole. Creates a missing directory.
    virtual WriteStatus replace_file(const std::string& path, const std::vector<uint8_t>& bytes) = 0;
};
