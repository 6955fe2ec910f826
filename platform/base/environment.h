// The process environment as a lookup function, so the drive map and the
// fixed paths can be built from a test's own variables.
#pragma once

#include <functional>
#include <string>

// Gives the value of a variable, or nullptr when it is not set (as getenv).
using Environment = std::function<const char*(const char*)>;

// The environment of the running process.
Environment environment_of_process();

// The home directory: $HOME when it is an absolute path, else the password
// database's entry for the user; empty when neither is known.
std::string environment_home_directory(const Environment& env);
