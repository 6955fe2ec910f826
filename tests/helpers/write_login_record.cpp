// Test helper: writes a login record (utmpx, USER_PROCESS) for the terminal
// on standard input, from the remote host given, into the file given, as
// sshd writes one for a login from that host; then runs the command.
//   write_login_record FILE HOST COMMAND [ARGUMENT...]
#include <unistd.h>
#include <utmpx.h>

#include <cstdio>
#include <cstring>
#include <ctime>

int main(int argc, char** argv) {
    if (argc < 4) {
        std::fprintf(stderr, "usage: write_login_record FILE HOST COMMAND [ARGUMENT...]\n");
        return 2;
    }
    const char* tty = ttyname(STDIN_FILENO);
    if (tty == nullptr || std::strncmp(tty, "/dev/", 5) != 0) {
        std::fprintf(stderr, "write_login_record: standard input is no terminal\n");
        return 1;
    }
    if (std::FILE* file = std::fopen(argv[1], "a"))
        std::fclose(file);
    utmpx record{};
    record.ut_type = USER_PROCESS;
    record.ut_pid = getpid();
    // The line is the name under /dev/, the id its last four characters.
    const char* line = tty + 5;
    const size_t length = std::strlen(line);
    std::strncpy(record.ut_line, line, sizeof record.ut_line);
    std::strncpy(record.ut_id, line + (length > 4 ? length - 4 : 0), sizeof record.ut_id);
    std::strncpy(record.ut_user, "someone", sizeof record.ut_user);
    std::strncpy(record.ut_host, argv[2], sizeof record.ut_host);
    record.ut_tv.tv_sec = static_cast<decltype(record.ut_tv.tv_sec)>(std::time(nullptr));
    if (utmpxname(argv[1]) != 0) {
        std::perror("write_login_record: utmpxname");
        return 1;
    }
    setutxent();
    const bool written = pututxline(&record) != nullptr;
    endutxent();
    if (!written) {
        std::perror("write_login_record: pututxline");
        return 1;
    }
    execvp(argv[3], argv + 3);
    std::perror("write_login_record: exec");
    return 127;
}
