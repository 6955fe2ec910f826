// The printer of the host: jobs to a file, a device or a print command.
#include "platform/host_printer.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <csignal>

#include "platform/dos/command_tail.h"
#include "platform/files/file_io.h"
#include "platform/files/host_paths.h"
#include "platform/files/path_walk.h"
#include "platform/process/child_process.h"
#include "platform/spooler_job.h"

namespace {

// The print command used when no printer is set.
constexpr const char* default_command = "lp";
// The search path used when PATH is unset.
constexpr const char* default_search_path = "/usr/local/bin:/usr/bin:/bin";

// Writes all the bytes to the descriptor; false on a write error.
bool write_all(int fd, const std::vector<uint8_t>& bytes) {
    return file_io_write_all(bytes.data(), bytes.size(), file_io_plain_write(fd)) == 0;
}

// True when the host path is a regular file the user may execute.
bool is_program(const std::string& path) {
    struct stat st;
    return stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode) && access(path.c_str(), X_OK) == 0;
}

}  // namespace

HostPrinter::HostPrinter(const Environment& env, std::string fallback_file)
    : fallback_file_(std::move(fallback_file)), config_home_(host_paths_config_home(env)) {
    if (const char* setting = env("VANTRELO_PRINTER"))
        setting_ = setting;
    const char* path = env("PATH");
    search_path_ = path != nullptr ? path : default_search_path;
}

void HostPrinter::put_byte(uint8_t byte) {
    job_.push_back(byte);
}

void HostPrinter::end_job() {
    if (job_.empty())
        return;
    bool taken =
        setting_ && setting_->starts_with('/') ? append_to_file(*setting_) : feed_command();
    if (!taken)
        append_to_fallback();
    job_.clear();
}

bool HostPrinter::append_to_file(const std::string& path) const {
    return append_to(
        open(path.c_str(), O_WRONLY | O_APPEND | O_CREAT | O_NOCTTY | O_CLOEXEC, 0666));
}

bool HostPrinter::append_to_fallback() const {
    // Walked as a save walks a path, its folders made: never through a
    // link that another user planted in a shared folder.
    const WalkedPath walk = path_walk(fallback_file_, {true, config_home_});
    if (!walk.ok())
        return false;
    return append_to(openat(walk.folder.get(), walk.name.c_str(),
                            O_WRONLY | O_APPEND | O_CREAT | O_NOFOLLOW | O_NOCTTY | O_CLOEXEC,
                            0666));
}

bool HostPrinter::append_to(int fd) const {
    if (fd < 0)
        return false;
    bool ok = write_all(fd, job_);
    return close(fd) == 0 && ok;
}

std::optional<std::string> HostPrinter::find_command(const std::string& name) const {
    if (name.find('/') != std::string::npos) {
        return is_program(name) ? std::optional<std::string>(name) : std::nullopt;
    }
    size_t start = 0;
    while (start <= search_path_.size()) {
        size_t end = search_path_.find(':', start);
        if (end == std::string::npos)
            end = search_path_.size();
        std::string dir = search_path_.substr(start, end - start);
        std::string candidate = (dir.empty() ? std::string(".") : dir) + "/" + name;
        if (is_program(candidate))
            return candidate;
        start = end + 1;
    }
    return std::nullopt;
}

bool HostPrinter::feed_command() const {
    std::vector<std::string> words = command_tail_split(setting_ ? *setting_ : default_command);
    if (words.empty())
        return false;
    std::optional<std::string> program = find_command(words[0]);
    if (!program)
        return false;

    int feed[2];
    if (pipe2(feed, O_CLOEXEC) != 0)
        return false;
    // A command that stops reading must give a write error here, not end us.
    ScopedSignal broken_pipe(SIGPIPE, SIG_IGN);
    ScopedSignal child_end(SIGCHLD, SIG_DFL);
    ChildOptions options;
    options.stdin_fd = feed[0];
    options.discard_output = true;
    pid_t pid = child_process_start(*program, words, options);
    close(feed[0]);
    // A command is a spooler's client: it gets the job as a spooler takes it.
    bool fed = pid >= 0 && write_all(feed[1], spooler_job(job_));
    close(feed[1]);
    return pid >= 0 && child_process_wait(pid) == 0 && fed;
}
