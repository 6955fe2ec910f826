// A system logger of the test's own: rsyslogd started in a temporary folder
// (rsyslogd -n -f CONF -i PIDFILE), its imuxsock listening on a socket
// there and every message written to a file there, one line each as
// "FACILITY.SEVERITY TAG MESSAGE"; and the programs run in a private mount
// namespace in which that socket is /dev/log (with_dev_log.sh), so the
// machine's logger never sees a test's lines.
#pragma once

#include <sys/types.h>

#include <string>
#include <string_view>
#include <vector>

#include "tests/e2e/pty_screen.h"

namespace e2e {

class SystemLogger {
  public:
    // Starts rsyslogd and waits for its socket.
    SystemLogger();
    // Stops rsyslogd and removes the folder.
    ~SystemLogger();
    SystemLogger(const SystemLogger&) = delete;
    SystemLogger& operator=(const SystemLogger&) = delete;

    // Empty when the logger listens; else why it cannot (no rsyslogd, not
    // root, no private mount namespace), for GTEST_SKIP.
    const std::string& why_not() const { return why_not_; }
    // The folder, for files of the test beside the logger's.
    const std::string& folder() const { return folder_; }

    // The argv that runs the command with /dev/log the logger's (and, with
    // a login record file, /run/utmp that file).
    std::vector<std::string> around(const std::vector<std::string>& command,
                                    const std::string& utmp = "") const;
    // The argv that runs the command where /dev/log is there, but no logger
    // listens on it (an empty file in the folder).
    std::vector<std::string> around_no_logger(const std::vector<std::string>& command) const;
    // The lines written so far.
    std::vector<std::string> lines() const;
    // Waits until a line holds the text; the lines then, or the failure
    // with every line.
    testing::AssertionResult wait_for(std::string_view text, Millis timeout = kWait) const;

  private:
    std::string folder_;
    std::string why_not_;
    pid_t pid_ = -1;
};

}  // namespace e2e
