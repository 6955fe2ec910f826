// The environment and argument strings of a child program, built before the
// fork so that the child only has to hand them to execve.
#include "tests/e2e/exec_strings.h"

extern char** environ;

namespace e2e {

// Splits each NAME=value of the process's environment at its first '='.
std::map<std::string, std::string> own_environment() {
    std::map<std::string, std::string> vars;
    for (char** e = environ; *e != nullptr; ++e) {
        const std::string kv = *e;
        const auto eq = kv.find('=');
        if (eq != std::string::npos)
            vars[kv.substr(0, eq)] = kv.substr(eq + 1);
    }
    return vars;
}

// Joins each name and value with '='.
std::vector<std::string> environment_strings(const std::map<std::string, std::string>& vars) {
    std::vector<std::string> out;
    for (const auto& [name, value] : vars)
        out.push_back(name + "=" + value);
    return out;
}

// Takes the data pointer of each string, then the null pointer that ends the list.
std::vector<char*> c_strings(std::vector<std::string>& strings) {
    std::vector<char*> out;
    for (auto& s : strings)
        out.push_back(s.data());
    out.push_back(nullptr);
    return out;
}

}  // namespace e2e
