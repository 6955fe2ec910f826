// Whole-file reads and atomic replacement on the real file system, with
// writes made to fail through the store's write seam.
#include "platform/host_file_store.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cerrno>
#include <filesystem>

#include "tests/unit/temp_tree.h"

namespace {

// The permission bits of the host file.
mode_t mode_of(const std::string& path) {
    struct stat st;
    return stat(path.c_str(), &st) == 0 ? (st.st_mode & 07777) : 0;
}

// The names in the directory, so a test sees a temporary file left behind.
std::vector<std::string> names_in(const std::string& dir) {
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(dir)) {
        names.push_back(entry.path().filename().string());
    }
    std::sort(names.begin(), names.end());
    return names;
}

std::vector<uint8_t> bytes_of(const std::string& text) {
    return {text.begin(), text.end()};
}

// Writes at most `limit` bytes in all, then fails as a full disk does; a
// limit of -1 gives short writes of zero bytes from the start.
class FailingStore : public HostFileStore {
  public:
    explicit FailingStore(long limit) : limit_(limit) {}

  protected:
    ssize_t write_bytes(int fd, const uint8_t* data, size_t size) override {
        if (limit_ < 0)
            return 0;
        if (written_ >= limit_) {
            errno = ENOSPC;
            return -1;
        }
        size_t n = std::min(size, static_cast<size_t>(limit_ - written_));
        written_ += static_cast<long>(n);
        return HostFileStore::write_bytes(fd, data, n);
    }

  private:
    long limit_;
    long written_ = 0;
};

TEST(HostFileStore, RoundTripCreatesTheDirectoryAndANewFileMode) {
    TempTree tree;
    HostFileStore store;
    std::string path = tree.at("config/vantrelo/MENULIST.DAT");
    std::vector<uint8_t> bytes(70000);
    for (size_t i = 0; i < bytes.size(); ++i)
        bytes[i] = static_cast<uint8_t>(i * 7);
    ASSERT_EQ(store.replace_file(path, bytes), WriteStatus::Ok);
    std::vector<uint8_t> back;
    ASSERT_EQ(store.read_file(path, back), ReadStatus::Ok);
    EXPECT_EQ(back, bytes);
    mode_t mask = umask(0);
    umask(mask);
    EXPECT_EQ(mode_of(path), 0644 & ~mask);
    EXPECT_EQ(names_in(tree.at("config/vantrelo")), std::vector<std::string>{"MENULIST.DAT"});
}

TEST(HostFileStore, ReplaceKeepsPermissionBitsAndSymbolicLinks) {
    TempTree tree;
    HostFileStore store;
    std::string real = tree.write_file("real/MENULIST.DAT", "old contents", 0640);
    std::string link = tree.at("MENULIST.DAT");
    ASSERT_EQ(symlink(real.c_str(), link.c_str()), 0);
    ASSERT_EQ(store.replace_file(link, bytes_of("new")), WriteStatus::Ok);
    EXPECT_EQ(TempTree::read(real), "new");
    EXPECT_EQ(mode_of(real), 0640u);
    EXPECT_TRUE(std::filesystem::is_symlink(link));
}

TEST(HostFileStore, ReadFailuresAreToldApart) {
    TempTree tree;
    HostFileStore store;
    std::vector<uint8_t> out{1, 2, 3};
    EXPECT_EQ(store.read_file(tree.at("missing"), out), ReadStatus::CannotOpen);
    EXPECT_TRUE(out.empty());
    EXPECT_EQ(store.read_file(tree.make_dir("dir"), out), ReadStatus::ReadError);
    EXPECT_EQ(store.read_file(tree.write_file("empty", ""), out), ReadStatus::Ok);
    EXPECT_TRUE(out.empty());
}

TEST(HostFileStore, FailedReplaceLeavesTheOldFileWhole) {
    struct Case {
        const char* what;
        long limit;
    } cases[] = {
        {"write fails at once", 0}, {"write fails part way", 5}, {"write stops short", -1}};
    for (const Case& c : cases) {
        TempTree tree;
        std::string old_contents(10000, 'o');
        std::string path = tree.write_file("MENULIST.DAT", old_contents, 0600);
        FailingStore store(c.limit);
        EXPECT_EQ(store.replace_file(path, std::vector<uint8_t>(20000, 'n')),
                  WriteStatus::WriteFailed)
            << c.what;
        EXPECT_EQ(TempTree::read(path), old_contents) << c.what;
        EXPECT_EQ(mode_of(path), 0600u) << c.what;
        EXPECT_EQ(names_in(tree.root()), std::vector<std::string>{"MENULIST.DAT"}) << c.what;
    }
}

TEST(HostFileStore, FailuresToCreateAndToRenameAreReported) {
    TempTree tree;
    HostFileStore store;
    // A file where the directory should be: nothing can be created there.
    tree.write_file("file", "x");
    EXPECT_EQ(store.replace_file(tree.at("file/MENULIST.DAT"), bytes_of("new")),
              WriteStatus::CannotCreate);
    EXPECT_EQ(TempTree::read(tree.at("file")), "x");
    // A directory in the file's place: the rename over it fails.
    tree.write_file("busy/MENULIST.DAT/inside", "kept");
    EXPECT_EQ(store.replace_file(tree.at("busy/MENULIST.DAT"), bytes_of("new")),
              WriteStatus::WriteFailed);
    EXPECT_EQ(TempTree::read(tree.at("busy/MENULIST.DAT/inside")), "kept");
    EXPECT_EQ(names_in(tree.at("busy")), std::vector<std::string>{"MENULIST.DAT"});
}

}  // namespace
