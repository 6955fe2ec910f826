// The test's own rsyslogd and the namespace around a program that logs to it.
#include "tests/e2e/system_logger.h"

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/prctl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <thread>

#include "tests/e2e/menu_fixture.h"

// Starts rsyslogd on a socket in a fresh temporary folder and builds command lines that run a
// program through a script with that socket as its /dev/log. The constructor does all the setup
// and leaves a reason in why_not_ when a step fails. Logged messages travel from the program
// through the socket into a messages file in the folder, which lines() reads and wait_for() polls.
// The folder and the logger's process id are the shared state, and the destructor releases
// whichever of them exist.
extern char** environ;

namespace e2e {
namespace {

const std::string kWithDevLog = std::string(SOURCE_DIR) + "/tests/e2e/with_dev_log.sh";

// rsyslogd on PATH or where Debian puts it; empty when there is none.
std::string rsyslogd_path() {
    for (const char* candidate : {"/usr/sbin/rsyslogd", "/sbin/rsyslogd"}) {
        if (access(candidate, X_OK) == 0)
            return candidate;
    }
    return "";
}

// The configuration: the socket in the folder, no system socket, no rate
// limit, every message to the file with its facility, severity and tag.
std::string configuration(const std::string& folder) {
    // A message with facility user, severity info, tag "prog:" and text "hello" becomes the line
    // "user.info prog: hello". The template adds a space before the text only if it has none, and
    // drops a final line feed so that each entry ends in one newline.
    return "global(workDirectory=\"" + folder +
           "\")\n"
           "module(load=\"imuxsock\" SysSock.Use=\"off\")\n"
           "input(type=\"imuxsock\" Socket=\"" +
           folder +
           "/log.sock\" RateLimit.Interval=\"0\")\n"
           "template(name=\"test\" type=\"string\" string=\"%syslogfacility-text%."
           "%syslogseverity-text% %syslogtag%%msg:::sp-if-no-1st-sp%%msg:::drop-last-lf%\\n\")\n"
           "*.* action(type=\"omfile\" file=\"" +
           folder + "/messages\" template=\"test\")\n";
}

}  // namespace

SystemLogger::SystemLogger() {
    if (geteuid() != 0) {
        why_not_ = "needs root for a private mount namespace with its own /dev/log";
        return;
    }
    const std::string rsyslogd = rsyslogd_path();
    if (rsyslogd.empty()) {
        why_not_ = "no rsyslogd (Debian package rsyslog) to log to";
        return;
    }
    std::string tmpl =
        (std::filesystem::temp_directory_path() / "vantrelo-e2e-log-XXXXXX").string();
    if (mkdtemp(tmpl.data()) == nullptr) {
        why_not_ = std::string("mkdtemp: ") + std::strerror(errno);
        return;
    }
    // Set only once mkdtemp has made the folder, since the destructor removes whatever this names.
    folder_ = tmpl;
    write_text(folder_ + "/rsyslog.conf", configuration(folder_));
    const std::string conf = folder_ + "/rsyslog.conf";
    const std::string pidfile = folder_ + "/rsyslogd.pid";
    const std::string out = folder_ + "/rsyslogd.out";
    // The logger ends with the test's process, however that ends.
    pid_ = fork();
    if (pid_ == 0) {
        prctl(PR_SET_PDEATHSIG, SIGTERM);
        const int null = open("/dev/null", O_RDONLY);
        const int said = open(out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        // Both output streams go to a file so that the parent can quote them if rsyslogd ends
        // early.
        if (null < 0 || said < 0 || dup2(null, STDIN_FILENO) < 0 || dup2(said, STDOUT_FILENO) < 0 ||
            dup2(said, STDERR_FILENO) < 0)
            _exit(127);
        // With -n rsyslogd stays in the foreground, so pid_ remains the logger's own id for the
        // waitpid and kill calls.
        execl(rsyslogd.c_str(), rsyslogd.c_str(), "-n", "-f", conf.c_str(), "-i", pidfile.c_str(),
              static_cast<char*>(nullptr));
        _exit(127);
    }
    if (pid_ < 0) {
        why_not_ = "cannot start rsyslogd: " + std::string(std::strerror(errno));
        return;
    }
    const std::string socket = folder_ + "/log.sock";
    struct stat st;
    // The socket's appearance is the sign that the logger has come up.
    for (auto until = Clock::now() + kWait; stat(socket.c_str(), &st) != 0;) {
        int status = 0;
        if (waitpid(pid_, &status, WNOHANG) == pid_) {
            // The child is already reaped, so the destructor must neither signal nor wait for this
            // id.
            pid_ = -1;
            std::ifstream said(out);
            why_not_ = "rsyslogd ended at its start: " +
                       std::string(std::istreambuf_iterator<char>(said), {});
            return;
        }
        if (Clock::now() > until) {
            why_not_ = "rsyslogd made no socket in " + std::to_string(kWait.count()) + " ms";
            return;
        }
        std::this_thread::sleep_for(Millis(10));
    }
    // The namespace must be possible here too.
    const std::vector<std::string> trial = around({"/bin/true"});
    // These pointers borrow from trial, which has to outlive the spawn.
    std::vector<const char*> args;
    for (const std::string& arg : trial)
        args.push_back(arg.c_str());
    args.push_back(nullptr);
    pid_t tried = -1;
    int status = 0;
    // The order matters: tried holds an id only after a successful spawn, and status is meaningful
    // only after waitpid returns that id.
    if (posix_spawn(&tried, args[0], nullptr, nullptr, const_cast<char* const*>(args.data()),
                    environ) != 0 ||
        waitpid(tried, &status, 0) != tried || !WIFEXITED(status) || WEXITSTATUS(status) != 0)
        why_not_ = "no private mount namespace with the logger's socket as /dev/log (" +
                   kWithDevLog + " failed)";
}

SystemLogger::~SystemLogger() {
    // The logger is stopped and reaped before its folder goes, so it cannot write there during the
    // removal.
    if (pid_ > 0) {
        kill(pid_, SIGTERM);
        waitpid(pid_, nullptr, 0);
    }
    if (!folder_.empty()) {
        std::error_code ec;
        std::filesystem::remove_all(folder_, ec);
    }
}

std::vector<std::string> SystemLogger::around(const std::vector<std::string>& command,
                                              const std::string& utmp) const {
    // With utmp "/tmp/u" and command {"/bin/true"} the result is the script, --utmp, /tmp/u, the
    // socket, /bin/true; without utmp the option pair is left out.
    std::vector<std::string> argv = {kWithDevLog};
    if (!utmp.empty())
        argv.insert(argv.end(), {"--utmp", utmp});
    argv.push_back(folder_ + "/log.sock");
    argv.insert(argv.end(), command.begin(), command.end());
    return argv;
}

std::vector<std::string> SystemLogger::around_no_logger(
    const std::vector<std::string>& command) const {
    // An empty regular file takes the socket's place in the arguments, so no logger listens there.
    const std::string nobody = folder_ + "/no-logger";
    write_text(nobody, "");
    std::vector<std::string> argv = {kWithDevLog, nobody};
    argv.insert(argv.end(), command.begin(), command.end());
    return argv;
}

std::vector<std::string> SystemLogger::lines() const {
    return lines_of(folder_ + "/messages");
}

testing::AssertionResult SystemLogger::wait_for(std::string_view text, Millis timeout) const {
    for (auto until = Clock::now() + timeout;;) {
        // The log is read before the clock is checked, so even a zero timeout gets one look, and a
        // failure lists the very lines that were searched.
        const std::vector<std::string> now = lines();
        for (const std::string& line : now) {
            if (line.find(text) != std::string::npos)
                return testing::AssertionSuccess();
        }
        if (Clock::now() > until) {
            testing::AssertionResult failure = testing::AssertionFailure();
            failure << "no line with \"" << text << "\" in the log; its lines:\n";
            for (const std::string& line : now)
                failure << line << "\n";
            return failure;
        }
        std::this_thread::sleep_for(Millis(20));
    }
}

}  // namespace e2e
