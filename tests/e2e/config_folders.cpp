// Empty configuration folders for the programs the harness starts.
#include "tests/e2e/config_folders.h"

#include <sys/stat.h>

#include <algorithm>
#include <filesystem>
#include <stdexcept>

namespace e2e {
namespace {

// The variables and the name of each one's folder under the root.
const std::pair<const char*, const char*> kFolders[] = {{"XDG_CONFIG_DIRS", "dirs"},
                                                        {"XDG_CONFIG_HOME", "home"}};

}  // namespace

EmptyConfigFolders::EmptyConfigFolders() {
    std::string tmpl =
        (std::filesystem::temp_directory_path() / "vantrelo-e2e-config-XXXXXX").string();
    // mkdtemp overwrites the six X's in place with the name it chose, so tmpl must be a writable
    // string and is copied to root_ only afterwards.
    if (mkdtemp(tmpl.data()) == nullptr)
        throw std::runtime_error("mkdtemp failed");
    root_ = tmpl;
    // mkdtemp makes the folder with mode 0700, which would bar another user from both subfolders.
    chmod(root_.c_str(), 0755);
    for (const auto& [name, folder] : kFolders) {
        const std::string path = root_ + "/" + folder;
        if (mkdir(path.c_str(), 0755) != 0)
            throw std::runtime_error("cannot make " + path);
    }
}

EmptyConfigFolders::~EmptyConfigFolders() {
    // With an error code, remove_all does not throw on a filesystem error; an exception leaving a
    // destructor would end the test process.
    std::error_code ec;
    std::filesystem::remove_all(root_, ec);
}

void EmptyConfigFolders::fill_in(std::map<std::string, std::string>& vars,
                                 const std::vector<std::string>& unset) const {
    for (const auto& [name, folder] : kFolders) {
        // emplace keeps a value already there, even an empty one.
        if (std::find(unset.begin(), unset.end(), name) == unset.end())
            vars.emplace(name, root_ + "/" + folder);
    }
}

// Call this before c_strings: an append can move the strings and leave its pointers dangling.
void EmptyConfigFolders::fill_in(std::vector<std::string>& env) const {
    for (const auto& [name, folder] : kFolders) {
        // The '=' keeps a longer name, such as XDG_CONFIG_HOME_OLD, from counting as
        // XDG_CONFIG_HOME.
        const std::string prefix = std::string(name) + "=";
        if (std::none_of(env.begin(), env.end(),
                         [&](const std::string& var) { return var.starts_with(prefix); }))
            env.push_back(prefix + root_ + "/" + folder);
    }
}

}  // namespace e2e
