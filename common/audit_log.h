// The audit log's events, one line each through the run's system logger:
// sessions of the menu with their start and end, each program started from
// it with its end or why it could not start, what the menu refused, and the
// maintenance program's changes to the menu list. Every line names the
// user; texts of the menu list are turned from code page 437 into UTF-8, as
// the programs get them. Nothing is sent while the log is off.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "platform/dos/dos.h"
#include "platform/system_log.h"

// The longest part of a refused command that is logged, in bytes.
inline constexpr size_t kAuditCommandBytes = 200;

// session-start: the terminal and where the user came from, the menu list
// shown and whether it is a login shell.
void audit_session_start(const AuditLog& log, const std::string& menu, bool login);

// The entry of the menu a program is started from: its name field as the
// menu list holds it (code page 437, blank-padded), its page and line from 0.
struct AuditEntry {
    std::string_view name;
    int page = 0;
    int slot = 0;
};

// launch: the program has started, from the host file with the arguments
// (the command tail field, code page 437) in the folder.
void audit_launch(const AuditLog& log, const AuditEntry& entry, const ProgramStart& start,
                  std::string_view arguments);
// end: how the program ended, and how long it ran.
void audit_end(const AuditLog& log, const AuditEntry& entry, const ProgramEnd& end,
               int64_t nanoseconds);
// launch-failed: the program could not be started, with the host path
// tried and the reason.
void audit_launch_failed(const AuditLog& log, const AuditEntry& entry, const StartFailure& failure);

// refused what=maintenance: Ins while the settings turn the maintenance
// program off.
void audit_refused_maintenance(const AuditLog& log);
// refused what=command: a command given with -c, its first
// kAuditCommandBytes bytes.
void audit_refused_command(const AuditLog& log, std::string_view command);
// refused what=confined-setuid: a set-user-ID program that confinement
// does not start (its host path).
void audit_refused_confined_setuid(const AuditLog& log, const std::string& program);

// Why a session ended: Esc, the terminal gone, an ending signal, the idle
// logout, or a menu list that could not be read.
enum class SessionEndReason { Leave, HangUp, Signal, Idle, Error };

// session-end: why, and how long the session lasted.
void audit_session_end(const AuditLog& log, SessionEndReason reason, int64_t nanoseconds);

// saved: the maintenance program has written a change to the menu list file.
void audit_saved(const AuditLog& log, const std::string& file);
// import: an import into the menu list file, written or found unchanged.
void audit_import(const AuditLog& log, const std::string& file, bool written);
