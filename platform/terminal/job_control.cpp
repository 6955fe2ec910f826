// Job control for the terminal's program, through the process group calls
// of the C library (tcgetpgrp, tcsetpgrp, getpgrp) and its signals.
#include "platform/terminal/job_control.h"

#include <signal.h>
#include <unistd.h>

#include <csignal>

#include "platform/base/termination.h"

namespace {

volatile std::sig_atomic_t g_stop_requested = 0;
volatile std::sig_atomic_t g_continued = 0;

// A program stopped in the background that the stop signal does not stop
// after this many tries is in an orphaned process group: it cannot wait.
constexpr int kMaxUnstoppedTries = 16;

// Notes a request to stop (SIGTSTP): the program gives the terminal up at
// its next wait and then stops itself.
void on_stop_signal(int) {
    g_stop_requested = 1;
    notify_signal_wake();
}

// Notes that the program was continued after a stop: it takes the terminal
// back and repaints at its next wait.
void on_continue_signal(int) {
    g_continued = 1;
    notify_signal_wake();
}

// Installs a handler (or SIG_DFL) of the signal; restarted.
void set_handler(int signal, void (*handler)(int)) {
    struct sigaction sa {};
    sa.sa_handler = handler;
    sigemptyset(&sa.sa_mask);
    sa.sa_flags = SA_RESTART;
    sigaction(signal, &sa, nullptr);
}

// Holds SIGTTOU blocked, so the program may make its process group the
// terminal's foreground group again while another has it, as a shell does.
class TtouBlocked {
  public:
    TtouBlocked() {
        sigset_t ttou;
        sigemptyset(&ttou);
        sigaddset(&ttou, SIGTTOU);
        sigprocmask(SIG_BLOCK, &ttou, &old_);
    }
    ~TtouBlocked() { sigprocmask(SIG_SETMASK, &old_, nullptr); }
    TtouBlocked(const TtouBlocked&) = delete;
    TtouBlocked& operator=(const TtouBlocked&) = delete;

  private:
    sigset_t old_;
};

// Stops the program's process group as the kernel stops a background job
// that reads its terminal (SIGTTIN to the whole group, at its default action
// for the moment); true when the program was stopped and continued.
bool stop_as_background_job() {
    struct sigaction dfl {};
    struct sigaction old {};
    dfl.sa_handler = SIG_DFL;
    sigemptyset(&dfl.sa_mask);
    sigaction(SIGTTIN, &dfl, &old);
    g_continued = 0;
    kill(0, SIGTTIN);
    sigaction(SIGTTIN, &old, nullptr);
    return g_continued != 0;
}

}  // namespace

void catch_stop_signals() {
    set_handler(SIGTSTP, on_stop_signal);
    set_handler(SIGCONT, on_continue_signal);
}

void stop_at_once() {
    set_handler(SIGTSTP, SIG_DFL);
}

bool stop_requested() {
    return g_stop_requested != 0;
}

bool continued() {
    return g_continued != 0;
}

void clear_stop_request() {
    g_stop_requested = 0;
}

void clear_continued() {
    g_continued = 0;
}

void stop_now() {
    stop_at_once();
    raise(SIGTSTP);
    set_handler(SIGTSTP, on_stop_signal);
    g_continued = 1;
}

bool in_foreground() {
    const pid_t group = tcgetpgrp(STDIN_FILENO);
    return group <= 0 || group == getpgrp();
}

ForegroundWait wait_until_foreground() {
    for (int unstopped = 0; !in_foreground();) {
        if (termination_requested())
            return ForegroundWait::Ending;
        if (!stop_as_background_job() && ++unstopped == kMaxUnstoppedTries)
            return ForegroundWait::Orphaned;
    }
    return ForegroundWait::Foreground;
}

void take_foreground_from_child() {
    const pid_t group = tcgetpgrp(STDIN_FILENO);
    if (group > 0 && group != getpgrp() && group != getsid(0)) {
        TtouBlocked ttou;
        tcsetpgrp(STDIN_FILENO, getpgrp());
    }
}
