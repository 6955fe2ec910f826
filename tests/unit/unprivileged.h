// Running a piece of a test as a user without privileges: in a child
// process, as the user nobody when the tests run as root, so that the
// kernel's permission checks apply to it.
#pragma once

#include <sys/types.h>

#include <functional>

// The unprivileged user and group the child takes when the tests run as root.
inline constexpr uid_t kUnprivilegedUid = 65534;
inline constexpr gid_t kUnprivilegedGid = 65534;

// A second user without privileges, for cases of two users besides root;
// no account needs to exist for it.
inline constexpr uid_t kOtherUid = 65533;

// Runs fn in a child process: as kUnprivilegedUid and kUnprivilegedGid with no
// supplementary groups when the tests run as root, as the test's own user
// otherwise. Gives fn's result (0 to 125), or -1 when the child could not
// take the user or did not end normally.
int run_unprivileged(const std::function<int()>& fn);

// The same as the user uid with the group gid, when the tests run as root.
int run_as(uid_t uid, gid_t gid, const std::function<int()>& fn);

// Runs fn in a child process as it is (same user); gives fn's result, or the
// negative signal number that ended the child.
int run_in_child(const std::function<int()>& fn);
