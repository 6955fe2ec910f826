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
#include "platform/base/quoted_text.h"
#include "platform/base/termination.h"
#include "platform/terminal/job_control.h"
#include "platform/terminal/key_table.h"
#include "platform/terminal/size_notice.h"
#include "platform/terminal/terminal_caps.h"
#include "platform/terminal/terminfo_keys.h"

namespace {

// How far off the timer that a setting of the wall clock cancels expires: it
// is there to be cancelled, not to expire.
constexpr time_t kClockSetTimerSeconds = 365 * 24 * 3600;

volatile std::sig_atomic_t g_resized = 0;

// Notes the new terminal size for the next update and wakes any wait.
void on_resize_signal(int) {
    g_resized = 1;
    notify_signal_wake();
}

// Catches resizes; restarted, so a resize never fails a file read elsewhere
// (the wake-up pipe still ends a wait at once).
void catch_resizes() {
    struct sigaction sa {};
    sa.sa_handler = on_resize_signal;
    sigemptyset(&sa.sa_mask);
    sa.sa_flags = SA_RESTART;
    sigaction(SIGWINCH, &sa, nullptr);
}

// Takes O_NONBLOCK off the open file of fd, which a child may have left on
// (it would make every later blocking read of the terminal fail at once),
// or puts it on.
void set_blocking(int fd, bool blocking) {
    const int flags = fcntl(fd, F_GETFL);
    if (flags >= 0 && ((flags & O_NONBLOCK) != 0) == blocking)
        fcntl(fd, F_SETFL, blocking ? flags & ~O_NONBLOCK : flags | O_NONBLOCK);
}

// The terminal's open file (standard input and output share it) blocking
// again, as a shell expects it.
void make_blocking() {
    set_blocking(STDIN_FILENO, true);
    set_blocking(STDOUT_FILENO, true);
}

// Reads the terminfo entry of the terminal type (by default TERM's) for the
// terminal on standard output, once for the program's life: later calls give
// the first one's answer. False when there is none.
bool load_terminfo(const char* type = nullptr) {
    static int state = 0;  // 1 loaded, -1 not found
    if (state == 0) {
        int error = 0;
        state = setupterm(type, STDOUT_FILENO, &error) == OK ? 1 : -1;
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

}  // namespace

Terminal::Terminal(DisplayMemory& display, NanoClock& clock, int64_t escape_wait_ns)
    : display_(display),
      clock_(clock),
      tty_output_(STDOUT_FILENO, clock),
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

std::optional<std::string> Terminal::type_problem(const char* term) {
    if (term == nullptr || *term == '\0')
        return "TERM is not set";
    const std::string type = "the terminal type " + quoted_word(term);
    if (!load_terminfo(term))
        return type + " is unknown (TERM)";
    if (!loaded_terminal_caps().cup)
        return type + " cannot move the cursor (TERM)";
    return std::nullopt;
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
    catch_resizes();
    catch_stop_signals();
    // Started as a background job (at a shell prompt with &, under timeout),
    // the program waits, stopped, until it is the foreground job.
    wait_for_foreground();
    clear_continued();
    make_blocking();

    std::setlocale(LC_CTYPE, "");
    const bool utf8 = std::strcmp(nl_langinfo(CODESET), "UTF-8") == 0;
    std::fflush(stdout);
    // The programs' start checks have said so already, with their name.
    if (const auto problem = type_problem(std::getenv("TERM"))) {
        std::fprintf(stderr, "%s\n", problem->c_str());
        std::exit(1);
    }
    take_tty_modes();
    key_table_ = terminal_key_table(static_cast<uint8_t>(shell_modes_.c_cc[VERASE]));

    // The program and its children share the one screen the terminal shows:
    // the alternate screen is never entered.
    const TerminalCaps caps = loaded_terminal_caps();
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
    place_screen();

    // A wait for the next second ends at once when the wall clock is set.
    clock_set_fd_ = timerfd_create(CLOCK_REALTIME, TFD_NONBLOCK | TFD_CLOEXEC);
    if (clock_set_fd_ >= 0) {
        arm_clock_set_timer(clock_set_fd_);
        input_.also_wake_on(clock_set_fd_);
    }
    started_ = true;
}

// Puts the display where its fit puts it in the terminal of this size: at
// the top left or centred (column (W - 80) / 2, row (H - 25) / 2, or
// (H - 24) / 2 without the spare row), all its rows shown or, one row short,
// all but the spare row; or, when it does not fit, the notice is to be
// drawn (again).
void Terminal::place_screen() {
    placed_fit_ = fit;
    placed_way_out_ = static_cast<bool>(leave_at_notice);
    const bool one_row_short = rows_ == kScreenRows - 1 && fit.spare_row.has_value();
    too_small_ = cols_ < kScreenCols || (rows_ < kScreenRows && !one_row_short);
    notice_shown_ = false;
    ScreenPlace place;
    if (!too_small_ && one_row_short)
        place.left_out_row = fit.spare_row;
    if (!too_small_ && fit.centred) {
        const int shown_rows = kScreenRows - (place.left_out_row ? 1 : 0);
        place.top = (rows_ - shown_rows) / 2;
        place.left = (cols_ - kScreenCols) / 2;
        place.set_in = true;
    }
    output_->set_place(place);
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
    if (fit != placed_fit_ || static_cast<bool>(leave_at_notice) != placed_way_out_)
        place_screen();
    if (too_small_) {
        if (!notice_shown_)
            output_->draw_notice(
                size_notice(rows_, cols_, kScreenRows - (fit.spare_row ? 1 : 0), placed_way_out_));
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

// Writes the collected output to the terminal in one write, however slowly
// it takes it. An ending signal that comes while it takes nothing ends the
// program, the bytes not sent going out first with the last output; what a
// terminal that takes no more did not get is sent again, whole, by the next
// update.
void Terminal::flush_output() {
    std::string& bytes = output_->bytes();
    const TtyOutput::Sent sent =
        restored_ ? tty_output_.send_last(bytes) : tty_output_.send_update(bytes);
    if (sent == TtyOutput::Sent::Ending)
        end_process(1);
    if (sent == TtyOutput::Sent::Failed) {
        bytes.clear();
        output_->forget();
    }
}

bool Terminal::key_pending() {
    wait_for_key(kUntilNextSecond, true);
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
    if (stop_requested())
        suspend();
    if (continued())
        resume();
    if (g_resized)
        present();
}

// Leaves the terminal as a shell expects it and stops the program, as the
// default action of SIGTSTP would; goes on, taking the terminal back, when
// the program is continued.
void Terminal::suspend() {
    clear_stop_request();
    if (handed_over_ || restored_)
        return;
    if (in_foreground()) {
        compose_update();
        release_terminal();
        flush_output();
        set_tty_modes(shell_modes_);
    }
    // Others may read the terminal while the program is stopped.
    reader_.recount();
    stop_now();
}

// Takes the terminal back after the program was stopped and continued: its
// own modes, and the whole screen repainted, since others used it meanwhile.
// Continued in the background (bg), it first waits, stopped again, until it
// is the foreground job.
void Terminal::resume() {
    clear_continued();
    if (handed_over_ || restored_)
        return;
    wait_for_foreground();
    clear_continued();
    make_blocking();
    set_tty_modes(program_modes_);
    apply_resize();
    output_->take_over();
    update_screen();
}

// Looks at what a read of the reader ended with: ends the program when the
// input has, drops a key read while the size notice hides the screen (keys
// typed while the program cannot be seen are not acted on; the pause after
// a child, which shows its own line, takes keys whatever the size), but for
// an Esc the notice offers as the way out. True when the read is done with:
// a key is held or there is nothing more to read now.
bool Terminal::check_key(KeyRead r) {
    if (r == KeyRead::Ended)
        end_of_input();
    if (r == KeyRead::Key && too_small_ && !handed_over_) {
        if (reader_.take() == keys::Esc && notice_shown_ && leave_at_notice)
            leave_from_notice();
        return false;
    }
    return true;
}

// Esc at the notice: the notice cleared, and the program's way out taken.
void Terminal::leave_from_notice() {
    output_->draw_notice({});
    leave_at_notice();
    end_process(1);  // in case the way out came back
}

// Adds what gives the terminal up, the cursor where the display has it, or
// where it is while the display is not shown (a child has the screen, or
// the notice).
void Terminal::release_terminal() {
    if (handed_over_ || too_small_)
        output_->release(-1, 0);
    else
        output_->release(display_.cursor_row, display_.cursor_col);
}

// Waits until a key is held or the deadline (clock nanoseconds; -1 for
// none; kUntilNextSecond for the next second of the count when the wait
// begins) has passed, or with until_clock_set the wall clock was set, acting
// on signals meanwhile. The screen is brought up to date before the wait,
// when the reader holds no whole key and the tty has no byte queued (the
// reader has just read them all), and while keys wait only when it has been
// behind for kMaxUpdateDelayNs, as of the time the reader counted the bytes
// of its key: a burst of keys costs the screen of its end, and no reading of
// the clock for each key.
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
            if (!restored_ && up_to_date_ns_ <= reader_.counted_at_ns() - kMaxUpdateDelayNs)
                update_screen();
            return;
        }
        if (!restored_)
            update_screen();
        if (deadline_ns == kUntilNextSecond)
            deadline_ns = (clock_.now_ns() / kNsPerSecond + 1) * kNsPerSecond;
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
    const ForegroundWait wait = wait_until_foreground();
    if (wait == ForegroundWait::Foreground)
        return;
    restored_ = true;
    if (wait == ForegroundWait::Orphaned)
        std::fputs("The terminal is in use by another job, and this one cannot wait for it.\n",
                   stderr);
    end_process(1);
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
    stop_at_once();
    compose_update();
    release_terminal();
    if (clear_for_programs_)
        output_->clear_released();
    flush_output();
    set_tty_modes(shell_modes_);
    handed_over_ = true;
    // The child reads from the queue the reader counted.
    reader_.recount();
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
    take_foreground_from_child();
    wait_for_foreground();
    make_blocking();
    set_tty_modes(program_modes_);
}

void Terminal::take_back() {
    if (!started_ || !handed_over_ || restored_)
        return;
    take_tty_back();
    handed_over_ = false;
    catch_stop_signals();
    clear_stop_request();
    clear_continued();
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
    if (!hung_up_) {
        if (!handed_over_)
            compose_update();
        output_->reset_modes();
        release_terminal();
        // The last output waits for a terminal that takes nothing only so
        // long (TtyOutput::send_last), whatever the open file was left in.
        set_blocking(STDOUT_FILENO, false);
        flush_output();
    }
    make_blocking();
    set_tty_modes(shell_modes_);
}
