// Walking a path to be written, component by component, on open folder
// descriptors.
#include "platform/files/path_walk.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <deque>

namespace {

// Links followed before a path is taken as a loop, as the kernel's limit.
constexpr int kMaxLinks = 40;

// The components of the path in order, without the empty ones and '.'.
std::deque<std::string> components_of(const std::string& path) {
    std::deque<std::string> parts;
    size_t start = 0;
    while (start <= path.size()) {
        size_t end = path.find('/', start);
        if (end == std::string::npos)
            end = path.size();
        std::string part = path.substr(start, end - start);
        if (!part.empty() && part != ".")
            parts.push_back(std::move(part));
        start = end + 1;
    }
    return parts;
}

// The folder's spelling with the name after it.
std::string joined(const std::string& folder, const std::string& name) {
    return folder.ends_with('/') ? folder + name : folder + "/" + name;
}

// The spelling of the folder above (".." after a relative start that has
// nothing left to take away).
std::string parent_spelling(const std::string& folder) {
    const size_t slash = folder.rfind('/');
    if (folder == "/" || slash == 0)
        return "/";
    if (slash == std::string::npos || folder.substr(slash + 1) == "..")
        return joined(folder, "..");
    return folder.substr(0, slash);
}

// The mode of a folder made for a file: 0700 in the private root or on the
// way to it, else 0777 (less the umask).
mode_t folder_mode(const std::string& dir, const std::string& private_root) {
    if (private_root.empty())
        return 0777;
    const auto within = [](const std::string& inner, const std::string& outer) {
        return inner == outer || inner.starts_with(outer.ends_with('/') ? outer : outer + "/");
    };
    return within(dir, private_root) || within(private_root, dir) ? 0700 : 0777;
}

// True when the link, which sits in the folder, may be followed: anywhere
// but in a sticky folder that everyone may write in, only the user's own
// and the folder owner's.
bool may_follow(const struct stat& link, int folder) {
    struct stat st;
    if (fstat(folder, &st) != 0)
        return false;
    const bool shared = (st.st_mode & (S_ISVTX | S_IWOTH)) == (S_ISVTX | S_IWOTH);
    return !shared || link.st_uid == geteuid() || link.st_uid == st.st_uid;
}

// The text of the link the descriptor (O_PATH, not followed) stands for;
// false with errno when it cannot be read.
bool link_text(int link, std::string& text) {
    char target[PATH_MAX];
    const ssize_t length = readlinkat(link, "", target, sizeof target);
    if (length <= 0 || static_cast<size_t>(length) >= sizeof target) {
        if (length >= 0)
            errno = ENAMETOOLONG;
        return false;
    }
    text.assign(target, static_cast<size_t>(length));
    return true;
}

// A walk that failed for the reason errno names.
WalkedPath failed(int error) {
    WalkedPath walk;
    walk.error = error;
    return walk;
}

}  // namespace

WalkedPath path_walk(const std::string& path, const PathWalkOptions& options) {
    std::deque<std::string> rest = components_of(path);
    const bool absolute = path.starts_with('/');
    WalkedPath walk;
    walk.folder.reset(open(absolute ? "/" : ".", O_PATH | O_DIRECTORY | O_CLOEXEC));
    walk.folder_path = absolute ? "/" : ".";
    if (!walk.folder.valid())
        return failed(errno);
    int links = 0;
    while (!rest.empty()) {
        const std::string name = std::move(rest.front());
        rest.pop_front();
        const bool last = rest.empty();
        if (name == "..") {
            if (last)
                return failed(EISDIR);
            walk.folder.reset(openat(walk.folder.get(), "..", O_PATH | O_DIRECTORY | O_CLOEXEC));
            if (!walk.folder.valid())
                return failed(errno);
            walk.folder_path = parent_spelling(walk.folder_path);
            continue;
        }
        FileDescriptor entry(
            openat(walk.folder.get(), name.c_str(), O_PATH | O_NOFOLLOW | O_CLOEXEC));
        if (!entry.valid() && errno == ENOENT && last) {
            walk.name = name;
            return walk;
        }
        if (!entry.valid() && errno == ENOENT && options.make_folders) {
            const std::string spelled = joined(walk.folder_path, name);
            if (mkdirat(walk.folder.get(), name.c_str(),
                        folder_mode(spelled, options.private_root)) == 0)
                walk.made.push_back(spelled);
            else if (errno != EEXIST)
                return failed(errno);
            entry.reset(openat(walk.folder.get(), name.c_str(), O_PATH | O_NOFOLLOW | O_CLOEXEC));
        }
        struct stat st;
        if (!entry.valid() || fstat(entry.get(), &st) != 0)
            return failed(errno);
        if (S_ISLNK(st.st_mode)) {
            if (!may_follow(st, walk.folder.get())) {
                WalkedPath refused;
                refused.refused = true;
                return refused;
            }
            std::string target;
            if (++links > kMaxLinks)
                return failed(ELOOP);
            if (!link_text(entry.get(), target))
                return failed(errno);
            const std::deque<std::string> hops = components_of(target);
            rest.insert(rest.begin(), hops.begin(), hops.end());
            if (target.starts_with('/')) {
                walk.folder.reset(open("/", O_PATH | O_DIRECTORY | O_CLOEXEC));
                walk.folder_path = "/";
                if (!walk.folder.valid())
                    return failed(errno);
            }
            if (rest.empty())
                return failed(EISDIR);
            continue;
        }
        if (last) {
            walk.name = name;
            return walk;
        }
        if (!S_ISDIR(st.st_mode))
            return failed(ENOTDIR);
        walk.folder = std::move(entry);
        walk.folder_path = joined(walk.folder_path, name);
    }
    return failed(path.empty() ? ENOENT : EISDIR);
}
