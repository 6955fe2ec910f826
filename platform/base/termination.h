// Ending the process on the signals whose default would end it, and the one
// exit path that puts the terminal back first. Signals also make a wake-up
// descriptor readable, so a wait in poll() sees them at once, without races.
#pragma once

// Installs the handlers of the ending signals (SIGINT, SIGQUIT, SIGTERM,
// SIGHUP, SIGUSR1, SIGUSR2, SIGPIPE, SIGALRM; without SA_RESTART, so a
// blocked call returns EINTR) and creates the wake-up pipe. The handlers
// only note the signal: the program ends at its next wait, through
// end_process. Safe to call again.
void install_termination_handlers();

// True once an ending signal has arrived.
bool termination_requested();

// The ending signal that arrived first, 0 while none has.
int termination_signal();

// Read end of the wake-up pipe: readable after any signal that went through
// notify_signal_wake. Poll it beside the descriptors a wait is for; -1 before
// install_termination_handlers.
int signal_wake_fd();

// Makes the wake-up descriptor readable; safe inside a signal handler.
void notify_signal_wake();

// Empties the wake-up pipe, after a wait has seen it readable.
void drain_signal_wake();

// A function that puts the terminal back in the modes found at start.
using RestoreHook = void (*)(void* context);

// Sets the restore hook and the context it is called with; nullptr removes it.
void set_restore_hook(RestoreHook hook, void* context);

// Runs the restore hook, if one is set, once.
void run_restore_hook();

// A function called as the process ends through end_process, once the
// terminal is back in its modes (to log the end, say).
using EndHook = void (*)(void* context);

// Sets the end hook and the context it is called with; nullptr removes it.
void set_end_hook(EndHook hook, void* context);

// Restores the terminal, runs the end hook once, if one is set, and ends
// the process with the status.
[[noreturn]] void end_process(int status);

// Ends the process with status 1 when an ending signal has arrived.
void end_if_termination_requested();
