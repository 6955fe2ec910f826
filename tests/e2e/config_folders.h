// The configuration folders of a program that the harness starts: empty
// temporary folders as its XDG_CONFIG_DIRS and XDG_CONFIG_HOME wherever a
// test sets neither itself, so that nothing in the machine's /etc/xdg or
// ~/.config reaches a test.
#pragma once

#include <map>
#include <string>
#include <vector>

namespace e2e {

// The two empty folders, removed with whatever a program left in them when
// this ends. Others may search and read them, so a program run as another
// user finds them empty too.
class EmptyConfigFolders {
  public:
    EmptyConfigFolders();
    ~EmptyConfigFolders();
    EmptyConfigFolders(const EmptyConfigFolders&) = delete;
    EmptyConfigFolders& operator=(const EmptyConfigFolders&) = delete;

    // Sets each of XDG_CONFIG_DIRS and XDG_CONFIG_HOME to its folder where
    // the variables do not set it and unset does not name it.
    void fill_in(std::map<std::string, std::string>& vars,
                 const std::vector<std::string>& unset = {}) const;
    // The same for an environment of NAME=value strings.
    void fill_in(std::vector<std::string>& env) const;

  private:
    std::string root_;
};

}  // namespace e2e
