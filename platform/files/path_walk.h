// Walking a path that a program writes or creates, one component at a time
// on open folder descriptors, so that no symbolic link another user planted
// in a shared folder is followed, wherever in the path it stands. Each
// component is opened without being followed (openat with O_PATH and
// O_NOFOLLOW) in the folder held open before it; a link is judged on that
// folder and read through its own descriptor, so the link judged is the
// link followed. A link that sits in a sticky folder that everyone may
// write in (/tmp) is followed only when it is the user's own or the folder
// owner's: the rule the kernel keeps with fs.protected_symlinks, kept here
// whether or not the machine turns it on. What the write then does happens
// relative to the folder found.
#pragma once

#include <string>
#include <vector>

#include "platform/files/file_descriptor.h"

// The reason given for a path that leads through a link that is not followed.
inline constexpr const char* kRefusedLinkReason =
    "refusing to follow a link that another user made in a shared folder";

struct PathWalkOptions {
    // Makes the missing folders of the path on the way (never its last
    // component): 0700 in private_root or on the way to it (the user's own
    // configuration folder, as the XDG rules ask), else 0777 less the umask.
    bool make_folders = false;
    std::string private_root{};
};

// Where a walk ended: the folder that holds the file the path names once
// its links are followed, open, and the file's name in it.
struct WalkedPath {
    FileDescriptor folder;    // O_PATH descriptor of the folder; none on a failure
    std::string folder_path;  // the folder as the walk spelled it, links replaced by their targets
    std::string name;         // the file's name in the folder: no link; it may not exist
    int error = 0;            // errno of a failure (ELOOP for links that go round)
    bool refused = false;     // a link another user made in a shared folder stood in the way
    std::vector<std::string> made{};  // the folders made, as spelled, outermost first

    bool ok() const { return folder.valid(); }
};

// Walks the path from the root, or from the working directory when it is
// relative. A link at any component, the last one included, is followed
// where the rule allows and refused otherwise; a dangling link leads to the
// file it names, which does not exist yet. A path whose last component is
// missing, or names a file or folder that is no link, ends there. A path
// with no last name (empty, or ending in '/', '.' or '..') fails with EISDIR
// or ENOENT.
WalkedPath path_walk(const std::string& path, const PathWalkOptions& options = {});
