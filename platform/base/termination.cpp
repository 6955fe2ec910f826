// The ending signals, the wake-up pipe and the restoring exit path.
#include "platform/base/termination.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <utility>

namespace {

// Turns an ending signal into a stored number and a byte in a pipe, so the exit work runs in
// ordinary code, outside the handler. A wait polls the pipe's read end and drains it;
// end_if_termination_requested then leads into end_process. The hooks and their contexts are kept
// here for that exit.
volatile std::sig_atomic_t g_requested = 0;
int g_wake_read = -1;
int g_wake_write = -1;
RestoreHook g_restore = nullptr;
void* g_restore_context = nullptr;
EndHook g_end = nullptr;
void* g_end_context = nullptr;

// The signals whose default action ends the process.
constexpr int kEndingSignals[] = {SIGINT,  SIGQUIT, SIGTERM, SIGHUP,
                                  SIGUSR1, SIGUSR2, SIGPIPE, SIGALRM};

// Records the first request and wakes whatever waits.
void on_termination_signal(int signal) {
    if (g_requested == 0)
        g_requested = signal;
    notify_signal_wake();
}

}  // namespace

void install_termination_handlers() {
    if (g_wake_read >= 0)
        return;
    int fds[2];
    // Nonblocking at both ends: a write in the handler cannot hang on a full pipe, and the drain
    // loop ends once the pipe is empty.
    if (pipe2(fds, O_CLOEXEC | O_NONBLOCK) == 0) {
        g_wake_read = fds[0];
        g_wake_write = fds[1];
    }
    struct sigaction sa {};
    sa.sa_handler = on_termination_signal;
    sigemptyset(&sa.sa_mask);
    // Holds back the other ending signals while the handler runs, so none can come between its
    // test and its store.
    for (int signal : kEndingSignals)
        sigaddset(&sa.sa_mask, signal);
    sa.sa_flags = 0;
    for (int signal : kEndingSignals)
        sigaction(signal, &sa, nullptr);
}

bool termination_requested() {
    return g_requested != 0;
}

int termination_signal() {
    return g_requested;
}

int signal_wake_fd() {
    return g_wake_read;
}

void notify_signal_wake() {
    if (g_wake_write < 0)
        return;
    // The handler may interrupt code that has yet to read errno.
    const int saved = errno;
    const char byte = 0;
    // A full pipe already wakes the waiter, so a failed write loses nothing.
    [[maybe_unused]] ssize_t n = write(g_wake_write, &byte, 1);
    errno = saved;
}

void drain_signal_wake() {
    if (g_wake_read < 0)
        return;
    char buf[64];
    while (read(g_wake_read, buf, sizeof buf) > 0) {
    }
}

void set_restore_hook(RestoreHook hook, void* context) {
    g_restore = hook;
    g_restore_context = context;
}

void run_restore_hook() {
    const RestoreHook hook = g_restore;
    // Cleared before the call, so a hook that itself reaches end_process is not run again.
    g_restore = nullptr;
    if (hook)
        hook(g_restore_context);
}

void set_end_hook(EndHook hook, void* context) {
    g_end = hook;
    g_end_context = context;
}

void end_process(int status) {
    run_restore_hook();
    if (const EndHook hook = std::exchange(g_end, nullptr))
        hook(g_end_context);
    std::fflush(nullptr);
    std::exit(status);
}

void end_if_termination_requested() {
    if (termination_requested())
        end_process(1);
}
