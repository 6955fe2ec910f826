// The system logger that the audit events go to, one line each, behind an
// interface so tests can put a fake there; the facilities a line may be
// filed under; and the audit log of a run, the logger with the user its
// lines are about.
#pragma once

#include <string>

#include "platform/session_user.h"

// The facilities of the system log that the audit lines may be filed under,
// in the order of the settings' words for them.
enum class LogFacility {
    AuthPriv,
    Auth,
    User,
    Local0,
    Local1,
    Local2,
    Local3,
    Local4,
    Local5,
    Local6,
    Local7,
};

class SystemLog {
  public:
    virtual ~SystemLog() = default;
    // Sends one line to the system logger. Where no logger listens the line
    // is lost, at no cost to the program; one that listens but stops reading
    // can hold the send up.
    virtual void send(const std::string& line) = 0;
};

// The audit log of a run: the logger its lines go to, none while the
// settings leave the log off, and the user they are about.
struct AuditLog {
    SystemLog* logger = nullptr;
    SessionUser user{};
};
