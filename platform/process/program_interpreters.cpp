// The interpreters of a program file, read as the kernel's exec reads them:
// the `#!` line of a script, and the ELF program headers with the types of
// the C library's <elf.h>.
#include "platform/process/program_interpreters.h"

#include <elf.h>
#include <fcntl.h>
#include <limits.h>
#include <sys/stat.h>
#include <unistd.h>

#include <array>
#include <cstring>

namespace {

bool blank_or_tab(uint8_t c) {
    return c == ' ' || c == '\t';
}

// Reads exactly size bytes at offset; false when the file holds fewer.
bool read_at(int fd, void* into, size_t size, off_t offset) {
    auto* bytes = static_cast<uint8_t*>(into);
    while (size > 0) {
        const ssize_t got = pread(fd, bytes, size, offset);
        if (got <= 0)
            return false;
        bytes += got;
        size -= static_cast<size_t>(got);
        offset += got;
    }
    return true;
}

// The PT_INTERP path of an ELF file of one class (Ehdr and Phdr of 32 or 64 bits).
template <typename Ehdr, typename Phdr>
std::optional<std::string> interpreter_of_class(int fd) {
    Ehdr header;
    if (!read_at(fd, &header, sizeof header, 0) || header.e_phentsize != sizeof(Phdr))
        return std::nullopt;
    for (unsigned i = 0; i < header.e_phnum; ++i) {
        Phdr program;
        if (!read_at(fd, &program, sizeof program,
                     static_cast<off_t>(header.e_phoff + i * sizeof(Phdr))))
            return std::nullopt;
        if (program.p_type != PT_INTERP)
            continue;
        // The kernel takes the first one: a NUL-ended path of at most PATH_MAX.
        if (program.p_filesz < 2 || program.p_filesz > PATH_MAX)
            return std::nullopt;
        std::string path(program.p_filesz, '\0');
        if (!read_at(fd, path.data(), path.size(), static_cast<off_t>(program.p_offset)) ||
            path.back() != '\0')
            return std::nullopt;
        path.resize(std::strlen(path.c_str()));
        return path;
    }
    return std::nullopt;
}

// The file at path opened to be read, when it is a regular file; -1 otherwise.
// It never blocks (a FIFO) and never becomes a controlling terminal.
int open_regular(const std::string& path) {
    const int fd = open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
    struct stat st;
    if (fd >= 0 && (fstat(fd, &st) != 0 || !S_ISREG(st.st_mode))) {
        close(fd);
        return -1;
    }
    return fd;
}

}  // namespace

std::optional<std::string> script_interpreter(std::span<const uint8_t> head) {
    head = head.first(std::min(head.size(), kScriptLineBytes));
    if (head.size() < 2 || head[0] != '#' || head[1] != '!')
        return std::nullopt;
    size_t end = 2;
    while (end < head.size() && head[end] != '\n')
        ++end;
    size_t begin = 2;
    while (begin < end && blank_or_tab(head[begin]))
        ++begin;
    size_t name_end = begin;
    while (name_end < end && !blank_or_tab(head[name_end]) && head[name_end] != '\0')
        ++name_end;
    // A line cut off by the end of the bytes the kernel reads may have lost
    // the rest of its name: the kernel refuses it.
    if (begin == name_end || (name_end == head.size() && head.size() == kScriptLineBytes))
        return std::nullopt;
    return std::string(head.begin() + static_cast<std::ptrdiff_t>(begin),
                       head.begin() + static_cast<std::ptrdiff_t>(name_end));
}

std::optional<std::string> elf_interpreter(int fd) {
    std::array<unsigned char, EI_NIDENT> ident{};
    if (!read_at(fd, ident.data(), ident.size(), 0) || std::memcmp(ident.data(), ELFMAG, SELFMAG))
        return std::nullopt;
    const unsigned char own_order =
        __BYTE_ORDER__ == __ORDER_LITTLE_ENDIAN__ ? ELFDATA2LSB : ELFDATA2MSB;
    if (ident[EI_DATA] != own_order)
        return std::nullopt;
    if (ident[EI_CLASS] == ELFCLASS64)
        return interpreter_of_class<Elf64_Ehdr, Elf64_Phdr>(fd);
    if (ident[EI_CLASS] == ELFCLASS32)
        return interpreter_of_class<Elf32_Ehdr, Elf32_Phdr>(fd);
    return std::nullopt;
}

std::vector<std::string> program_interpreters(const std::string& path,
                                              const std::string& directory) {
    std::vector<std::string> found;
    std::string file = path;
    for (int scripts = 0;; ++scripts) {
        const int fd = open_regular(file);
        if (fd < 0)
            break;
        std::array<uint8_t, kScriptLineBytes> head{};
        const ssize_t got = pread(fd, head.data(), head.size(), 0);
        std::optional<std::string> next;
        if (got > 0)
            next = script_interpreter(std::span(head.data(), static_cast<size_t>(got)));
        if (!next) {
            if (std::optional<std::string> loader = elf_interpreter(fd))
                found.push_back(*loader);
            close(fd);
            break;
        }
        close(fd);
        if (scripts == kMaxScriptInterpreters)
            break;
        if ((*next)[0] != '/' && !directory.empty())
            next = directory + "/" + *next;
        found.push_back(*next);
        file = *next;
    }
    return found;
}
