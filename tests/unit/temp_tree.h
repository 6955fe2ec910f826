// A temporary directory tree for tests that use the real file system,
// removed with everything in it when the test ends.
#pragma once

#include <sys/types.h>

#include <string>

class TempTree {
  public:
    // Creates a fresh directory under $TMPDIR (or /tmp), symbolic links resolved.
    TempTree();
    ~TempTree();
    TempTree(const TempTree&) = delete;
    TempTree& operator=(const TempTree&) = delete;

    // The tree's root, an absolute path.
    const std::string& root() const { return root_; }
    // The host path of a path relative to the root.
    std::string at(const std::string& relative) const { return root_ + "/" + relative; }
    // Creates the directory and its parents; gives its host path.
    std::string make_dir(const std::string& relative) const;
    // Writes the file (parents created) with the mode; gives its host path.
    std::string write_file(const std::string& relative, const std::string& content,
                           mode_t mode = 0644) const;

    // The whole contents of a host file; empty when it cannot be read.
    static std::string read(const std::string& path);
    // True when the host path exists (symbolic links not followed).
    static bool exists(const std::string& path);

  private:
    std::string root_;
};
