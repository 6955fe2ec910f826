// The terminal back end: the terminfo entry (ncursesw's setupterm, no
// screen or windows of its own) for the terminal's strings, termios for the
// tty modes, TerminalOutput for what is sent, and the keyboard reader.
#define NCURSES_WIDECHAR 1
#include "platform/terminal/terminal.h"

#include <curses.h>
#include <fcntl.h>
#include <langinfo.h>
#include <poll.h>
#include <sys/ioctl.h>
#include <sys/timerfd.h>
#include <term.h>
#include <termios.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <clocale>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <cwchar>

#include "platform/base/cp437.h"
#include "platform/base/termination.h"
#include "platform/terminal/key_table.h"
#include "platform/terminal/terminfo_keys.h"

namespace {

// What a terminal smaller than the screen shows: what is needed and what
// there is.
std::string size_notice(int rows, int cols) {
    return "Make the terminal at least " + std::to_string(kScreenCols) + " x " +
           std::to_string(kScreenRows) + "; it is " + std::to_string(cols) + " x " +
           std::to_string(rows) + ".";
}

// How far off the timer that a setting of the wall clock cancels expires: it
// is there to be cancelled, not to expire.
constexpr time_t kClockSetTimerSeconds = 365 * 24 * 3600;

volatile std::sig_atomic_t g_resized = 0;
volatile std::sig_atomic_t g_stop_requested = 0;
volatile std::sig_atomic_t g_continued = 0;

// Notes the new terminal size for the next update and wakes any wait.
void on_resize_signal(int) {
    g_resized = 1;
    notify_signal_wake();
}

// Notes a request to stop (SIGTSTP): the program gives the terminal up at
// its next wait and then stops itself.
void on_stop_signal(int) {
    g_stop_requested = 1;
    notify_signal_wake();
}

// Notes that the program was continued after a stop: it takes the terminal
// back and repaints at its next wait.
void on_continue_signal(int) {
    g_continued = 1;
    notify_signal_wake();
}

// Installs a handler; restarted, so a resize or a stop never fails a file
// read elsewhere (the wake-up pipe still ends a wait at once).
void catch_signal(int signal, void (*handler)(int)) {
    struct sigaction sa {};
    sa.sa_handler = handler;
    sigemptyset(&sa.sa_mask);
    sa.sa_flags = SA_RESTART;
    sigaction(signal, &sa, nullptr);
}

// Takes O_NONBLOCK off the open file of fd, which a child may have left on
// (it would make every later blocking read of the terminal fail at once).
void make_blocking(int fd) {
    const int flags = fcntl(fd, F_GETFL);
    if (flags >= 0 && (flags & O_NONBLOCK))
        fcntl(fd, F_SETFL, flags & ~O_NONBLOCK);
}

// Holds SIGTTOU blocked, so the program may make its process group the
// terminal's foreground group again while another has it, as a shell does.
class TtouBlocked {
  public:
    TtouBlocked() {
        sigset_t ttou;
        sigemptyset(&ttou);
        sigaddset(&ttou, SIGTTOU);
        sigprocmask(SIG_BLOCK, &ttou, &old_);
    }
    ~TtouBlocked() { sigprocmask(SIG_SETMASK, &old_, nullptr); }
    TtouBlocked(const TtouBlocked&) = delete;
    TtouBlocked& operator=(const TtouBlocked&) = delete;

  private:
    sigset_t old_;
};

// Reads the terminfo entry of TERM for the terminal on standard output, once
// for the program's life; false when there is none.
bool load_terminfo() {
    static int state = 0;  // 1 loaded, -1 not found
    if (state == 0) {
        int error = 0;
        state = setupterm(nullptr, STDOUT_FILENO, &error) == OK ? 1 : -1;
    }
    return state > 0;
}

// The terminal's size: what the tty says, else LINES and COLUMNS, else the
// terminfo entry's, else 24 x 80.
void terminal_size(int& rows, int& cols) {
    winsize ws{};
    if (ioctl(STDOUT_FILENO, TIOCGWINSZ, &ws) == 0 && ws.ws_row > 0 && ws.ws_col > 0) {
        rows = ws.ws_row;
        cols = ws.ws_col;
        return;
    }
    const auto number = [](const char* variable, const char* capability, int otherwise) {
        if (const char* v = std::getenv(variable); v && std::atoi(v) > 0)
            return std::atoi(v);
        const int n = tigetnum(capability);
        return n > 0 ? n : otherwise;
    };
    rows = number("LINES", "lines", 24);
    cols = number("COLUMNS", "cols", 80);
}

// Arms the timer that a setting of the wall clock cancels.
void arm_clock_set_timer(int fd) {
    itimerspec at{};
    timespec now{};
    clock_gettime(CLOCK_REALTIME, &now);
    at.it_value.tv_sec = now.tv_sec + kClockSetTimerSeconds;
    timerfd_settime(fd, TFD_TIMER_ABSTIME | TFD_TIMER_CANCEL_ON_SET, &at, nullptr);
}

// A program stopped in the background that the stop signal does not stop
// after this many tries is in an orphaned process group: it cannot wait.
constexpr int kMaxUnstoppedTries = 16;

// True when the program's process group is the terminal's foreground group,
// or when job control has no say in it (the terminal is not the
// controlling one, or no group is in its foreground).
bool in_foreground() {
    const pid_t group = tcgetpgrp(STDIN_FILENO);
    return group <= 0 || group == getpgrp();
}

// Stops the program's process group as the kernel stops a background job
// that reads its terminal (SIGTTIN to the whole group, at its default action
// for the moment); true when the program was stopped and continued.
bool stop_as_background_job() {
    struct sigaction dfl {};
    struct sigaction old {};
    dfl.sa_handler = SIG_DFL;
    sigemptyset(&dfl.sa_mask);
    sigaction(SIGTTIN, &dfl, &old);
    g_continued = 0;
    kill(0, SIGTTIN);
    sigaction(SIGTTIN, &old, nullptr);
    return g_continued != 0;
}

// A terminfo string capability, or nullptr when the terminal lacks it.
const char* capability(const char* name) {
    char* s = tigetstr(name);
    return s == reinterpret_cast<char*>(-1) ? nullptr : s;
}

// True when the terminal has the boolean capability.
bool has_flag(const char* name) {
    return tigetflag(name) > 0;
}

// The output capabilities of the terminal whose terminfo entry is loaded.
TerminalCaps terminal_caps() {
    TerminalCaps c;
    c.cup = capability("cup");
    c.hpa = capability("hpa");
    c.vpa = capability("vpa");
    c.cr = capability("cr");
    c.cub1 = capability("cub1");
    c.cuf1 = capability("cuf1");
    c.cuu1 = capability("cuu1");
    c.cub = capability("cub");
    c.cuf = capability("cuf");
    c.cuu = capability("cuu");
    c.cud = capability("cud");
    c.csr = capability("csr");
    c.clear = capability("clear");
    c.el = capability("el");
    c.ech = capability("ech");
    c.sgr0 = capability("sgr0");
    c.bold = capability("bold");
    c.blink = capability("blink");
    c.rev = capability("rev");
    c.smul = capability("smul");
    c.rmul = capability("rmul");
    c.smso = capability("smso");
    c.rmso = capability("rmso");
    c.setaf = capability("setaf");
    c.setab = capability("setab");
    c.setf = capability("setf");
    c.setb = capability("setb");
    c.op = capability("op");
    c.smacs = capability("smacs");
    c.rmacs = capability("rmacs");
    c.enacs = capability("enacs");
    c.acsc = capability("acsc");
    c.rmam = capability("rmam");
    c.smam = capability("smam");
    c.rmkx = capability("rmkx");
    c.rmir = capability("rmir");
    c.rmcup = capability("rmcup");
    c.civis = capability("civis");
    c.cnorm = capability("cnorm");
    c.ss = capability("Ss");
    c.se = capability("Se");
    c.am = has_flag("am");
    c.xenl = has_flag("xenl");
    c.bce = has_flag("bce");
    c.msgr = has_flag("msgr");
    c.colours = std::max(tigetnum("colors"), 0);
    return c;
}

}  // namespace

Terminal::Terminal(DisplayMemory& display, NanoClock& clock, int64_t escape_wait_ns)
    : display_(display),
      clock_(clock),
      input_(STDIN_FILENO),
      reader_(input_, clock, key_table_, escape_wait_ns) {
    // A program that ends before it ever showed the display (a message at
    // start-up) still leaves what it drew on the terminal.
    set_restore_hook(
        [](void* self) {
            auto* t = static_cast<Terminal*>(self);
            const Cell* cells = t->display_.cells;
            if (!t->started_ &&
                std::any_of(cells, cells + kScreenCells, [](Cell c) { return c != Cell{}; }))
                t->present();
            t->restore();
        },
        this);
}

Terminal::~Terminal() {
    restore();
    set_restore_hook(nullptr, nullptr);
}

bool Terminal::detect_monochrome() {
    const char* no_colour = std::getenv("NO_COLOR");
    if (no_colour && *no_colour)
        return true;
    return !load_terminfo() || tigetnum("colors") < 8;
}

// Takes the terminal over: signal handlers, locale, the terminal's
// description and the tty in raw mode, and the output. Nothing of the
// terminal's size is allocated, and nothing is sent before the first update.
void Terminal::start() {
    if (started_)
        return;
    install_termination_handlers();
    catch_signal(SIGWINCH, on_resize_signal);
    catch_signal(SIGTSTP, on_stop_signal);
    catch_signal(SIGCONT, on_continue_signal);
    // Started as a background job (at a shell prompt with &, under timeout),
    // the program waits, stopped, until it is the foreground job.
    wait_for_foreground();
    g_continued = 0;
    make_blocking(STDIN_FILENO);
    make_blocking(STDOUT_FILENO);

    std::setlocale(LC_CTYPE, "");
    const bool utf8 = std::strcmp(nl_langinfo(CODESET), "UTF-8") == 0;
    std::fflush(stdout);
    if (!load_terminfo()) {
        std::fputs("The terminal type in TERM is unknown.\n", stderr);
        std::exit(1);
    }
    take_tty_modes();
    key_table_ = terminal_key_table(static_cast<uint8_t>(shell_modes_.c_cc[VERASE]));

    // The program and its children share the one screen the terminal shows:
    // the alternate screen is never entered.
    const TerminalCaps caps = terminal_caps();
    if (!caps.cup) {
        if (have_modes_)
            set_tty_modes(shell_modes_);
        std::fputs("The terminal type in TERM cannot move the cursor.\n", stderr);
        std::exit(1);
    }
    char32_t glyphs[256];
    for (int b = 0; b < 256; ++b) {
        const auto byte = static_cast<uint8_t>(b);
        const char32_t g = cp437::screen_glyph(byte);
        glyphs[b] = wcwidth(static_cast<wchar_t>(g)) == 1
                        ? g
                        : static_cast<char32_t>(cp437::ascii_stand_in(byte));
    }
    output_.emplace(caps, utf8, glyphs);
    terminal_size(rows_, cols_);
    output_->set_size(rows_, cols_);
    output_->begin();
    too_small_ = rows_ < kScreenRows || cols_ < kScreenCols;
    place_screen();

    // A wait for the next second ends at once when the wall clock is set.
    clock_set_fd_ = timerfd_create(CLOCK_REALTIME, TFD_NONBLOCK | TFD_CLOEXEC);
    if (clock_set_fd_ >= 0) {
        arm_clock_set_timer(clock_set_fd_);
        input_.also_wake_on(clock_set_fd_);
    }
    started_ = true;
}

// Puts the display where it stands in the terminal of this size.
void Terminal::place_screen() {
    if (!centred_ || too_small_)
        output_->set_origin(0, 0);
    else
        output_->set_origin((rows_ - kScreenRows) / 2, (cols_ - kScreenCols) / 2);
}

// Keeps the tty modes found at start and puts the tty in the program's:
// no line editing, echo, signal keys or flow control, every byte as it
// comes (Enter as CR, Ctrl-J as LF), output without the newline mapping.
void Terminal::take_tty_modes() {
    have_modes_ = tcgetattr(STDOUT_FILENO, &shell_modes_) == 0;
    if (!have_modes_) {
        shell_modes_.c_cc[VERASE] = 0x7F;
        return;
    }
    termios& m = program_modes_;
    m = shell_modes_;
    m.c_lflag &= ~static_cast<tcflag_t>(ICANON | ISIG | IEXTEN | ECHO | ECHONL);
    m.c_iflag &= ~static_cast<tcflag_t>(IXON | BRKINT | PARMRK | ICRNL | INLCR | IGNCR | ISTRIP);
    m.c_oflag &= ~static_cast<tcflag_t>(ONLCR);
    m.c_cc[VMIN] = 1;
    m.c_cc[VTIME] = 0;
    set_tty_modes(program_modes_);
}

// Puts the tty in these modes once what was written has gone out, again
// when a signal interrupts.
void Terminal::set_tty_modes(const termios& modes) {
    if (!have_modes_)
        return;
    while (tcsetattr(STDOUT_FILENO, TCSADRAIN, &modes) != 0 && errno == EINTR) {
    }
}

// Takes the size of the terminal anew and plans a full repaint.
void Terminal::apply_resize() {
    g_resized = 0;
    winsize ws{};
    if (ioctl(STDOUT_FILENO, TIOCGWINSZ, &ws) == 0 && ws.ws_row > 0 && ws.ws_col > 0) {
        rows_ = ws.ws_row;
        cols_ = ws.ws_col;
    }
    too_small_ = rows_ < kScreenRows || cols_ < kScreenCols;
    notice_shown_ = false;
    output_->set_size(rows_, cols_);
    place_screen();
}

void Terminal::present() {
    if (restored_)
        return;
    start();
    end_if_termination_requested();
    update_screen();
}

// Collects what brings the terminal up to date: the changes of the display
// memory and the cursor, or the notice of a terminal that is too small.
void Terminal::compose_update() {
    if (g_resized)
        apply_resize();
    if (handed_over_)
        return;  // the child owns the screen
    if (too_small_) {
        if (!notice_shown_)
            output_->draw_notice(size_notice(rows_, cols_));
        notice_shown_ = true;
        return;
    }
    output_->draw(display_, display_.video_mode == kMonoVideoMode);
}

// Sends the changes of the display memory and the cursor to the terminal.
void Terminal::update_screen() {
    compose_update();
    flush_output();
    up_to_date_ns_ = clock_.now_ns();
}

// Writes the collected output to the terminal in one write.
void Terminal::flush_output() {
    std::string& bytes = output_->bytes();
    std::size_t done = 0;
    while (done < bytes.size()) {
        const ssize_t n = write(STDOUT_FILENO, bytes.data() + done, bytes.size() - done);
        if (n > 0)
            done += static_cast<std::size_t>(n);
        else if (n < 0 && errno != EINTR)
            break;
    }
    bytes.clear();
}

bool Terminal::key_pending() {
    const int64_t now = clock_.now_ns();
    wait_for_key((now / kNsPerSecond + 1) * kNsPerSecond, true);
    return reader_.holds_key();
}

bool Terminal::key_pending_until(int32_t second) {
    wait_for_key(static_cast<int64_t>(second) * kNsPerSecond, false);
    return reader_.holds_key();
}

bool Terminal::key_ready() {
    if (restored_)
        return false;
    start();
    handle_signals();
    while (!check_key(reader_.poll())) {
    }
    return reader_.holds_key();
}

KeyCode Terminal::take_key() {
    wait_for_key(-1, false);
    return reader_.take();
}

void Terminal::drop_typed_ahead() {
    if (restored_)
        return;
    start();
    reader_.discard();
}

void Terminal::centre_screen(bool centred) {
    centred_ = centred;
    if (output_)
        place_screen();
}

void Terminal::clear_for_programs(bool cleared) {
    clear_for_programs_ = cleared;
}

void Terminal::repaint_screen() {
    if (started_ && !handed_over_ && !restored_)
        output_->forget();
}

// Acts on the signals noted since the last look: an ending signal ends the
// program, a stop gives the terminal up and stops, a continue takes it back,
// a resize repaints.
void Terminal::handle_signals() {
    end_if_termination_requested();
    if (g_stop_requested)
        suspend();
    if (g_continued)
        resume();
    if (g_resized)
        present();
}

// Leaves the terminal as a shell expects it and stops the program, as the
// default action of SIGTSTP would; goes on, taking the terminal back, when
// the program is continued.
void Terminal::suspend() {
    g_stop_requested = 0;
    if (handed_over_ || restored_)
        return;
    if (in_foreground()) {
        compose_update();
        output_->release(display_.cursor_row, display_.cursor_col);
        flush_output();
        set_tty_modes(shell_modes_);
    }
    signal(SIGTSTP, SIG_DFL);
    raise(SIGTSTP);
    // Continued (or not stopped at all, in an orphaned process group).
    catch_signal(SIGTSTP, on_stop_signal);
    g_continued = 1;
}

// Takes the terminal back after the program was stopped and continued: its
// own modes, and the whole screen repainted, since others used it meanwhile.
// Continued in the background (bg), it first waits, stopped again, until it
// is the foreground job.
void Terminal::resume() {
    g_continued = 0;
    if (handed_over_ || restored_)
        return;
    wait_for_foreground();
    g_continued = 0;
    make_blocking(STDIN_FILENO);
    make_blocking(STDOUT_FILENO);
    set_tty_modes(program_modes_);
    apply_resize();
    output_->take_over();
    update_screen();
}

// Looks at what a read of the reader ended with: ends the program when the
// input has, drops a key read while the size notice hides the screen (keys
// typed while the program cannot be seen are not acted on; the pause after
// a child, which shows its own line, takes keys whatever the size). True when the
// read is done with: a key is held or there is nothing more to read now.
bool Terminal::check_key(KeyRead r) {
    if (r == KeyRead::Ended)
        end_of_input();
    if (r == KeyRead::Key && too_small_ && !handed_over_) {
        reader_.take();
        return false;
    }
    return true;
}

// Waits until a key is held or the deadline (clock nanoseconds; -1 for
// none) has passed, or with until_clock_set the wall clock was set, acting on
// signals meanwhile. The screen is brought up to date before the wait, when
// the reader holds no whole key and the tty has no byte queued (the reader
// has just read them all), and while keys wait only when it has been behind
// for kMaxUpdateDelayNs: a burst of keys costs the screen of its end.
void Terminal::wait_for_key(int64_t deadline_ns, bool until_clock_set) {
    if (!restored_) {
        start();
        end_if_termination_requested();
    }
    for (;;) {
        handle_signals();
        while (!check_key(reader_.poll())) {
        }
        if (reader_.holds_key()) {
            if (!restored_ && up_to_date_ns_ <= clock_.now_ns() - kMaxUpdateDelayNs)
                update_screen();
            return;
        }
        if (!restored_)
            update_screen();
        const KeyRead r = reader_.wait(deadline_ns);
        // The terminal showed the display all through the wait.
        up_to_date_ns_ = clock_.now_ns();
        if (r == KeyRead::Woken) {
            if (wall_clock_set() && until_clock_set)
                return;
            continue;
        }
        if (!check_key(r))
            continue;
        return;
    }
}

// True when the wall clock was set since the last look (the timer's wait
// was cancelled); the timer is armed again.
bool Terminal::wall_clock_set() {
    if (clock_set_fd_ < 0)
        return false;
    uint64_t expiries = 0;
    const ssize_t n = read(clock_set_fd_, &expiries, sizeof expiries);
    if (n < 0 && errno != ECANCELED)
        return false;  // nothing happened to it
    arm_clock_set_timer(clock_set_fd_);
    return n < 0;
}

// Waits until the program is the terminal's foreground job, stopped
// meanwhile; the terminal's modes are touched only after it. An ending
// signal that comes while it is stopped ends it once it is continued (the
// terminal is then another job's: nothing of it is put back). In a group
// that cannot be stopped it would wait for ever: it ends, saying why.
void Terminal::wait_for_foreground() {
    for (int unstopped = 0; !in_foreground();) {
        if (termination_requested()) {
            restored_ = true;
            end_process(1);
        }
        if (!stop_as_background_job() && ++unstopped == kMaxUnstoppedTries) {
            restored_ = true;
            std::fputs("The terminal is in use by another job, and this one cannot wait for it.\n",
                       stderr);
            end_process(1);
        }
    }
}

// The terminal is gone or closed its input: end the program as on SIGHUP.
void Terminal::end_of_input() {
    hung_up_ = input_.hung_up();
    end_process(1);
}

void Terminal::hand_over() {
    if (!started_ || handed_over_ || restored_)
        return;
    end_if_termination_requested();
    // Stopped with the child (Ctrl-Z, possible as soon as the modes below
    // are in place), the program stops at once and leaves the terminal to
    // the child on stop and continue alike.
    signal(SIGTSTP, SIG_DFL);
    compose_update();
    output_->release(display_.cursor_row, display_.cursor_col);
    if (clear_for_programs_)
        output_->clear_released();
    flush_output();
    set_tty_modes(shell_modes_);
    handed_over_ = true;
}

void Terminal::pause_with(const std::string& line) {
    if (!started_ || !handed_over_ || restored_)
        return;
    take_tty_back();
    output_->say(line);
    flush_output();
    reader_.discard();
    wait_for_key(-1, false);
    reader_.take();
}

// The tty as the program uses it after a child: a child may have made its
// own process group the foreground one and ended, and the program's is made
// foreground again, as a shell takes the terminal back from a job (while the
// session leader's group, the shell's, has it, the program is a background
// job itself and waits); then the tty blocking and in the program's modes.
void Terminal::take_tty_back() {
    const pid_t group = tcgetpgrp(STDIN_FILENO);
    if (group > 0 && group != getpgrp() && group != getsid(0)) {
        TtouBlocked ttou;
        tcsetpgrp(STDIN_FILENO, getpgrp());
    }
    wait_for_foreground();
    make_blocking(STDIN_FILENO);
    make_blocking(STDOUT_FILENO);
    set_tty_modes(program_modes_);
}

void Terminal::take_back() {
    if (!started_ || !handed_over_ || restored_)
        return;
    take_tty_back();
    handed_over_ = false;
    catch_signal(SIGTSTP, on_stop_signal);
    g_stop_requested = 0;
    g_continued = 0;
    // The size may have changed under the child; what it may have left
    // (screen, mouse and other modes, colours, keypad mode, insert mode,
    // scroll region) is undone with the repaint.
    apply_resize();
    output_->take_over();
}

void Terminal::restore() {
    if (!started_ || restored_)
        return;
    restored_ = true;
    // A background job leaves the terminal to the job in the foreground; it
    // gave its own modes up when it was stopped.
    if (!in_foreground())
        return;
    make_blocking(STDIN_FILENO);
    make_blocking(STDOUT_FILENO);
    if (!hung_up_) {
        if (!handed_over_)
            compose_update();
        output_->reset_modes();
        // A child that still runs keeps its cursor where it is.
        if (handed_over_)
            output_->release(-1, 0);
        else
            output_->release(display_.cursor_row, display_.cursor_col);
        flush_output();
    }
    set_tty_modes(shell_modes_);
}
