// A temporary directory tree for tests that use the real file system.
#include "tests/unit/temp_tree.h"

#include <sys/stat.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <stdexcept>

namespace fs = std::filesystem;

// Creates a uniquely named directory, fills it through paths relative to its root, and deletes the
// tree on destruction. The writers return host paths, which the static readers take as they are.
// An empty TMPDIR counts as unset.
TempTree::TempTree() {
    const char* tmp = std::getenv("TMPDIR");
    std::string pattern =
        std::string(tmp != nullptr && *tmp != '\0' ? tmp : "/tmp") + "/vantrelo-XXXXXX";
    if (mkdtemp(pattern.data()) == nullptr)
        throw std::runtime_error("mkdtemp failed");
    root_ = fs::canonical(pattern).string();
}

TempTree::~TempTree() {
    std::error_code ignored;
    // Directories a test made read-only must be writable again to be removed.
    for (auto it = fs::recursive_directory_iterator(root_, ignored); it != fs::end(it);
         it.increment(ignored)) {
        // is_directory follows links, so the symlink test keeps permissions outside the tree
        // unchanged. Access is added before increment descends into the directory.
        if (it->is_directory(ignored) && !it->is_symlink(ignored)) {
            fs::permissions(it->path(), fs::perms::owner_all, fs::perm_options::add, ignored);
        }
    }
    fs::remove_all(root_, ignored);
}

std::string TempTree::make_dir(const std::string& relative) const {
    fs::create_directories(at(relative));
    return at(relative);
}

std::string TempTree::write_file(const std::string& relative, const std::string& content,
                                 mode_t mode) const {
    std::string path = at(relative);
    fs::create_directories(fs::path(path).parent_path());
    std::ofstream(path, std::ios::binary) << content;
    // The temporary stream has closed by now, so even a read-only mode comes after the content;
    // chmod also ignores the umask.
    chmod(path.c_str(), mode);
    return path;
}

std::string TempTree::read(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

bool TempTree::exists(const std::string& path) {
    struct stat st;
    // lstat makes a dangling link count as existing.
    return lstat(path.c_str(), &st) == 0;
}
