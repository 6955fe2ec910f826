// The ncursesw terminal back end and the keyboard reader.
#define NCURSES_WIDECHAR 1
#include "platform/terminal.h"

#include <curses.h>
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

#include "platform/cp437.h"
#include "platform/key_table.h"
#include "platform/termination.h"

namespace {

constexpr int64_t kNsPerSecond = 1'000'000'000;
// A partial key whose next byte has not come this long after its first is
// decoded as it stands (a lone Esc becomes the Esc key).
constexpr int64_t kPartialWaitNs = 25'000'000;

constexpr char kNotice[] = "Please make the terminal at least 80 x 25 to see the program.";

// PC colour numbers 0 to 7 as curses colours.
constexpr short kCursesColour[8] = {COLOR_BLACK, COLOR_BLUE,    COLOR_GREEN,  COLOR_CYAN,
                                    COLOR_RED,   COLOR_MAGENTA, COLOR_YELLOW, COLOR_WHITE};

volatile std::sig_atomic_t g_resized = 0;

// Notes the new terminal size for the next update and wakes any wait.
void on_resize_signal(int) {
    g_resized = 1;
    notify_signal_wake();
}

// Nanoseconds on CLOCK_MONOTONIC, the clock clock_seconds counts.
int64_t monotonic_ns() {
    timespec ts{};
    clock_gettime(CLOCK_MONOTONIC, &ts);
    return static_cast<int64_t>(ts.tv_sec) * kNsPerSecond + ts.tv_nsec;
}

// A terminfo string capability, or nullptr when the terminal lacks it.
const char* capability(const char* name) {
    char* s = tigetstr(name);
    return s == reinterpret_cast<char*>(-1) ? nullptr : s;
}

// Capability output on its way out, in plain storage so that it still
// works while static objects are destroyed at exit.
char g_emit_buffer[256];
std::size_t g_emit_length = 0;

// Writes the collected capability bytes to the terminal.
void flush_emitted() {
    std::size_t done = 0;
    while (done < g_emit_length) {
        const ssize_t n = write(STDOUT_FILENO, g_emit_buffer + done, g_emit_length - done);
        if (n > 0) {
            done += static_cast<std::size_t>(n);
        } else if (n < 0 && errno != EINTR) {
            break;
        }
    }
    g_emit_length = 0;
}

// Collects one byte of a capability string for emit().
int collect_byte(int c) {
    if (g_emit_length == sizeof g_emit_buffer)
        flush_emitted();
    g_emit_buffer[g_emit_length++] = static_cast<char>(c);
    return c;
}

// Writes a capability string straight to the terminal. ncurses' own output
// is flushed at the end of every doupdate(), so the order is kept.
void emit(const char* s) {
    if (!s)
        return;
    tputs(s, 1, collect_byte);
    flush_emitted();
}

// Sets the cursor shape through the terminal's Ss capability, if it has one
// (1 blinking block, 3 blinking underline).
void emit_cursor_shape(int style) {
    if (const char* ss = capability("Ss"))
        emit(tiparm(ss, style));
}

}  // namespace

Terminal::Terminal(DisplayMemory& display) : display_(display) {}

Terminal::~Terminal() {
    restore();
    if (started_)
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

// Takes the terminal over: signal handlers, locale, ncurses in raw mode.
void Terminal::start() {
    if (started_)
        return;
    install_termination_handlers();
    struct sigaction sa {};
    sa.sa_handler = on_resize_signal;
    sigemptyset(&sa.sa_mask);
    // Restarted, so a resize never fails a file read elsewhere; the wake-up
    // pipe still ends a wait at once.
    sa.sa_flags = SA_RESTART;
    sigaction(SIGWINCH, &sa, nullptr);

    std::setlocale(LC_CTYPE, "");
    utf8_ = std::strcmp(nl_langinfo(CODESET), "UTF-8") == 0;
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
    typeahead(-1);  // keep updates whole, since ncurses does not read the input
    termios modes{};
    if (tcgetattr(STDOUT_FILENO, &modes) == 0) {
        // Enter must reach the decoder as CR and Ctrl-J as LF.
        modes.c_iflag &= ~static_cast<tcflag_t>(ICRNL | INLCR | IGNCR | ISTRIP);
        tcsetattr(STDOUT_FILENO, TCSANOW, &modes);
    }
    def_prog_mode();

    // One screen for the program and its children, so the menu stays visible
    // while a child runs: newterm has queued the switch to the alternate
    // screen; it goes out with a first blank update and endwin() undoes it.
    // The strings are then emptied so ncurses never sends them again. The
    // update after endwin() also ends ncurses' start-up state, in which it
    // flushes its output at every cursor motion; after it each update leaves
    // in one write, so no reader sees a half-drawn screen.
    wnoutrefresh(stdscr);
    doupdate();
    endwin();
    for (const char* name : {"smcup", "rmcup"})
        if (char* s = tigetstr(name); s && s != reinterpret_cast<char*>(-1))
            *s = '\0';
    doupdate();

    colour_ = has_colors();
    if (colour_) {
        start_color();
        use_default_colors();  // pair 0 stays the terminal's own colours
        sixteen_ = COLORS >= 16 && COLOR_PAIRS > 120;
    }
    for (int b = 0; b < 256; ++b) {
        const auto byte = static_cast<uint8_t>(b);
        const char32_t g = cp437::screen_glyph(byte);
        glyphs_[b] = wcwidth(static_cast<wchar_t>(g)) == 1
                         ? g
                         : static_cast<char32_t>(cp437::ascii_stand_in(byte));
    }
    started_ = true;
    set_restore_hook([](void* self) { static_cast<Terminal*>(self)->restore(); }, this);
    too_small_ = LINES < kScreenRows || COLS < kScreenCols;
}

// Takes the size of the terminal anew and plans a full repaint.
void Terminal::apply_resize() {
    g_resized = 0;
    winsize ws{};
    if (ioctl(STDOUT_FILENO, TIOCGWINSZ, &ws) == 0 && ws.ws_row > 0 && ws.ws_col > 0)
        resize_term(ws.ws_row, ws.ws_col);
    too_small_ = LINES < kScreenRows || COLS < kScreenCols;
    notice_shown_ = false;
    full_repaint_ = true;
}

// Shows the one-line notice of a terminal that is too small, once.
void Terminal::show_notice() {
    if (notice_shown_)
        return;
    if (cursor_shown_ != CursorLook::Hidden)
        emit(capability("civis"));
    cursor_shown_ = CursorLook::Hidden;
    leaveok(stdscr, TRUE);
    werase(stdscr);
    mvwaddnstr(stdscr, 0, 0, kNotice, COLS);
    clearok(curscr, TRUE);
    wnoutrefresh(stdscr);
    doupdate();
    notice_shown_ = true;
    full_repaint_ = true;
}

void Terminal::present() {
    if (restored_)
        return;
    start();
    end_if_termination_requested();
    update_screen();
}

// Sends the changes of the display memory and the cursor to the terminal.
void Terminal::update_screen() {
    if (g_resized)
        apply_resize();
    if (handed_over_)
        return;  // the child owns the screen
    if (too_small_) {
        show_notice();
        return;
    }
    const bool mono = display_.video_mode == kMonoVideoMode || !colour_;
    if (mono != shown_mono_)
        full_repaint_ = true;
    shown_mono_ = mono;

    bool changed = full_repaint_;
    if (full_repaint_) {
        clearok(curscr, TRUE);
        cursor_row_shown_ = -1;
    }
    for (int i = 0; i < kScreenCells; ++i) {
        if (full_repaint_ || display_.cells[i] != shown_[i]) {
            draw_cell(i, mono);
            shown_[i] = display_.cells[i];
            changed = true;
        }
    }
    full_repaint_ = false;

    const bool hidden = (display_.cursor_start & kCursorHiddenBit) != 0;
    if (hidden) {
        // Hidden before the update, so the drawing is not seen to move it.
        if (cursor_shown_ != CursorLook::Hidden)
            emit(capability("civis"));
        cursor_shown_ = CursorLook::Hidden;
        leaveok(stdscr, TRUE);
    } else {
        leaveok(stdscr, FALSE);
        wmove(stdscr, display_.cursor_row, display_.cursor_col);
        if (display_.cursor_row != cursor_row_shown_ || display_.cursor_col != cursor_col_shown_)
            changed = true;
    }
    if (changed) {
        wnoutrefresh(stdscr);
        doupdate();
    }
    if (!hidden) {
        cursor_row_shown_ = display_.cursor_row;
        cursor_col_shown_ = display_.cursor_col;
        // A shape covering most of the cell is a block, else an underline.
        const CursorLook want = display_.cursor_start + 2 < display_.cursor_end
                                    ? CursorLook::Block
                                    : CursorLook::Underline;
        if (cursor_shown_ != want) {
            if (cursor_shown_ == CursorLook::Hidden || cursor_shown_ == CursorLook::Unknown)
                emit(capability("cnorm"));
            emit_cursor_shape(want == CursorLook::Block ? 1 : 3);
            cursor_shown_ = want;
        }
    }
}

// Puts one cell of the display memory into ncurses' screen.
void Terminal::draw_cell(int index, bool mono) {
    const Cell cell = display_.cells[index];
    const int row = index / kScreenCols;
    const int col = index % kScreenCols;
    const uint8_t a = cell.attr;
    uint8_t ch = cell.ch;
    attr_t attrs = A_NORMAL;
    short pair = 0;
    if (mono) {
        // As a monochrome adapter shows the attribute.
        if ((a & 0x77) == 0) {
            ch = ' ';  // black on black: nothing visible
        } else {
            if ((a & 0x77) == 0x70)
                attrs |= A_REVERSE;
            else if ((a & 0x07) == 1)
                attrs |= A_UNDERLINE;
            if (a & 0x08)
                attrs |= A_BOLD;
            if (a & 0x80)
                attrs |= A_BLINK;
        }
    } else {
        const int fg = a & 0x0F;
        const int bg = (a >> 4) & 0x07;
        if (a & 0x80)
            attrs |= A_BLINK;
        if (fg == bg) {
            // The glyph would not show: a blank in a pair with that background.
            ch = ' ';
            pair = pair_for(kCursesColour[bg == 7 ? 0 : 7], kCursesColour[bg]);
        } else if (sixteen_) {
            pair = pair_for(kCursesColour[fg & 7] + (fg & 8), kCursesColour[bg]);
        } else {
            if (fg & 8)
                attrs |= A_BOLD;
            pair = pair_for(kCursesColour[fg & 7], kCursesColour[bg]);
        }
    }
    if (utf8_) {
        const wchar_t text[2] = {static_cast<wchar_t>(glyphs_[ch]), L'\0'};
        cchar_t cc{};
        setcchar(&cc, text, attrs, pair, nullptr);
        mvwadd_wch(stdscr, row, col, &cc);
    } else {
        const char key = cp437::line_drawing_key(ch);
        const chtype glyph =
            key ? NCURSES_ACS(key) : static_cast<unsigned char>(cp437::ascii_stand_in(ch));
        mvwaddch(stdscr, row, col, glyph | attrs | COLOR_PAIR(pair));
    }
}

// The colour pair for a curses foreground and background, made on first use.
// When the terminal runs out of pairs, a pair with the same background stands in.
short Terminal::pair_for(int fg, int bg) {
    short& pair = pairs_[fg][bg];
    if (pair != 0)
        return pair;
    if (next_pair_ < COLOR_PAIRS && next_pair_ < 256) {
        pair = static_cast<short>(next_pair_++);
        init_pair(pair, static_cast<short>(fg), static_cast<short>(bg));
        return pair;
    }
    for (auto& row : pairs_)
        if (row[bg] != 0)
            return row[bg];
    return 0;
}

// Moves the terminal's cursor to the display memory's cursor, hidden or not.
void Terminal::place_cursor() {
    leaveok(stdscr, FALSE);
    wmove(stdscr, display_.cursor_row, display_.cursor_col);
    wnoutrefresh(stdscr);
    doupdate();
}

bool Terminal::key_pending() {
    present();
    if (!keys_.empty())
        return true;
    const int64_t now = monotonic_ns();
    wait_for_key((now / kNsPerSecond + 1) * kNsPerSecond);
    return !keys_.empty();
}

bool Terminal::key_ready() {
    if (restored_)
        return false;
    start();
    end_if_termination_requested();
    while (wait_input(0)) {
    }
    resolve_partial();
    return !keys_.empty();
}

KeyCode Terminal::take_key() {
    present();
    wait_for_key(-1);
    const KeyCode key = keys_.front();
    keys_.pop_front();
    return key;
}

// Waits until a key is queued or the deadline (CLOCK_MONOTONIC nanoseconds;
// -1 for none) has passed, repainting on a resize and ending on a signal.
void Terminal::wait_for_key(int64_t deadline_ns) {
    for (;;) {
        end_if_termination_requested();
        if (g_resized)
            present();
        resolve_partial();
        if (!keys_.empty())
            return;
        const int64_t now = monotonic_ns();
        if (deadline_ns >= 0 && now >= deadline_ns)
            return;
        int64_t until = deadline_ns;
        if (!pending_.empty()) {
            const int64_t partial_end = partial_start_ns_ + kPartialWaitNs;
            if (until < 0 || partial_end < until)
                until = partial_end;
        }
        wait_input(until < 0 ? -1 : std::max<int64_t>(until - now, 0));
    }
}

// Waits up to timeout_ns (-1: no limit) for input or a signal, and reads and
// decodes the input that came. True when bytes were read.
bool Terminal::wait_input(int64_t timeout_ns) {
    pollfd fds[2] = {{STDIN_FILENO, POLLIN, 0}, {signal_wake_fd(), POLLIN, 0}};
    timespec timeout{};
    timeout.tv_sec = static_cast<time_t>(timeout_ns / kNsPerSecond);
    timeout.tv_nsec = static_cast<long>(timeout_ns % kNsPerSecond);
    const int n = ppoll(fds, fds[1].fd >= 0 ? 2 : 1, timeout_ns < 0 ? nullptr : &timeout, nullptr);
    if (n < 0) {
        if (errno == EINTR || errno == EAGAIN)
            return false;
        end_of_input(true);
    }
    if (fds[1].revents)
        drain_signal_wake();
    if (fds[0].revents & POLLIN) {
        read_available();
        return true;
    }
    if (fds[0].revents & (POLLHUP | POLLERR | POLLNVAL))
        end_of_input(true);
    return false;
}

// Reads the bytes waiting on the input and decodes the keys complete in them.
void Terminal::read_available() {
    char buf[256];
    const ssize_t n = read(STDIN_FILENO, buf, sizeof buf);
    if (n == 0)
        end_of_input(false);
    if (n < 0) {
        if (errno == EINTR || errno == EAGAIN)
            return;
        end_of_input(true);
    }
    const std::size_t before = pending_.size();
    pending_.append(buf, static_cast<std::size_t>(n));
    // A partial key left over that starts in these bytes starts now.
    if (decode(false) >= before && !pending_.empty())
        partial_start_ns_ = monotonic_ns();
}

// Decodes the pending bytes into keys; with `final`, a partial key is taken
// as it stands. Returns the number of bytes used up.
std::size_t Terminal::decode(bool final) {
    std::size_t used = 0;
    while (used < pending_.size()) {
        const DecodeResult r = decode_key(std::string_view(pending_).substr(used), !final);
        if (r.status == DecodeStatus::Partial)
            break;
        if (r.status == DecodeStatus::Complete)
            push_key(r.key);
        used += r.used;
    }
    pending_.erase(0, used);
    return used;
}

// Decodes a partial key as it stands once its time to grow is over.
void Terminal::resolve_partial() {
    if (!pending_.empty() && monotonic_ns() - partial_start_ns_ >= kPartialWaitNs)
        decode(true);
}

// Queues a key, unless the size notice hides the screen: keys typed while
// the program cannot be seen are not acted on.
void Terminal::push_key(KeyCode key) {
    if (!too_small_)
        keys_.push_back(key);
}

// The terminal is gone or closed its input: end the program as on SIGHUP.
void Terminal::end_of_input(bool hung_up) {
    hung_up_ = hung_up;
    end_process(1);
}

void Terminal::hand_over() {
    if (!started_ || handed_over_ || restored_)
        return;
    present();
    place_cursor();
    emit(capability("sgr0"));
    emit(capability("op"));
    emit(capability("cnorm"));
    emit(capability("Se"));
    cursor_shown_ = CursorLook::Unknown;
    reset_shell_mode();
    handed_over_ = true;
}

void Terminal::take_back() {
    if (!started_ || !handed_over_ || restored_)
        return;
    reset_prog_mode();
    handed_over_ = false;
    // Undo what the child may have left: colours, keypad mode, scroll region.
    emit(capability("sgr0"));
    emit(capability("op"));
    emit(capability("rmkx"));
    if (const char* csr = capability("csr"))
        emit(tiparm(csr, 0, LINES - 1));
    cursor_shown_ = CursorLook::Unknown;
    apply_resize();
}

void Terminal::restore() {
    if (!started_ || restored_)
        return;
    if (!hung_up_ && !handed_over_) {
        update_screen();
        place_cursor();
        emit(capability("sgr0"));
        emit(capability("op"));
        emit(capability("cnorm"));
        emit(capability("Se"));
    }
    reset_shell_mode();
    restored_ = true;
}
