// The host's system logger: syslog(3) does the work (the socket, the line's
// header, the retry after a logger restarts).
#include "platform/host_system_log.h"

#include <syslog.h>

namespace {

// syslog(3)'s facility of each of ours.
int syslog_facility(LogFacility facility) {
    switch (facility) {
        case LogFacility::AuthPriv:
            return LOG_AUTHPRIV;
        case LogFacility::Auth:
            return LOG_AUTH;
        case LogFacility::User:
            return LOG_USER;
        case LogFacility::Local0:
            return LOG_LOCAL0;
        case LogFacility::Local1:
            return LOG_LOCAL1;
        case LogFacility::Local2:
            return LOG_LOCAL2;
        case LogFacility::Local3:
            return LOG_LOCAL3;
        case LogFacility::Local4:
            return LOG_LOCAL4;
        case LogFacility::Local5:
            return LOG_LOCAL5;
        case LogFacility::Local6:
            return LOG_LOCAL6;
        case LogFacility::Local7:
            return LOG_LOCAL7;
    }
    return LOG_AUTHPRIV;
}

class HostSystemLog : public SystemLog {
  public:
    // openlog keeps the name it is given: a program's name is a literal.
    HostSystemLog(const char* program, LogFacility facility) {
        openlog(program, LOG_PID, syslog_facility(facility));
    }
    // Every event at the level sshd gives its logins: info.
    void send(const std::string& line) override { syslog(LOG_INFO, "%s", line.c_str()); }
};

}  // namespace

SystemLog& host_system_log(const char* program, LogFacility facility) {
    static HostSystemLog log(program, facility);
    return log;
}

AuditLog host_audit_log(const char* program, LogFacility facility) {
    return {&host_system_log(program, facility), host_session_user()};
}
