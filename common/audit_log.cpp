// The audit log's events, each built as one AuditLine.
#include "common/audit_log.h"

#include <cstring>

#include "common/audit_line.h"
#include "common/host_text.h"

namespace {

// The line of an event of the user.
AuditLine event(const AuditLog& log, std::string_view name) {
    // The event name enters the line as it is, without quoting, so it has to be a fixed plain
    // word, as the literals passed in this file are. The user goes in first, which puts user=
    // directly after the name on every line.
    AuditLine line(name);
    line.word("user", log.user.name);
    return line;
}

// Uses the logger without a check, so each caller tests log.logger for null first; that test also
// spares building a line while the log is off.
void send(const AuditLog& log, const AuditLine& line) {
    log.logger->send(line.str());
}

// A field of the menu list in UTF-8: its text up to the terminating zero,
// without the blanks that pad it.
std::string field_text(std::string_view field) {
    // The length is bounded by the field's size, because a field filled to its last byte has no
    // terminating zero.
    std::string_view text = field.substr(0, strnlen(field.data(), field.size()));
    // For "EDIT    " the last non-blank is at 3, so 4 bytes stay. When all are blanks, or none are
    // left, the search gives npos, and npos + 1 wraps to 0: the text becomes empty.
    text = text.substr(0, text.find_last_not_of(' ') + 1);
    return host_text_from_screen_bytes(text);
}

const char* reason_word(SessionEndReason reason) {
    switch (reason) {
        case SessionEndReason::Leave:
            return "leave";
        case SessionEndReason::HangUp:
            return "hangup";
        case SessionEndReason::Signal:
            return "signal";
        case SessionEndReason::Idle:
            return "idle";
        case SessionEndReason::Error:
            return "error";
    }
    // Reached only by a value outside the enumerators; word() would then write it as reason="".
    return "";
}

// A refusal of what the menu does not do.
AuditLine refused(const AuditLog& log, std::string_view what) {
    // Returned unsent, so that a caller can add its own fields after what= before it sends the
    // line.
    AuditLine line = event(log, "refused");
    line.word("what", what);
    return line;
}

}  // namespace

void audit_session_start(const AuditLog& log, const std::string& menu, bool login) {
    if (log.logger == nullptr)
        return;
    // The calls chain on a temporary line, which lives until send() has returned.
    send(log, event(log, "session-start")
                  .number("uid", log.user.uid)
                  .word("tty", log.user.tty)
                  .word("client", log.user.client)
                  .word("menu", menu)
                  .word("login", login ? "yes" : "no"));
}

void audit_launch(const AuditLog& log, const AuditEntry& entry, const ProgramStart& start,
                  std::string_view arguments) {
    if (log.logger == nullptr)
        return;
    // The page and line as the menu shows them, from 1.
    send(log, event(log, "launch")
                  .text("entry", field_text(entry.name))
                  .number("page", entry.page + 1)
                  .number("slot", entry.slot + 1)
                  .word("program", start.program)
                  .word("directory", start.directory)
                  .text("arguments", field_text(arguments)));
}

void audit_end(const AuditLog& log, const AuditEntry& entry, const ProgramEnd& end,
               int64_t nanoseconds) {
    if (log.logger == nullptr)
        return;
    // A named line, since the next field depends on how the program ended: a signal's name or an
    // exit status, never both.
    AuditLine line = event(log, "end");
    line.text("entry", field_text(entry.name));
    if (end.signal != 0)
        line.word("signal", end.signal_name);
    else
        line.number("status", end.status);
    // Rounded to tenths: 12,350,000,000 ns gives 124 tenths, written 12.4; a negative duration
    // counts as 0.
    send(log, line.seconds("seconds", nanoseconds));
}

void audit_launch_failed(const AuditLog& log, const AuditEntry& entry,
                         const StartFailure& failure) {
    if (log.logger == nullptr)
        return;
    send(log, event(log, "launch-failed")
                  .text("entry", field_text(entry.name))
                  .word("program", failure.path)
                  .text("reason", failure.reason));
}

void audit_refused_maintenance(const AuditLog& log) {
    if (log.logger != nullptr)
        send(log, refused(log, "maintenance"));
}

// The cut comes before the quoting, so the limit holds for the command's own bytes: 200 control
// bytes still become 800 characters of \xNN.
void audit_refused_command(const AuditLog& log, std::string_view command) {
    if (log.logger != nullptr)
        send(log,
             refused(log, "command").text("command", audit_line_cut(command, kAuditCommandBytes)));
}

void audit_refused_confined_setuid(const AuditLog& log, const std::string& program) {
    if (log.logger != nullptr)
        send(log, refused(log, "confined-setuid").word("program", program));
}

void audit_session_end(const AuditLog& log, SessionEndReason reason, int64_t nanoseconds) {
    if (log.logger == nullptr)
        return;
    send(log, event(log, "session-end")
                  .word("reason", reason_word(reason))
                  .seconds("seconds", nanoseconds));
}

void audit_saved(const AuditLog& log, const std::string& file) {
    if (log.logger != nullptr)
        send(log, event(log, "saved").word("file", file));
}

void audit_import(const AuditLog& log, const std::string& file, bool written) {
    if (log.logger != nullptr)
        send(log, event(log, "import")
                      .word("file", file)
                      .word("result", written ? "written" : "unchanged"));
}
