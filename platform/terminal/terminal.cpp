// The terminal back end: ncursesw for the terminal's description and the tty
// modes, TerminalOutput for what is sent, and the keyboard reader.
#define NCURSES_WIDECHAR 1
#include "platform/terminal/terminal.h"

#include <curses.h>
#include <fcntl.h>
#include <langinfo.h>
#include <poll.h>
#include <sys/ioctl.h>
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

constexpr char kNotice[] = "Please make the terminal at least 80 x 25 to see the program.";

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

// The output capabilities of the terminal ncurses has loaded.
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
    c.rmcup = nullptr;  // set by the terminal from its saved copy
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
    TERMINAL* before = cur_term;
    int error = 0;
    if (setupterm(nullptr, STDOUT_FILENO, &error) != OK) {
        set_curterm(before);
        return true;
    }
    const int colours = tigetnum("colors");
    del_curterm(cur_term);
    set_curterm(before);
    return colours < 8;
}

// Takes the terminal over: signal handlers, locale, ncurses' terminal
// description and the tty in raw mode, and the output.
void Terminal::start() {
    if (started_)
        return;
    // Installed before ncurses starts, which then leaves these signals to
    // the program: its own stop handler would put the program's modes back
    // on continue even while a child has the terminal.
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
    use_tioctl(TRUE);
    screen_ = newterm(nullptr, stdout, stdin);
    if (!screen_) {
        std::fputs("The terminal type in TERM is unknown.\n", stderr);
        std::exit(1);
    }
    raw();
    noecho();
    nonl();
    termios modes{};
    if (tcgetattr(STDOUT_FILENO, &modes) == 0) {
        // Enter must reach the decoder as CR and Ctrl-J as LF.
        modes.c_iflag &= ~static_cast<tcflag_t>(ICRNL | INLCR | IGNCR | ISTRIP);
        tcsetattr(STDOUT_FILENO, TCSANOW, &modes);
    }
    key_table_ = terminal_key_table(static_cast<uint8_t>(modes.c_cc[VERASE]));
    def_prog_mode();

    // ncurses is used for the terminal's description and the tty modes only.
    // newterm has queued its start-up strings, the switch to the alternate
    // screen among them; endwin() sends them with the switch back, so the
    // program and its children share one screen, and puts the shell's modes
    // back, which reset_prog_mode() undoes. The strings are emptied so
    // ncurses never sends them again; nothing else of it writes.
    endwin();
    if (const char* s = capability("rmcup"))
        rmcup_ = s;
    for (const char* name : {"smcup", "rmcup"})
        if (char* s = tigetstr(name); s && s != reinterpret_cast<char*>(-1))
            *s = '\0';
    reset_prog_mode();

    TerminalCaps caps = terminal_caps();
    if (!rmcup_.empty())
        caps.rmcup = rmcup_.c_str();
    if (!caps.cup) {
        reset_shell_mode();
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
    rows_ = LINES;
    cols_ = COLS;
    output_->set_size(rows_, cols_);
    too_small_ = rows_ < kScreenRows || cols_ < kScreenCols;
    started_ = true;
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
            output_->draw_notice(kNotice);
        notice_shown_ = true;
        return;
    }
    output_->draw(display_, display_.video_mode == kMonoVideoMode);
}

// Sends the changes of the display memory and the cursor to the terminal.
void Terminal::update_screen() {
    compose_update();
    flush_output();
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
    present();
    if (reader_.holds_key())
        return true;
    const int64_t now = clock_.now_ns();
    wait_for_key((now / kNsPerSecond + 1) * kNsPerSecond);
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
    present();
    wait_for_key(-1);
    return reader_.take();
}

void Terminal::drop_typed_ahead() {
    if (restored_)
        return;
    start();
    reader_.discard();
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
        reset_shell_mode();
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
    reset_prog_mode();
    apply_resize();
    output_->take_over();
    update_screen();
}

// Looks at what a read of the reader ended with: ends the program when the
// input has, drops a key read while the size notice hides the screen (keys
// typed while the program cannot be seen are not acted on). True when the
// read is done with: a key is held or there is nothing more to read now.
bool Terminal::check_key(KeyRead r) {
    if (r == KeyRead::Ended)
        end_of_input();
    if (r == KeyRead::Key && too_small_) {
        reader_.take();
        return false;
    }
    return true;
}

// Waits until a key is held or the deadline (clock nanoseconds; -1 for
// none) has passed, acting on signals meanwhile.
void Terminal::wait_for_key(int64_t deadline_ns) {
    for (;;) {
        handle_signals();
        const KeyRead r = reader_.wait(deadline_ns);
        if (r == KeyRead::Woken || !check_key(r))
            continue;
        return;
    }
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
    flush_output();
    reset_shell_mode();
    handed_over_ = true;
}

void Terminal::take_back() {
    if (!started_ || !handed_over_ || restored_)
        return;
    // A child may have made its own process group the foreground one and
    // ended: the program's is made foreground again, as a shell takes the
    // terminal back from a job. While the session leader's group (the
    // shell's) has it, the program is a background job itself and waits.
    const pid_t group = tcgetpgrp(STDIN_FILENO);
    if (group > 0 && group != getpgrp() && group != getsid(0)) {
        TtouBlocked ttou;
        tcsetpgrp(STDIN_FILENO, getpgrp());
    }
    wait_for_foreground();
    make_blocking(STDIN_FILENO);
    make_blocking(STDOUT_FILENO);
    reset_prog_mode();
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
    reset_shell_mode();
}
