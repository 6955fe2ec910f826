// Building menu list files and temporary homes for the end-to-end tests, and
// the picture of Parvelin's menu screen.
#include "tests/e2e/menu_fixture.h"

#include <fcntl.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>
#include <stdexcept>

namespace e2e {

namespace {

// Stores the low 16 bits of w, low byte first, whatever the host's byte order: 265 (0x0109)
// becomes 09 01. Higher bits are dropped.
void word(std::vector<uint8_t>& b, int w) {
    b.push_back(static_cast<uint8_t>(w & 0xFF));
    b.push_back(static_cast<uint8_t>((w >> 8) & 0xFF));
}

// A text field: blank-padded to its width, then a NUL.
void field(std::vector<uint8_t>& b, const std::string& text, size_t width) {
    // Longer text is cut and shorter text filled, so a field is width + 1 bytes whatever it holds:
    // "Mail" with width 20 gives 4 letters, 16 blanks and the NUL. The fixed record size that
    // record_at counts on rests on this.
    std::string t = text.substr(0, width);
    t.resize(width, ' ');
    b.insert(b.end(), t.begin(), t.end());
    b.push_back(0);
}

}  // namespace

std::vector<uint8_t> menu_file_bytes(const std::array<int, 7>& colours,
                                     const std::vector<FixturePage>& pages) {
    std::vector<uint8_t> b;
    for (int c : colours)
        word(b, c);
    // Seven colours and this page count are eight words, the 16 bytes at which record_at starts.
    word(b, static_cast<int>(pages.size()));
    for (const FixturePage& page : pages) {
        word(b, static_cast<int>(page.size()));
        for (const FixtureEntry& e : page) {
            // A record is this byte, then fields of 21, 81, 81 and 81 bytes, 265 in sum. A change
            // to the order or the widths must be made in record_at and name_at too.
            b.push_back(static_cast<uint8_t>(e.start_from));
            field(b, e.name, 20);
            field(b, e.program_path, 80);
            field(b, e.data_directory, 80);
            field(b, e.command_tail, 80);
        }
    }
    return b;
}

std::vector<std::string> lines_of(const std::string& path) {
    std::ifstream in(path);
    std::vector<std::string> lines;
    for (std::string line; std::getline(in, line);)
        lines.push_back(line);
    return lines;
}

// The colour words, then a page's count before its records of 265 bytes.
size_t record_at(const std::vector<int>& earlier_counts, int e) {
    // Each earlier page adds its 2-byte count and its records, and the last 2 skip the count of
    // the page itself. With one earlier page of 2 entries, record 0 lies at 16 + 2 + 530 + 2 =
    // 550.
    size_t at = 16;
    for (int count : earlier_counts)
        at += 2 + 265 * static_cast<size_t>(count);
    return at + 2 + 265 * static_cast<size_t>(e);
}

// The name follows the record's start_from byte.
std::string name_at(const std::vector<uint8_t>& file, size_t at) {
    // The start_from byte and 20 characters of name must be there; otherwise the iterators below
    // would run past the end.
    if (file.size() < at + 21)
        return "<file too short>";
    return std::string(file.begin() + static_cast<long>(at) + 1,
                       file.begin() + static_cast<long>(at) + 21);
}

// Blanks after the name up to the field's width.
std::string padded(const std::string& name) {
    // The name must have at most 20 characters, since the subtraction is unsigned.
    return name + std::string(20 - name.size(), ' ');
}

TempHome::TempHome() {
    std::string tmpl = (std::filesystem::temp_directory_path() / "vantrelo-e2e-XXXXXX").string();
    // mkdtemp writes the unique name over the X's in place, so path_ is taken from tmpl only
    // afterwards. The directory starts with mode 0700, which tests that run as a second user must
    // widen.
    if (mkdtemp(tmpl.data()) == nullptr)
        throw std::runtime_error("mkdtemp failed");
    path_ = tmpl;
}

TempHome::~TempHome() {
    // With an error_code, remove_all reports a failure there and not by an exception, which must
    // not leave a destructor.
    std::error_code ec;
    std::filesystem::remove_all(path_, ec);
}

void TempHome::write_menu(const std::vector<uint8_t>& bytes) const {
    std::ofstream out(menu_list(), std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()),
              static_cast<std::streamsize>(bytes.size()));
}

PtyOptions TempHome::options_for(const std::string& program) const {
    PtyOptions o;
    o.argv = {program};
    o.env = {{"HOME", path_},
             {"VANTRELO_MENULIST", menu_list()},
             {"LANG", "C.UTF-8"},
             {"LC_ALL", "C.UTF-8"}};
    // An inherited NO_COLOR could turn off the colours that the screen pictures compare.
    o.unset = {"NO_COLOR"};
    o.cwd = path_;
    return o;
}

std::vector<uint8_t> TempHome::read_menu() const {
    std::ifstream in(menu_list(), std::ios::binary);
    return std::vector<uint8_t>(std::istreambuf_iterator<char>(in), {});
}

void write_text(const std::string& path, const std::string& text) {
    std::filesystem::create_directories(std::filesystem::path(path).parent_path());
    // The unnamed stream is closed at the end of this statement, so the text is in the file before
    // a program is started on it.
    std::ofstream(path, std::ios::binary) << text;
}

std::vector<uint8_t> bytes_of_file(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::vector<uint8_t>(std::istreambuf_iterator<char>(in), {});
}

std::string replaced(std::string text, const std::string& from, const std::string& to) {
    const size_t at = text.find(from);
    if (at != std::string::npos)
        text.replace(at, from.size(), to);
    return text;
}

Untouched Untouched::of(const std::string& path) {
    // The first element is the access time and the second the modification time. Call this after
    // the file has its final contents and before the action under test, then compare the result
    // with now().
    const timespec a_day_ago[2] = {{time(nullptr) - 86400, 0}, {time(nullptr) - 86400, 0}};
    utimensat(AT_FDCWD, path.c_str(), a_day_ago, 0);
    return now(path);
}

Untouched Untouched::now(const std::string& path) {
    Untouched u;
    u.bytes = bytes_of_file(path);
    struct stat st {};
    stat(path.c_str(), &st);
    u.inode = st.st_ino;
    u.modified = st.st_mtim;
    return u;
}

void PrintTo(const Untouched& u, std::ostream* os) {
    *os << u.bytes.size() << " bytes, inode " << u.inode << ", modified " << u.modified.tv_sec
        << "." << u.modified.tv_nsec;
}

std::vector<std::string> screen_picture(PtyScreen& s, int rows, int clock_col, Position at) {
    std::vector<std::string> picture;
    for (int row = 0; row < rows; ++row) {
        std::ostringstream line;
        for (int col = 0; col < 80; ++col) {
            // The clock's columns are counted from the picture's left edge, not the terminal's, so
            // the test uses col before at.col is added.
            if (row == 0 && col >= clock_col && col < clock_col + 8)
                continue;
            const ScreenCell c = s.cell(at.row + row, at.col + col);
            // A reversed or underlined blank does show its foreground, so it gets the full
            // description like a character.
            if (c.ch == " " && !c.reverse && !c.underline)
                line << " /bg" << c.bg << ' ';
            else
                line << c.describe() << ' ';
        }
        picture.push_back(line.str());
    }
    return picture;
}

std::vector<std::string> menu_picture(PtyScreen& s) {
    return screen_picture(s, 25, 69);
}

std::string differences(const std::vector<std::string>& want, const std::vector<std::string>& got) {
    std::ostringstream out;
    for (size_t row = 0; row < want.size() && row < got.size(); ++row)
        if (want[row] != got[row])
            out << "\nrow " << row << "\n  want " << want[row] << "\n  got  " << got[row];
    return out.str();
}

namespace {

// True when users other than the owner may run the program: it and every
// directory on its way carry the others' execute bit.
bool others_may_run(const std::string& program) {
    // Climbs from the program through its parents and stops before the root directory, which is
    // not checked. One directory of mode 0700 on the way is enough for false.
    for (std::filesystem::path p = program; !p.empty() && p != p.root_path(); p = p.parent_path()) {
        struct stat st;
        if (stat(p.c_str(), &st) != 0 || (st.st_mode & S_IXOTH) == 0)
            return false;
    }
    return true;
}

}  // namespace

std::optional<PtyOptions> unprivileged_options(const TempHome& home, const std::string& program,
                                               std::string& why_not) {
    PtyOptions o = home.options_for(program);
    // Without root the kernel's permission checks already apply to the tests' own user, so the
    // plain options do.
    if (geteuid() != 0)
        return o;
    if (access("/usr/bin/setpriv", X_OK) != 0) {
        why_not = "setpriv (util-linux) is missing: cannot run as an unprivileged user";
        return std::nullopt;
    }
    std::error_code ec;
    bool given = true;
    // lchown stands before "&& given" so that the remaining entries are still handed over after
    // one failure, and it changes a link itself, not its target. Files the test writes later are
    // not covered, so the home must be filled before this call.
    for (const auto& entry : std::filesystem::recursive_directory_iterator(home.path(), ec))
        given = lchown(entry.path().c_str(), kUnprivilegedId, kUnprivilegedId) == 0 && given;
    // The iterator gives only what is inside the home, so the directory itself is handed over
    // here.
    if (!given || chown(home.path().c_str(), kUnprivilegedId, kUnprivilegedId) != 0 ||
        !others_may_run(program)) {
        why_not = "the home or the program cannot be given to the unprivileged user";
        return std::nullopt;
    }
    o.argv = as_user({program});
    return o;
}

std::vector<std::string> as_user(std::vector<std::string> argv, int id) {
    const std::string ids = std::to_string(id);
    // setpriv takes the ids and then executes the rest of the line, so the program and its
    // arguments must follow these four words in their old order.
    argv.insert(argv.begin(),
                {"/usr/bin/setpriv", "--reuid=" + ids, "--regid=" + ids, "--clear-groups"});
    return argv;
}

}  // namespace e2e
