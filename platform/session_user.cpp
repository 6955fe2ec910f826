// The user of the process from the password database and the login records.
#include "platform/session_user.h"

#include <pwd.h>
#include <unistd.h>
#include <utmpx.h>

#include <cerrno>
#include <cstring>
#include <string_view>
#include <vector>

namespace {

// The login name of the user id in the password database; empty without one.
std::string login_name(uid_t uid) {
    long size = sysconf(_SC_GETPW_R_SIZE_MAX);
    std::vector<char> buffer(size > 0 ? static_cast<size_t>(size) : 4096);
    passwd entry{};
    passwd* found = nullptr;
    while (getpwuid_r(uid, &entry, buffer.data(), buffer.size(), &found) == ERANGE &&
           buffer.size() < 1024 * 1024)
        buffer.resize(buffer.size() * 2);
    return found != nullptr && found->pw_name != nullptr ? found->pw_name : "";
}

// The terminal on standard input; empty when it is none.
std::string terminal_name() {
    char name[256];
    return ttyname_r(STDIN_FILENO, name, sizeof name) == 0 ? name : "";
}

// The remote host of the login record of the terminal (its line is the
// name under /dev/); empty when there is no record or it names no host.
std::string login_host(const std::string& tty) {
    constexpr std::string_view kDev = "/dev/";
    if (!tty.starts_with(kDev))
        return "";
    utmpx wanted{};
    const std::string line = tty.substr(kDev.size());
    std::strncpy(wanted.ut_line, line.c_str(), sizeof wanted.ut_line);
    setutxent();
    const utmpx* record = getutxline(&wanted);
    std::string host;
    // A getty's record of the line (LOGIN_PROCESS) names no host: only a
    // login's does.
    if (record != nullptr && record->ut_type == USER_PROCESS)
        host.assign(record->ut_host, strnlen(record->ut_host, sizeof record->ut_host));
    endutxent();
    return host;
}

// The text, or "-" for none. (Appended: GCC 12 warns falsely, -Wrestrict,
// about a literal assigned to a string.)
std::string or_none(std::string text) {
    if (text.empty())
        text.push_back('-');
    return text;
}

}  // namespace

SessionUser host_session_user() {
    SessionUser user;
    user.uid = getuid();
    user.name = login_name(user.uid);
    if (user.name.empty())
        user.name = std::to_string(user.uid);
    const std::string tty = terminal_name();
    user.client = or_none(login_host(tty));
    user.tty = or_none(tty);
    return user;
}
