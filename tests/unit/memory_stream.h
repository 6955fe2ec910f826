// A stdio stream into memory for the tests of what the programs print,
// read back as text.
#pragma once

#include <cstdio>
#include <cstdlib>
#include <string>

class MemoryStream {
  public:
    MemoryStream() : file_(open_memstream(&data_, &size_)) {}
    MemoryStream(const MemoryStream&) = delete;
    MemoryStream& operator=(const MemoryStream&) = delete;
    ~MemoryStream() {
        std::fclose(file_);
        std::free(data_);
    }
    std::FILE* file() { return file_; }
    // Empties the stream.
    void clear() {
        std::fclose(file_);
        std::free(data_);
        data_ = nullptr;
        size_ = 0;
        file_ = open_memstream(&data_, &size_);
    }
    // Everything written so far.
    std::string str() {
        std::fflush(file_);
        return std::string(data_, size_);
    }

  private:
    char* data_ = nullptr;
    size_t size_ = 0;
    std::FILE* file_;
};
