// Job control for the program that holds the terminal: the stop (SIGTSTP)
// and continue (SIGCONT) signals noted for the terminal's next wait, the
// stop itself, whether the program is the terminal's foreground job, the
// wait, stopped, until it is, and the foreground taken back from a child's
// process group.
#pragma once

// Catches SIGTSTP and SIGCONT: each is noted (stop_requested, continued)
// and wakes any wait, and the program stops only when the terminal has
// been given up (stop_now). Restarted, so neither fails a read elsewhere.
void catch_stop_signals();

// Puts SIGTSTP back at its default, so the program stops at once with a
// child that has the terminal.
void stop_at_once();

// Whether a stop was asked for, and whether the program was continued,
// since these were last cleared.
bool stop_requested();
bool continued();
void clear_stop_request();
void clear_continued();

// Stops the program as SIGTSTP's default action does; returns once it is
// continued (or at once in an orphaned process group, which the signal
// does not stop), SIGTSTP caught again and the continue noted.
void stop_now();

// True when the program's process group is the terminal's foreground group,
// or when job control has no say in it (the terminal is not the
// controlling one, or no group is in its foreground).
bool in_foreground();

// How the wait for the foreground ended.
enum class ForegroundWait {
    Foreground,  // the program is the foreground job
    Ending,      // an ending signal came while it waited
    Orphaned,    // it is in an orphaned process group: stopping cannot make it wait
};

// Waits, stopped as a background job that reads its terminal is, until the
// program is the terminal's foreground job.
ForegroundWait wait_until_foreground();

// Makes the program's process group the terminal's foreground one again
// when a child's group has it (a child may make its own group the
// foreground one and end), as a shell takes the terminal back from a job;
// while the session leader's group (the shell's) has it, it is left there.
void take_foreground_from_child();
