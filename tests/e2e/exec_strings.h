// The strings a child program is started with, as execve takes them: the
// test process's own environment by name, NAME=value strings made from
// variables, and the null-ended array of pointers into strings.
#pragma once

#include <map>
#include <string>
#include <vector>

namespace e2e {

// The test process's own environment, by name.
std::map<std::string, std::string> own_environment();

// The variables as NAME=value strings, in the order of their names.
std::vector<std::string> environment_strings(const std::map<std::string, std::string>& vars);

// Pointers into the strings, ending in a null pointer; valid while the strings live unchanged.
std::vector<char*> c_strings(std::vector<std::string>& strings);

}  // namespace e2e
