// The build's fixed system folder, a test's own in a private mount namespace.
#include "tests/e2e/system_folder.h"

#include <sched.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>

namespace e2e {

OwnSystemFolder::OwnSystemFolder() {
    struct stat st;
    if (stat(kSystemFolder.c_str(), &st) != 0 || !S_ISDIR(st.st_mode)) {
        why_not_ = "the build's fixed folder " + kSystemFolder + " is no folder";
        return;
    }
    if (geteuid() != 0) {
        why_not_ = "needs root for a private mount namespace over the build's fixed folder";
        return;
    }
    // The namespace is the test process's own, and its mounts are not
    // passed back to the machine's.
    if (unshare(CLONE_NEWNS) != 0 || mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr)) {
        why_not_ = std::string("no private mount namespace: ") + std::strerror(errno);
        return;
    }
    std::string tmpl =
        (std::filesystem::temp_directory_path() / "vantrelo-e2e-system-XXXXXX").string();
    if (mkdtemp(tmpl.data()) == nullptr) {
        why_not_ = std::string("mkdtemp: ") + std::strerror(errno);
        return;
    }
    temporary_ = tmpl;
    // Others may read it, as they may the machine's /etc/xdg/vantrelo.
    chmod(temporary_.c_str(), 0755);
    if (mount(temporary_.c_str(), kSystemFolder.c_str(), nullptr, MS_BIND, nullptr) != 0)
        why_not_ = std::string("bind mount: ") + std::strerror(errno);
}

OwnSystemFolder::~OwnSystemFolder() {
    if (temporary_.empty())
        return;
    if (why_not_.empty())
        umount2(kSystemFolder.c_str(), MNT_DETACH);
    std::error_code ec;
    std::filesystem::remove_all(temporary_, ec);
}

}  // namespace e2e
