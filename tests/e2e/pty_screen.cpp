// The end-to-end test harness: starts a program on a fresh pseudo-terminal,
// feeds what it writes into a libvterm screen, and answers questions about
// cells, cursor, terminal modes, raw output and the program's end.
#include "tests/e2e/pty_screen.h"

#include <fcntl.h>
#include <poll.h>
#include <pty.h>
#include <signal.h>
#include <sys/ioctl.h>
#include <sys/wait.h>
#include <unistd.h>
#include <utmp.h>
#include <vterm.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <iomanip>
#include <limits>
#include <sstream>
#include <stdexcept>

#include "platform/base/utf8.h"
#include "tests/e2e/exec_strings.h"

namespace e2e {
namespace {

// The terminal's colour order (red before blue) to the PC's (blue before red).
constexpr int kAnsiToPc[8] = {0, 4, 2, 6, 1, 5, 3, 7};

// libvterm marks the right half of a double-width character with this value.
constexpr uint32_t kWideRightHalf = 0xFFFFFFFF;

// How long output may keep arriving after the program has ended.
constexpr Millis kDrainAfterExit{1000};

// Number of code points in UTF-8 text, which is the number of narrow cells it fills.
int count_code_points(std::string_view s) {
    return static_cast<int>(std::count_if(
        s.begin(), s.end(), [](char b) { return (static_cast<unsigned char>(b) & 0xC0) != 0x80; }));
}

// Milliseconds left until the deadline, at least zero and at most cap.
int ms_left(Clock::time_point deadline, int cap = std::numeric_limits<int>::max()) {
    auto left = std::chrono::duration_cast<Millis>(deadline - Clock::now()).count();
    return static_cast<int>(std::clamp<long long>(left, 0, cap));
}

// The characters of one cell as UTF-8: a blank when empty, nothing for a wide character's right
// half.
std::string glyphs_at(const VTermScreen* screen, int rows, int cols, int row, int col) {
    if (row < 0 || row >= rows || col < 0 || col >= cols) {
        return " ";
    }
    VTermScreenCell c;
    if (!vterm_screen_get_cell(screen, VTermPos{row, col}, &c)) {
        return " ";
    }
    if (c.chars[0] == kWideRightHalf) {
        return "";
    }
    if (c.chars[0] == 0) {
        return " ";
    }
    std::string out;
    for (int i = 0; i < VTERM_MAX_CHARS_PER_CELL && c.chars[i] != 0; ++i) {
        append_utf8(out, c.chars[i]);
    }
    return out;
}

// Squared distance between two RGB colours.
int colour_distance(const VTermColor& a, const VTermColor& b) {
    int dr = a.rgb.red - b.rgb.red;
    int dg = a.rgb.green - b.rgb.green;
    int db = a.rgb.blue - b.rgb.blue;
    return dr * dr + dg * dg + db * db;
}

// A terminal colour as a PC colour number: the 16 base colours map by index, others to
// the nearest of the 16 in the terminal's palette; defaults count as light grey on black.
int pc_colour(const VTermScreen* screen, const VTermState* state, VTermColor c, bool foreground) {
    if (foreground && VTERM_COLOR_IS_DEFAULT_FG(&c)) {
        return 7;
    }
    if (!foreground && VTERM_COLOR_IS_DEFAULT_BG(&c)) {
        return 0;
    }
    int index = -1;
    if (VTERM_COLOR_IS_INDEXED(&c) && c.indexed.idx < 16) {
        index = c.indexed.idx;
    } else {
        vterm_screen_convert_color_to_rgb(screen, &c);
        int best = std::numeric_limits<int>::max();
        for (int i = 0; i < 16; ++i) {
            VTermColor p;
            vterm_state_get_palette_color(state, i, &p);
            vterm_state_convert_color_to_rgb(state, &p);
            int d = colour_distance(c, p);
            if (d < best) {
                best = d;
                index = i;
            }
        }
    }
    return kAnsiToPc[index & 7] | (index & 8);
}

// Builds the child's environment: the test's own, less what would steer the program
// from outside the test, then the terminal and locale, then the options, and the
// empty configuration folders where the options set none.
std::vector<std::string> child_environment(const PtyOptions& o, const EmptyConfigFolders& config) {
    std::map<std::string, std::string> vars = own_environment();
    std::erase_if(vars, [](const auto& kv) {
        const std::string& name = kv.first;
        return name == "LINES" || name == "COLUMNS" || name == "NO_COLOR" || name == "ESCDELAY" ||
               name == "SSH_CONNECTION" || name == "SSH_TTY" || name.starts_with("VANTRELO_") ||
               name.starts_with("LC_") || name.starts_with("XDG_CONFIG_");
    });
    vars["TERM"] = o.term;
    vars["LANG"] = "C.UTF-8";
    vars["LC_ALL"] = "C.UTF-8";
    for (const auto& [name, value] : o.env) {
        vars[name] = value;
    }
    config.fill_in(vars, o.unset);
    for (const auto& name : o.unset) {
        vars.erase(name);
    }
    return environment_strings(vars);
}

// Runs in the forked child: takes the pty as its terminal and starts the program; never returns.
[[noreturn]] void exec_child(int slave, int error_fd, const std::string& cwd, const char* file,
                             char** argv, char** envp) {
    sigset_t none;
    sigemptyset(&none);
    sigprocmask(SIG_SETMASK, &none, nullptr);
    for (int sig : {SIGHUP, SIGINT, SIGQUIT, SIGPIPE, SIGTERM, SIGCHLD, SIGWINCH, SIGTSTP, SIGTTIN,
                    SIGTTOU, SIGALRM}) {
        signal(sig, SIG_DFL);
    }
    if (login_tty(slave) == 0 && (cwd.empty() || chdir(cwd.c_str()) == 0)) {
        // No descriptor of the test process (another test's pty above all) may leak in.
        close_range(3, ~0U, CLOSE_RANGE_CLOEXEC);
        if (std::strchr(file, '/') != nullptr) {
            execve(file, argv, envp);
        } else {
            execvpe(file, argv, envp);
        }
    }
    int err = errno;
    ssize_t ignored = write(error_fd, &err, sizeof err);
    (void)ignored;
    _exit(127);
}

// Names of termios flag bits, for messages about mode differences.
struct FlagName {
    tcflag_t bit;
    const char* name;
};

const FlagName kInputFlags[] = {{IGNBRK, "IGNBRK"}, {BRKINT, "BRKINT"},  {IGNPAR, "IGNPAR"},
                                {PARMRK, "PARMRK"}, {INPCK, "INPCK"},    {ISTRIP, "ISTRIP"},
                                {INLCR, "INLCR"},   {IGNCR, "IGNCR"},    {ICRNL, "ICRNL"},
                                {IXON, "IXON"},     {IXANY, "IXANY"},    {IXOFF, "IXOFF"},
                                {IUTF8, "IUTF8"},   {IMAXBEL, "IMAXBEL"}};
const FlagName kOutputFlags[] = {
    {OPOST, "OPOST"}, {ONLCR, "ONLCR"}, {OCRNL, "OCRNL"}, {ONOCR, "ONOCR"}, {ONLRET, "ONLRET"}};
const FlagName kControlFlags[] = {
    {CSTOPB, "CSTOPB"}, {CREAD, "CREAD"}, {PARENB, "PARENB"}, {HUPCL, "HUPCL"}, {CLOCAL, "CLOCAL"}};
const FlagName kLocalFlags[] = {{ISIG, "ISIG"},       {ICANON, "ICANON"}, {ECHO, "ECHO"},
                                {ECHOE, "ECHOE"},     {ECHOK, "ECHOK"},   {ECHONL, "ECHONL"},
                                {ECHOCTL, "ECHOCTL"}, {ECHOKE, "ECHOKE"}, {NOFLSH, "NOFLSH"},
                                {TOSTOP, "TOSTOP"},   {IEXTEN, "IEXTEN"}};

struct ControlCharName {
    int index;
    const char* name;
};
const ControlCharName kControlChars[] = {
    {VINTR, "VINTR"},     {VQUIT, "VQUIT"},   {VERASE, "VERASE"}, {VKILL, "VKILL"},
    {VEOF, "VEOF"},       {VTIME, "VTIME"},   {VMIN, "VMIN"},     {VSTART, "VSTART"},
    {VSTOP, "VSTOP"},     {VSUSP, "VSUSP"},   {VEOL, "VEOL"},     {VREPRINT, "VREPRINT"},
    {VWERASE, "VWERASE"}, {VLNEXT, "VLNEXT"}, {VEOL2, "VEOL2"},   {VDISCARD, "VDISCARD"}};

// Describes how one flag word differs, naming the bits that were turned on or off.
template <std::size_t N>
void compare_flags(std::ostream& os, const char* field, tcflag_t want, tcflag_t got,
                   const FlagName (&names)[N]) {
    if (want == got) {
        return;
    }
    os << "\n  " << field << ": expected 0x" << std::hex << want << ", got 0x" << got << std::dec;
    for (const auto& f : names) {
        if ((want & f.bit) != (got & f.bit)) {
            os << ' ' << f.name << ((got & f.bit) ? " on" : " off");
        }
    }
}

}  // namespace

// The libvterm callbacks, with access to the harness they report to.
struct PtyScreenCallbacks {
    // Bytes the terminal sends back (key presses, replies to queries) go to the program.
    static void output(const char* s, size_t len, void* user) {
        static_cast<PtyScreen*>(user)->outbox_.append(s, len);
    }

    // Keeps the cursor's visibility and shape as the program sets them.
    static int termprop(VTermProp prop, VTermValue* val, void* user) {
        CursorState& cursor = static_cast<PtyScreen*>(user)->cursor_;
        if (prop == VTERM_PROP_CURSORVISIBLE) {
            cursor.visible = val->boolean != 0;
        } else if (prop == VTERM_PROP_CURSORSHAPE) {
            cursor.shape = val->number == VTERM_PROP_CURSORSHAPE_UNDERLINE  ? CursorShape::Underline
                           : val->number == VTERM_PROP_CURSORSHAPE_BAR_LEFT ? CursorShape::Bar
                                                                            : CursorShape::Block;
        }
        return 1;
    }

    // Counts the bell.
    static int bell(void* user) {
        ++static_cast<PtyScreen*>(user)->bells_;
        return 1;
    }
};

// Describes a cell for failure messages.
std::string ScreenCell::describe() const {
    std::ostringstream os;
    os << '\'' << ch << "' fg " << fg << " bg " << bg;
    os << (bold ? " bold" : "") << (blink ? " blink" : "") << (reverse ? " reverse" : "")
       << (underline ? " underline" : "") << (default_colours ? " (own colours)" : "");
    return os.str();
}

// Writes an exit status as words.
std::ostream& operator<<(std::ostream& os, const ExitStatus& s) {
    if (s.signaled) {
        return os << "killed by signal " << s.value << " (" << strsignal(s.value) << ")";
    }
    return os << "exit status " << s.value;
}

// Prints an exit status in gtest messages.
void PrintTo(const ExitStatus& s, std::ostream* os) {
    *os << s;
}

// Starts the program with the given options.
PtyScreen::PtyScreen(PtyOptions options) : rows_(options.rows), cols_(options.cols) {
    if (options.argv.empty()) {
        throw std::invalid_argument("PtyScreen needs a program to start");
    }
    vt_ = vterm_new(rows_, cols_);
    vterm_set_utf8(vt_, 1);
    vterm_output_set_callback(vt_, &PtyScreenCallbacks::output, this);
    state_ = vterm_obtain_state(vt_);
    screen_ = vterm_obtain_screen(vt_);
    static const VTermScreenCallbacks callbacks = [] {
        VTermScreenCallbacks c{};
        c.settermprop = &PtyScreenCallbacks::termprop;
        c.bell = &PtyScreenCallbacks::bell;
        return c;
    }();
    vterm_screen_set_callbacks(screen_, &callbacks, this);
    vterm_screen_enable_altscreen(screen_, 1);
    vterm_screen_reset(screen_, 1);
    try {
        start(options);
    } catch (...) {
        vterm_free(vt_);
        throw;
    }
}

// Starts the program with default options.
PtyScreen::PtyScreen(std::vector<std::string> argv)
    : PtyScreen(PtyOptions{.argv = std::move(argv)}) {}

// Kills what still runs, reaps the program and frees the terminal.
PtyScreen::~PtyScreen() {
    reap(false);
    if (!status_ && pid_ > 0) {
        ::kill(-pid_, SIGKILL);
        ::kill(pid_, SIGKILL);
        reap(true);
    }
    if (master_ >= 0) {
        close(master_);
    }
    vterm_free(vt_);
}

// Opens the pty, forks, and execs the program on the pty's slave side.
void PtyScreen::start(const PtyOptions& options) {
    winsize ws{};
    ws.ws_row = static_cast<unsigned short>(rows_);
    ws.ws_col = static_cast<unsigned short>(cols_);
    termios modes{};
    if (options.modes) {
        modes = *options.modes;
    }
    int slave = -1;
    if (openpty(&master_, &slave, nullptr, options.modes ? &modes : nullptr, &ws) < 0) {
        throw std::runtime_error(std::string("openpty: ") + std::strerror(errno));
    }
    fcntl(master_, F_SETFD, FD_CLOEXEC);
    fcntl(slave, F_SETFD, FD_CLOEXEC);
    tcgetattr(master_, &start_modes_);
    // Small enough for the terminal's input queue: the write never blocks.
    for (std::size_t done = 0; done < options.typed_ahead.size();) {
        const ssize_t n =
            write(master_, options.typed_ahead.data() + done, options.typed_ahead.size() - done);
        if (n <= 0)
            break;
        done += static_cast<std::size_t>(n);
    }

    int error_pipe[2];
    if (pipe2(error_pipe, O_CLOEXEC) < 0) {
        close(slave);
        close(master_);
        throw std::runtime_error(std::string("pipe: ") + std::strerror(errno));
    }
    // Everything the child needs is built before the fork.
    std::vector<std::string> args = options.argv;
    std::vector<std::string> env = child_environment(options, config_folders_);
    std::vector<char*> argv = c_strings(args);
    std::vector<char*> envp = c_strings(env);
    const std::string file = options.program.empty() ? options.argv[0] : options.program;

    pid_ = fork();
    if (pid_ == 0) {
        exec_child(slave, error_pipe[1], options.cwd, file.c_str(), argv.data(), envp.data());
    }
    int fork_errno = errno;
    close(slave);
    close(error_pipe[1]);
    if (pid_ < 0) {
        close(error_pipe[0]);
        close(master_);
        master_ = -1;
        throw std::runtime_error(std::string("fork: ") + std::strerror(fork_errno));
    }
    int child_errno = 0;
    ssize_t n;
    do {
        n = read(error_pipe[0], &child_errno, sizeof child_errno);
    } while (n < 0 && errno == EINTR);
    close(error_pipe[0]);
    if (n == sizeof child_errno) {
        reap(true);
        close(master_);
        master_ = -1;
        throw std::runtime_error("cannot start " + options.argv[0] + ": " +
                                 std::strerror(child_errno));
    }
    fcntl(master_, F_SETFL, fcntl(master_, F_GETFL) | O_NONBLOCK);
}

// Reads what the program has written, waiting up to timeout_ms for the first byte;
// true when anything arrived.
bool PtyScreen::take_output(int timeout_ms) {
    if (master_ < 0 || eof_) {
        return false;
    }
    pollfd p{master_, POLLIN, 0};
    int r;
    do {
        r = poll(&p, 1, timeout_ms);
    } while (r < 0 && errno == EINTR);
    if (r <= 0) {
        return false;
    }
    bool any = false;
    char buf[65536];
    for (;;) {
        ssize_t n = read(master_, buf, sizeof buf);
        if (n > 0) {
            feed(buf, static_cast<std::size_t>(n));
            any = true;
        } else if (n < 0 && errno == EINTR) {
            continue;
        } else if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) {
            break;
        } else {
            // EIO: no process holds the terminal open any more.
            eof_ = true;
            break;
        }
    }
    flush_outbox(false);
    return any;
}

// Logs bytes from the program and puts them on the emulated screen.
void PtyScreen::feed(const char* bytes, std::size_t n) {
    log_.push_back(OutputChunk{Clock::now(), std::string(bytes, n)});
    total_bytes_ += n;
    vterm_input_write(vt_, bytes, n);
}

// Writes queued input to the program; with wait, until all is written (reading its
// output meanwhile, so neither side blocks the other).
void PtyScreen::flush_outbox(bool wait) {
    auto deadline = Clock::now() + kWait;
    while (!outbox_.empty() && master_ >= 0) {
        ssize_t n = write(master_, outbox_.data(), outbox_.size());
        if (n > 0) {
            outbox_.erase(0, static_cast<std::size_t>(n));
            continue;
        }
        if (n < 0 && errno == EINTR) {
            continue;
        }
        if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) {
            if (!wait) {
                return;
            }
            if (Clock::now() >= deadline) {
                throw std::runtime_error("the program reads none of the input sent to it");
            }
            pollfd p{master_, POLLOUT | POLLIN, 0};
            poll(&p, 1, 50);
            if (p.revents & POLLIN) {
                take_output(0);
            }
            continue;
        }
        // Nobody reads the terminal any more: the input is lost, as it would be.
        outbox_.clear();
    }
}

// Collects the program's exit status if it has ended (or, with block, once it does).
void PtyScreen::reap(bool block) {
    if (status_ || pid_ <= 0) {
        return;
    }
    int st = 0;
    pid_t r;
    do {
        r = waitpid(pid_, &st, block ? 0 : WNOHANG);
    } while (r < 0 && errno == EINTR);
    if (r == pid_) {
        status_ = WIFSIGNALED(st) ? ExitStatus::killed_by(WTERMSIG(st))
                                  : ExitStatus::exited(WEXITSTATUS(st));
    }
}

// The characters of len cells from (row, col).
std::string PtyScreen::text(int row, int col, int len) {
    take_output(0);
    std::string out;
    for (int c = col; c < col + len; ++c) {
        out += glyphs_at(screen_, rows_, cols_, row, c);
    }
    return out;
}

// The whole row, trailing blanks kept.
std::string PtyScreen::row_text(int row) {
    return text(row, 0, cols_);
}

// Every row, trailing blanks removed.
std::vector<std::string> PtyScreen::lines() {
    std::vector<std::string> out;
    for (int r = 0; r < rows_; ++r) {
        std::string line = row_text(r);
        line.erase(line.find_last_not_of(' ') + 1);
        out.push_back(std::move(line));
    }
    return out;
}

// The cell at (row, col), colours as PC colour numbers.
ScreenCell PtyScreen::cell(int row, int col) {
    take_output(0);
    ScreenCell out;
    VTermScreenCell c;
    if (row < 0 || row >= rows_ || col < 0 || col >= cols_ ||
        !vterm_screen_get_cell(screen_, VTermPos{row, col}, &c)) {
        return out;
    }
    out.ch = glyphs_at(screen_, rows_, cols_, row, col);
    out.fg = pc_colour(screen_, state_, c.fg, true);
    out.bg = pc_colour(screen_, state_, c.bg, false);
    out.bold = c.attrs.bold;
    out.blink = c.attrs.blink;
    out.reverse = c.attrs.reverse;
    out.underline = c.attrs.underline != VTERM_UNDERLINE_OFF;
    out.default_colours = VTERM_COLOR_IS_DEFAULT_FG(&c.fg) && VTERM_COLOR_IS_DEFAULT_BG(&c.bg);
    return out;
}

// The cursor as the terminal shows it.
CursorState PtyScreen::cursor() {
    take_output(0);
    VTermPos p;
    vterm_state_get_cursorpos(state_, &p);
    CursorState out = cursor_;
    out.row = p.row;
    out.col = p.col;
    return out;
}

// The first place the text shows, rows from the top, columns from the left.
std::optional<Position> PtyScreen::find(std::string_view text) {
    take_output(0);
    for (int r = 0; r < rows_; ++r) {
        std::string line;
        std::vector<std::size_t> starts;  // byte offset of each cell's glyphs
        for (int c = 0; c < cols_; ++c) {
            starts.push_back(line.size());
            line += glyphs_at(screen_, rows_, cols_, r, c);
        }
        for (auto at = line.find(text); at != std::string::npos; at = line.find(text, at + 1)) {
            auto cell = std::find(starts.begin(), starts.end(), at);
            if (cell != starts.end()) {
                return Position{r, static_cast<int>(cell - starts.begin())};
            }
        }
    }
    return std::nullopt;
}

// Times the bell rang.
int PtyScreen::bell_count() {
    take_output(0);
    return bells_;
}

// The screen as numbered lines under a column ruler, with the cursor and the program's state.
std::string PtyScreen::dump() {
    CursorState cur = cursor();
    std::ostringstream os;
    os << "screen " << rows_ << "x" << cols_ << ", cursor at " << cur.row << "," << cur.col
       << (cur.visible ? " shown" : " hidden");
    if (status_) {
        os << ", program ended: " << *status_;
    }
    os << "\n   ";
    for (int c = 0; c < cols_; ++c) {
        os << (c % 10 == 0 ? static_cast<char>('0' + c / 10 % 10) : ' ');
    }
    os << "\n   ";
    for (int c = 0; c < cols_; ++c) {
        os << static_cast<char>('0' + c % 10);
    }
    os << '\n';
    for (int r = 0; r < rows_; ++r) {
        os << std::setw(2) << r << '|' << row_text(r) << "|\n";
    }
    return os.str();
}

// Waits until the screen shows text at (row, col).
testing::AssertionResult PtyScreen::wait_for_text(int row, int col, std::string_view text,
                                                  Millis timeout) {
    int len = count_code_points(text);
    auto deadline = Clock::now() + timeout;
    for (;;) {
        std::string found = this->text(row, col, len);
        if (found == text) {
            return testing::AssertionSuccess();
        }
        if (Clock::now() >= deadline || (!take_output(ms_left(deadline, 50)) && eof_)) {
            return testing::AssertionFailure()
                   << "expected \"" << text << "\" at row " << row << " col " << col
                   << ", the screen shows \"" << found << "\" there (waited up to "
                   << timeout.count() << " ms)\n"
                   << dump();
        }
    }
}

// Waits until done() holds.
testing::AssertionResult PtyScreen::wait_until(const std::function<bool()>& done,
                                               std::string_view what, Millis timeout) {
    auto deadline = Clock::now() + timeout;
    for (;;) {
        take_output(0);
        if (done()) {
            return testing::AssertionSuccess();
        }
        if (Clock::now() >= deadline || (!take_output(ms_left(deadline, 50)) && eof_)) {
            return testing::AssertionFailure()
                   << "waited up to " << timeout.count() << " ms for " << what << "\n"
                   << dump();
        }
    }
}

// Waits until the program has written nothing for the quiet period.
testing::AssertionResult PtyScreen::wait_quiet(Millis quiet, Millis timeout) {
    auto deadline = Clock::now() + timeout;
    auto last = Clock::now();
    for (;;) {
        auto quiet_end = last + quiet;
        if (Clock::now() >= quiet_end || eof_ || master_ < 0) {
            return testing::AssertionSuccess();
        }
        if (Clock::now() >= deadline) {
            return testing::AssertionFailure()
                   << "the program did not stop writing for " << quiet.count() << " ms within "
                   << timeout.count() << " ms\n"
                   << dump();
        }
        if (take_output(ms_left(std::min(quiet_end, deadline)))) {
            last = Clock::now();
        }
    }
}

// Takes in output for the given time.
void PtyScreen::pump(Millis how_long) {
    auto deadline = Clock::now() + how_long;
    while (Clock::now() < deadline && master_ >= 0 && !eof_) {
        take_output(ms_left(deadline));
    }
}

// Writes bytes to the program's terminal.
void PtyScreen::send(std::string_view bytes) {
    if (master_ < 0) {
        throw std::logic_error("send after hangup");
    }
    outbox_.append(bytes);
    flush_outbox(true);
}

// Types a key the way the terminal encodes it in its current modes.
void PtyScreen::press(Key k, int mods) {
    if (master_ < 0) {
        throw std::logic_error("press after hangup");
    }
    // The terminal's modes (application cursor keys) come from output not yet read.
    take_output(0);
    VTermKey vk = VTERM_KEY_NONE;
    switch (k) {
        case Key::Enter:
            vk = VTERM_KEY_ENTER;
            break;
        case Key::Tab:
            vk = VTERM_KEY_TAB;
            break;
        case Key::Backspace:
            vk = VTERM_KEY_BACKSPACE;
            break;
        case Key::Esc:
            vk = VTERM_KEY_ESCAPE;
            break;
        case Key::Up:
            vk = VTERM_KEY_UP;
            break;
        case Key::Down:
            vk = VTERM_KEY_DOWN;
            break;
        case Key::Left:
            vk = VTERM_KEY_LEFT;
            break;
        case Key::Right:
            vk = VTERM_KEY_RIGHT;
            break;
        case Key::Ins:
            vk = VTERM_KEY_INS;
            break;
        case Key::Del:
            vk = VTERM_KEY_DEL;
            break;
        case Key::Home:
            vk = VTERM_KEY_HOME;
            break;
        case Key::End:
            vk = VTERM_KEY_END;
            break;
        case Key::PgUp:
            vk = VTERM_KEY_PAGEUP;
            break;
        case Key::PgDn:
            vk = VTERM_KEY_PAGEDOWN;
            break;
        default:
            vk = static_cast<VTermKey>(
                VTERM_KEY_FUNCTION(1 + static_cast<int>(k) - static_cast<int>(Key::F1)));
            break;
    }
    vterm_keyboard_key(vt_, vk, static_cast<VTermModifier>(mods & VTERM_ALL_MODS_MASK));
    flush_outbox(true);
}

// Waits for the program to end, reading its output meanwhile.
std::optional<ExitStatus> PtyScreen::wait_exit(Millis timeout) {
    auto deadline = Clock::now() + timeout;
    for (;;) {
        reap(false);
        if (status_) {
            // What it wrote last may still be on its way through the pty.
            auto drain_end = Clock::now() + kDrainAfterExit;
            while (Clock::now() < drain_end && take_output(20)) {
            }
            return status_;
        }
        if (Clock::now() >= deadline) {
            return std::nullopt;
        }
        if (master_ >= 0 && !eof_) {
            take_output(ms_left(deadline, 10));
        } else {
            poll(nullptr, 0, std::min(ms_left(deadline), 10));
        }
    }
}

// True until the program has been seen to end.
bool PtyScreen::running() {
    take_output(0);
    reap(false);
    return !status_;
}

// Closes the master side: the kernel hangs up the terminal and signals the program.
void PtyScreen::hangup() {
    if (master_ < 0) {
        return;
    }
    take_output(0);
    close(master_);
    master_ = -1;
    eof_ = true;
    outbox_.clear();
}

// Sends a signal to the program while it runs.
void PtyScreen::kill(int sig) {
    reap(false);
    if (!status_) {
        ::kill(pid_, sig);
    }
}

// Changes the terminal's size; the kernel tells the program with SIGWINCH.
void PtyScreen::resize(int rows, int cols) {
    // Output written for the old size is taken in at the old size.
    take_output(0);
    rows_ = rows;
    cols_ = cols;
    vterm_set_size(vt_, rows, cols);
    if (master_ >= 0) {
        winsize ws{};
        ws.ws_row = static_cast<unsigned short>(rows);
        ws.ws_col = static_cast<unsigned short>(cols);
        ioctl(master_, TIOCSWINSZ, &ws);
    }
}

// The foreground process group of the terminal (the master side reports it).
pid_t PtyScreen::foreground_group() {
    return master_ < 0 ? -1 : tcgetpgrp(master_);
}

// The pty's modes now (the master side reports the terminal's).
std::optional<termios> PtyScreen::tty_modes() {
    take_output(0);
    termios t{};
    if (master_ < 0 || tcgetattr(master_, &t) < 0) {
        return std::nullopt;
    }
    return t;
}

// Asks the emulated terminal for a DEC private mode (DECRQM) and takes its
// answer out of the input bound for the program.
std::optional<bool> PtyScreen::dec_mode(int mode) {
    take_output(0);
    const std::size_t before = outbox_.size();
    const std::string query = "\x1b[?" + std::to_string(mode) + "$p";
    vterm_input_write(vt_, query.data(), query.size());
    const std::string reply = outbox_.substr(before);
    outbox_.resize(before);
    // The answer is ESC [ ? mode ; state $ y: 1 set, 2 reset, 3 and 4 for
    // good, 0 not known.
    const std::string head = "\x1b[?" + std::to_string(mode) + ";";
    if (!reply.starts_with(head) || reply.size() < head.size() + 1)
        return std::nullopt;
    const char state = reply[head.size()];
    if (state == '1' || state == '3')
        return true;
    if (state == '2' || state == '4')
        return false;
    return std::nullopt;
}

// Lets the emulated terminal encode a keypad key and keeps it from the program.
bool PtyScreen::keypad_application() {
    take_output(0);
    const std::size_t before = outbox_.size();
    vterm_keyboard_key(vt_, VTERM_KEY_KP_1, VTERM_MOD_NONE);
    const std::string sent = outbox_.substr(before);
    outbox_.resize(before);
    return sent != "1";
}

// Every chunk of bytes received so far.
const std::vector<OutputChunk>& PtyScreen::log() {
    take_output(0);
    return log_;
}

// The chunks of the log joined in the order they were read.
std::string PtyScreen::received() {
    take_output(0);
    std::string all;
    for (const OutputChunk& chunk : log_)
        all += chunk.bytes;
    return all;
}

// Bytes received in all.
std::size_t PtyScreen::bytes_received() {
    take_output(0);
    return total_bytes_;
}

// Bytes received in chunks read at or after t.
std::size_t PtyScreen::bytes_since(Clock::time_point t) {
    take_output(0);
    std::size_t n = 0;
    for (auto it = log_.rbegin(); it != log_.rend() && it->at >= t; ++it) {
        n += it->bytes.size();
    }
    return n;
}

// Compares two sets of terminal modes field by field.
testing::AssertionResult same_modes(const termios& expected, const termios& actual) {
    std::ostringstream os;
    compare_flags(os, "c_iflag", expected.c_iflag, actual.c_iflag, kInputFlags);
    compare_flags(os, "c_oflag", expected.c_oflag, actual.c_oflag, kOutputFlags);
    compare_flags(os, "c_cflag", expected.c_cflag, actual.c_cflag, kControlFlags);
    compare_flags(os, "c_lflag", expected.c_lflag, actual.c_lflag, kLocalFlags);
    for (const auto& cc : kControlChars) {
        if (expected.c_cc[cc.index] != actual.c_cc[cc.index]) {
            os << "\n  c_cc[" << cc.name << "]: expected " << int(expected.c_cc[cc.index])
               << ", got " << int(actual.c_cc[cc.index]);
        }
    }
    if (cfgetispeed(&expected) != cfgetispeed(&actual) ||
        cfgetospeed(&expected) != cfgetospeed(&actual)) {
        os << "\n  line speed differs";
    }
    if (os.str().empty()) {
        return testing::AssertionSuccess();
    }
    return testing::AssertionFailure() << "terminal modes differ:" << os.str();
}

}  // namespace e2e
