// Menu list files for the end-to-end tests, written byte by byte from the
// file layout (so a fault in the programs' own codec cannot hide itself),
// and a record's name read back by its offset in the same layout; a
// temporary home for each test, and Parvelin's menu screen as a picture
// that two moments can be compared by.
#pragma once

#include <sys/types.h>

#include <array>
#include <cstddef>
#include <cstdint>
#include <ctime>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include "tests/e2e/pty_screen.h"

namespace e2e {

// The programs under test.
inline const std::string kParvelinPath = std::string(BIN_DIR) + "/parvelin";
inline const std::string kKestravoPath = std::string(BIN_DIR) + "/kestravo";

struct FixtureEntry {
    std::string name{};
    std::string program_path{};
    std::string data_directory = "C:\\";
    std::string command_tail{};
    char start_from = 'D';
};

using FixturePage = std::vector<FixtureEntry>;

// The bytes of a menu list file with these colours and pages.
std::vector<uint8_t> menu_file_bytes(const std::array<int, 7>& colours,
                                     const std::vector<FixturePage>& pages);

// Offset of record e of a page in a menu list file whose earlier pages hold
// the given counts of entries.
size_t record_at(const std::vector<int>& earlier_counts, int e);

// The name of the record at the offset, 20 characters; "<file too short>"
// when the file ends before it.
std::string name_at(const std::vector<uint8_t>& file, size_t at);

// The name as its field holds it: blank-padded to 20 characters.
std::string padded(const std::string& name);

// Writes the text to the file, its folders made first.
void write_text(const std::string& path, const std::string& text);

// The lines of a text file, such as a helper's record.
std::vector<std::string> lines_of(const std::string& path);

// A file's contents as bytes.
std::vector<uint8_t> bytes_of_file(const std::string& path);

// The text with the first `from` in it replaced by `to`.
std::string replaced(std::string text, const std::string& from, const std::string& to);

// What shows that a file was left alone: its bytes, inode and modification
// time (set back a day by of(), so that a rewrite within the same clock tick
// still shows).
struct Untouched {
    std::vector<uint8_t> bytes;
    ino_t inode = 0;
    timespec modified{};

    static Untouched of(const std::string& path);
    static Untouched now(const std::string& path);
    bool operator==(const Untouched& o) const {
        return bytes == o.bytes && inode == o.inode && modified.tv_sec == o.modified.tv_sec &&
               modified.tv_nsec == o.modified.tv_nsec;
    }
};
void PrintTo(const Untouched& u, std::ostream* os);

// A fresh directory removed at the end of the test, holding the menu list
// file and serving as HOME (drive C:).
class TempHome {
  public:
    TempHome();
    ~TempHome();
    TempHome(const TempHome&) = delete;
    TempHome& operator=(const TempHome&) = delete;
    const std::string& path() const { return path_; }
    std::string menu_list() const { return path_ + "/MENULIST.DAT"; }
    void write_menu(const std::vector<uint8_t>& bytes) const;
    std::vector<uint8_t> read_menu() const;
    // Options that start the program in colour and UTF-8, with this
    // directory as HOME, working directory and home of the menu list file.
    PtyOptions options_for(const std::string& program) const;

  private:
    std::string path_;
};

// Every cell of `rows` rows of the terminal from the row and column `at`, 80
// cells each, as it looks, one string a row, the 8 cells of a clock on the
// first row from column clock_col (of the rows) left out since it ticks:
// its character and colours; of a blank, whose foreground cannot be seen,
// only the background.
std::vector<std::string> screen_picture(PtyScreen& s, int rows, int clock_col, Position at = {});

// Parvelin's screen at the top left, as screen_picture gives it.
std::vector<std::string> menu_picture(PtyScreen& s);

// The rows in which two pictures differ, for failure messages.
std::string differences(const std::vector<std::string>& want, const std::vector<std::string>& got);

// The user and group that permission cases run the programs as when the
// tests run as root.
inline constexpr int kUnprivilegedId = 65534;

// The options for the program that run it as a user without privileges, so
// that the kernel's permission checks apply: as kUnprivilegedId through
// setpriv (no supplementary groups), the home and everything in it given to
// that user, when the tests run as root; as they are otherwise. Empty, with
// the reason in why_not, when that cannot be done.
std::optional<PtyOptions> unprivileged_options(const TempHome& home, const std::string& program,
                                               std::string& why_not);

// The command line that runs the rest of it as the user and group id
// through setpriv, without supplementary groups.
std::vector<std::string> as_user(std::vector<std::string> argv, int id = kUnprivilegedId);

}  // namespace e2e
