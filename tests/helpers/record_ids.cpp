// Test helper started as a child: writes its real and effective user ids,
// "uid euid" on one line, to the file its first argument names, so a test
// sees whether a set-user-ID copy of it ran with its owner's rights.
#include <unistd.h>

#include <cstdio>

int main(int argc, char** argv) {
    if (argc < 2)
        return 2;
    std::FILE* out = std::fopen(argv[1], "w");
    if (out == nullptr)
        return 99;
    std::fprintf(out, "%u %u\n", static_cast<unsigned>(getuid()), static_cast<unsigned>(geteuid()));
    return std::fclose(out) == 0 ? 0 : 99;
}
