// Test helper standing in for a print command: appends its standard input to
// the file named by its first argument (or $CAPTURE_STDIN_FILE) and ends with
// the status in its second argument (0 when absent). It also writes to
// standard output and standard error, which the caller must keep off the
// screen.
#include <cstdio>
#include <cstdlib>

int main(int argc, char** argv) {
    const char* path = argc > 1 ? argv[1] : std::getenv("CAPTURE_STDIN_FILE");
    std::fputs("capture_stdin: printing\n", stdout);
    std::fputs("capture_stdin: status\n", stderr);
    if (path == nullptr)
        return 98;
    FILE* out = std::fopen(path, "ab");
    if (out == nullptr)
        return 99;
    int c;
    while ((c = std::getchar()) != EOF)
        std::fputc(c, out);
    std::fclose(out);
    return argc > 2 ? std::atoi(argv[2]) : 0;
}
