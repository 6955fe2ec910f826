// The system logger of the host, through syslog(3): the one open log of the
// program, and the audit log of a run over it.
#pragma once

#include "platform/system_log.h"

// The logger of the process, opened once with the program's name and its
// process id in every line (openlog with LOG_PID), its lines filed under
// the facility. syslog(3) connects to /dev/log, where journald, rsyslog or
// any other logger listens; without one the line is dropped, with no wait
// and no message.
SystemLog& host_system_log(const char* program, LogFacility facility);

// The audit log of this run: the host's logger and the user of the process.
AuditLog host_audit_log(const char* program, LogFacility facility);
