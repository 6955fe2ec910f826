// Who runs the program, and at which terminal from where, as the system
// records it: from the password database and the login records that sshd
// and login write, never from the environment, which the user may set.
#pragma once

#include <cstdint>
#include <string>

struct SessionUser {
    std::string name;    // the real user's login name; the user id in decimal when it has none
    uint32_t uid = 0;    // the real user id
    std::string tty;     // the terminal on standard input ("/dev/pts/3"); "-" for none
    std::string client;  // the remote host of that terminal's login record; "-" for none
};

// The user of this process: getuid(2), its password entry through
// getpwuid_r(3), the terminal of standard input through ttyname_r(3) and
// its login record through getutxline(3).
SessionUser host_session_user();
