// The session's start and end: the audit log's lines, and the shell's end.
#include "shell/session.h"

#include "shell/menu_screen.h"

// The machine must be set in the state first. The hook keeps a reference to the state, so the
// state must live until the process ends.
void session_start(ShellState& s) {
    Machine& m = *s.machine;
    s.session_start_ns = m.clock->clock_nanoseconds();
    audit_session_start(m.audit, m.menu_list_path, s.login_shell);
    m.process->set_end_hook([&s](ProcessEnd how) {
        // Read as the program ends, not when the hook is set; a hang-up or signal overrides it.
        SessionEndReason reason = s.end_reason;
        if (how == ProcessEnd::HangUp)
            reason = SessionEndReason::HangUp;
        else if (how == ProcessEnd::Signal)
            reason = SessionEndReason::Signal;
        audit_session_end(s.machine->audit, reason,
                          s.machine->clock->clock_nanoseconds() - s.session_start_ns);
    });
}

void session_leave(ShellState& s, SessionEndReason reason) {
    // Set before exit_program, since the end hook logs this reason.
    s.end_reason = reason;
    clear_console(s.video);
    s.machine->dos->change_directory("C:\\");
    show_cursor(s);
    s.machine->process->exit_program(1);
}
