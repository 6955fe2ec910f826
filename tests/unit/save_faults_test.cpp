// Saving the menu list through the real file store when the file system
// fails at each step: the new file cannot be created, a write stops short or
// fails, the rename fails. Each failure must leave the old file byte for
// byte, leave no temporary file and no open descriptor behind, and show the
// message of its kind until a key is pressed. Every case runs both ways the
// store makes a new file: unnamed until complete, and under a temporary name.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <map>
#include <string>
#include <vector>

#include "common/menu_list.h"
#include "common/menu_list_load.h"
#include "platform/files/host_file_store.h"
#include "tests/unit/fake_machine.h"
#include "tests/unit/temp_tree.h"

namespace {

namespace fs = std::filesystem;

// The host file store with its writes steered by the test.
class FaultyStore : public HostFileStore {
  public:
    size_t limit = SIZE_MAX;  // bytes written before the fault
    int fault_errno = 0;      // the fault: 0 stops short (write gives 0), else fails with it
    size_t chunk = SIZE_MAX;  // at most this many bytes a call
    int interruptions = 0;    // calls that fail with EINTR before any byte is written

    // False: as on a file system without unnamed files.
    void use_unnamed_files(bool on) { unnamed_files_ = on; }

  protected:
    ssize_t write_bytes(int fd, const uint8_t* data, size_t size) override {
        if (interruptions > 0) {
            --interruptions;
            errno = EINTR;
            return -1;
        }
        if (written_ >= limit) {
            if (fault_errno == 0)
                return 0;
            errno = fault_errno;
            return -1;
        }
        const size_t n = std::min({size, chunk, limit - written_});
        const ssize_t done = HostFileStore::write_bytes(fd, data, n);
        if (done > 0)
            written_ += static_cast<size_t>(done);
        return done;
    }

  private:
    size_t written_ = 0;
};

// Lowers the limit on open descriptors to the lowest free one, so no file
// can be opened until the limit is restored.
class NoFreeDescriptors {
  public:
    NoFreeDescriptors() {
        getrlimit(RLIMIT_NOFILE, &saved_);
        const int lowest_free = open("/dev/null", O_RDONLY | O_CLOEXEC);
        close(lowest_free);
        rlimit low = saved_;
        low.rlim_cur = static_cast<rlim_t>(lowest_free);
        setrlimit(RLIMIT_NOFILE, &low);
    }
    ~NoFreeDescriptors() { setrlimit(RLIMIT_NOFILE, &saved_); }

  private:
    rlimit saved_{};
};

// Every file under the directory with its contents and permission bits, so
// a test sees any byte changed and any file left over.
std::map<std::string, std::string> snapshot(const std::string& dir) {
    std::map<std::string, std::string> files;
    for (const auto& e : fs::recursive_directory_iterator(dir)) {
        struct stat st;
        lstat(e.path().c_str(), &st);
        std::string what = std::to_string(st.st_mode & 07777) + ":";
        if (e.is_regular_file())
            what += TempTree::read(e.path().string());
        files[e.path().string()] = what;
    }
    return files;
}

// The number of descriptors the process has open.
size_t open_descriptors() {
    return static_cast<size_t>(std::distance(fs::directory_iterator("/proc/self/fd"), {}));
}

MenuEntry entry(const char* name) {
    MenuEntry e = blank_entry;
    std::memcpy(e.name, name, std::strlen(name));
    std::memcpy(e.program_path, "C:\\APPS\\TOOL.EXE", 16);
    return e;
}

// A list of the given number of pages, each of `per_page` entries.
MenuList list_of(int pages, int per_page) {
    MenuList list{};
    list.colours = ColourWords{1, 14, 15, 4, 11, 10, 12};
    list.page_count = static_cast<int16_t>(pages);
    for (int p = 0; p < pages; ++p) {
        list.entry_count[p] = static_cast<int16_t>(per_page);
        for (int i = 0; i < per_page; ++i)
            list.entries[p][i] = entry(("Program " + std::to_string(p * 5 + i)).c_str());
    }
    return list;
}

// Row 12 and 13 as a failed save leaves them: the message from its column.
std::string message_rows(int column, const std::string& message) {
    std::string row12 = std::string(static_cast<size_t>(column), ' ') + message;
    std::string row13 = std::string(32, ' ') + "Press any key to continue.";
    row12.resize(80, ' ');
    row13.resize(80, ' ');
    return row12 + "|" + row13;
}

// The parameter: true for unnamed new files, false for named ones.
class SaveFaults : public ::testing::TestWithParam<bool> {
  protected:
    TempTree tree;
    FakeMachine fm;
    VideoState video;
    FaultyStore store;
    const MenuList old_list = list_of(1, 2);
    const MenuList new_list = list_of(3, 5);

    void SetUp() override {
        init_video(video, fm.machine.display);
        store.use_unnamed_files(GetParam());
        fm.machine.files = &store;
        use_path(tree.at("config/MENULIST.DAT"));
    }
    void use_path(const std::string& path) {
        fm.machine.menu_list_path = path;
        fm.machine.menu_list_save_path = path;
    }
    const std::string& path() const { return fm.machine.menu_list_path; }

    // Writes the old file, as an earlier save left it.
    void write_old_file(mode_t mode = 0640) {
        fs::create_directories(fs::path(path()).parent_path());
        const std::vector<uint8_t> bytes = encode_menu_list(old_list);
        std::ofstream(path(), std::ios::binary)
            .write(reinterpret_cast<const char*>(bytes.data()),
                   static_cast<std::streamsize>(bytes.size()));
        ASSERT_EQ(TempTree::read(path()).size(), bytes.size());
        ASSERT_EQ(chmod(path().c_str(), mode), 0);
    }

    // Saves the new list with a key typed ahead and one typed later; gives
    // rows 12 and 13 as they were when a key was taken, or "" when none was.
    std::string save() {
        fm.console.script.clear();
        fm.console.type({'k'});                         // typed ahead: not the answer
        fm.console.type_at(fm.clock.seconds + 1, 'x');  // the key that ends the message
        std::string shown;
        fm.console.on_take = [&](KeyCode) {
            shown = screen_text(fm.machine.display, 12, 0, 80) + "|" +
                    screen_text(fm.machine.display, 13, 0, 80);
        };
        clear_screen(video, 0x1E);
        save_menu_list(fm.machine, video, new_list);
        return shown;
    }
};

TEST_P(SaveFaults, ASaveThatCannotCreateItsFileKeepsEverythingAndSaysSo) {
    struct Case {
        const char* what;
        std::string path;
        bool old_file;
        bool no_descriptors;
    } cases[] = {
        // The directory named for the file is a regular file.
        {"directory is a file", tree.at("blocker/MENULIST.DAT"), false, false},
        {"no descriptor left", tree.at("config/MENULIST.DAT"), true, true},
    };
    tree.write_file("blocker", "a regular file", 0600);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        use_path(c.path);
        if (c.old_file)
            write_old_file();
        const auto before = snapshot(tree.root());
        const size_t descriptors = open_descriptors();
        std::string shown;
        if (c.no_descriptors) {
            NoFreeDescriptors limit;
            shown = save();
        } else {
            shown = save();
        }
        EXPECT_EQ(shown, message_rows(32, "Cannot open file."));
        EXPECT_TRUE(fm.console.script.empty()) << "the message waits for its key";
        EXPECT_EQ(snapshot(tree.root()), before);
        EXPECT_EQ(open_descriptors(), descriptors);
    }
}

TEST_P(SaveFaults, ASaveWhoseWritesFailKeepsTheOldFileAndSaysSo) {
    write_old_file();
    const size_t size = encode_menu_list(new_list).size();
    // Cut at the first byte, inside the colours, after the page count, inside
    // and at the end of a record, at a page's count, and one byte short.
    const size_t cuts[] = {0, 1, 15, 16, 17, 18, 100, 283, 1343, 1345, size - 1};
    const int faults[] = {0, ENOSPC, EIO};
    for (int fault : faults) {
        for (size_t cut : cuts) {
            SCOPED_TRACE("errno " + std::to_string(fault) + " after byte " + std::to_string(cut));
            FaultyStore failing;
            failing.use_unnamed_files(GetParam());
            failing.limit = cut;
            failing.fault_errno = fault;
            failing.chunk =
                97;  // the bytes go in several writes, as a pipe or full disk takes them
            fm.machine.files = &failing;
            const auto before = snapshot(tree.root());
            const size_t descriptors = open_descriptors();
            EXPECT_EQ(save(), message_rows(33, "File read error."));
            EXPECT_TRUE(fm.console.script.empty());
            EXPECT_EQ(snapshot(tree.root()), before);
            EXPECT_EQ(open_descriptors(), descriptors);
        }
    }
}

TEST_P(SaveFaults, ASaveWhoseRenameFailsKeepsWhatWasThereAndSaysSo) {
    // A directory holds the file's name, so the new file cannot be renamed over it.
    tree.write_file("config/MENULIST.DAT/inside", "kept", 0600);
    const auto before = snapshot(tree.root());
    const size_t descriptors = open_descriptors();
    EXPECT_EQ(save(), message_rows(33, "File read error."));
    EXPECT_TRUE(fm.console.script.empty());
    EXPECT_EQ(snapshot(tree.root()), before);
    EXPECT_EQ(open_descriptors(), descriptors);
}

TEST_P(SaveFaults, InterruptedAndPartialWritesStillSaveTheWholeFile) {
    write_old_file();
    struct Case {
        const char* what;
        size_t chunk;
        int interruptions;
    } cases[] = {{"one byte a write", 1, 0}, {"interrupted before writing", SIZE_MAX, 3}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        FaultyStore slow;
        slow.use_unnamed_files(GetParam());
        slow.chunk = c.chunk;
        slow.interruptions = c.interruptions;
        fm.machine.files = &slow;
        EXPECT_EQ(save(), "") << "no message, no key taken";
        EXPECT_EQ(fm.console.script.size(), 2u);
        const std::string expected(reinterpret_cast<const char*>(encode_menu_list(new_list).data()),
                                   encode_menu_list(new_list).size());
        EXPECT_EQ(TempTree::read(path()), expected);
        struct stat st;
        ASSERT_EQ(stat(path().c_str(), &st), 0);
        EXPECT_EQ(st.st_mode & 07777, 0640u) << "the old file's permission bits are kept";
        EXPECT_EQ(snapshot(tree.root()).size(), 2u) << "the directory and the file, nothing else";
    }
}

INSTANTIATE_TEST_SUITE_P(BothWays, SaveFaults, ::testing::Values(true, false),
                         [](const ::testing::TestParamInfo<bool>& info) {
                             return info.param ? "Unnamed" : "Named";
                         });

}  // namespace
