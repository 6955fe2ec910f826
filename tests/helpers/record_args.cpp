// Test helper started as a child: writes its working directory, whether
// SIGINT is at its default disposition, and its arguments one a line to the
// file named by $RECORD_ARGS_FILE, and its whole environment, one variable
// a line, to the file named by $RECORD_ENV_FILE. Then it ends with the
// status in $RECORD_ARGS_EXIT (0 when unset), or by the signal in
// $RECORD_ARGS_SIGNAL.
#include <unistd.h>

#include <csignal>
#include <cstdio>
#include <cstdlib>

extern char** environ;

int main(int argc, char** argv) {
    if (const char* env_path = std::getenv("RECORD_ENV_FILE")) {
        FILE* out = std::fopen(env_path, "w");
        if (out == nullptr)
            return 99;
        for (char** var = environ; *var != nullptr; ++var)
            std::fprintf(out, "%s\n", *var);
        std::fclose(out);
    }
    const char* out_path = std::getenv("RECORD_ARGS_FILE");
    if (out_path != nullptr) {
        FILE* out = std::fopen(out_path, "w");
        if (out == nullptr)
            return 99;
        char cwd[4096];
        std::fprintf(out, "%s\n", getcwd(cwd, sizeof cwd) != nullptr ? cwd : "?");
        struct sigaction action;
        sigaction(SIGINT, nullptr, &action);
        std::fprintf(out, "sigint=%s\n", action.sa_handler == SIG_DFL ? "default" : "changed");
        for (int i = 0; i < argc; ++i)
            std::fprintf(out, "%s\n", argv[i]);
        std::fclose(out);
    }
    if (const char* sig = std::getenv("RECORD_ARGS_SIGNAL")) {
        std::signal(std::atoi(sig), SIG_DFL);
        std::raise(std::atoi(sig));
    }
    const char* status = std::getenv("RECORD_ARGS_EXIT");
    return status != nullptr ? std::atoi(status) : 0;
}
