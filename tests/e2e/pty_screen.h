// The end-to-end test harness: a program run in a fresh pseudo-terminal whose
// output is read back through a libvterm screen, so a test can type keys and
// look at cells (characters, PC colours, attributes), the cursor, the raw
// bytes received, the terminal modes and the exit status.
//
// Output is taken in on demand: every query first reads whatever the program
// has written so far, and the wait_* calls keep reading until their condition
// holds or the time runs out. Nothing runs in the background.
#pragma once

#include <gtest/gtest.h>
#include <sys/types.h>
#include <termios.h>

#include <chrono>
#include <cstddef>
#include <functional>
#include <map>
#include <optional>
#include <ostream>
#include <string>
#include <string_view>
#include <vector>

#include "tests/e2e/config_folders.h"

struct VTerm;
struct VTermScreen;
struct VTermState;

namespace e2e {

using Clock = std::chrono::steady_clock;
using Millis = std::chrono::milliseconds;

// Default time any wait gives a program; generous because test machines are slow.
inline constexpr Millis kWait{10000};

// Byte strings an xterm-like terminal sends for the keys the programs use
// (cursor keys as in normal cursor mode; see PtyScreen::press for the form
// that follows the terminal's current mode).
namespace key {
inline constexpr std::string_view Enter = "\r";
inline constexpr std::string_view CtrlEnter = "\n";  // Ctrl-J
inline constexpr std::string_view Esc = "\x1b";
inline constexpr std::string_view Tab = "\t";
inline constexpr std::string_view ShiftTab = "\x1b[Z";
inline constexpr std::string_view Backspace = "\x7f";
inline constexpr std::string_view CtrlBackspace = "\x08";
inline constexpr std::string_view Up = "\x1b[A";
inline constexpr std::string_view Down = "\x1b[B";
inline constexpr std::string_view Right = "\x1b[C";
inline constexpr std::string_view Left = "\x1b[D";
inline constexpr std::string_view Home = "\x1b[H";
inline constexpr std::string_view End = "\x1b[F";
inline constexpr std::string_view Ins = "\x1b[2~";
inline constexpr std::string_view Del = "\x1b[3~";
inline constexpr std::string_view PgUp = "\x1b[5~";
inline constexpr std::string_view PgDn = "\x1b[6~";
inline constexpr std::string_view CtrlHome = "\x1b[1;5H";
inline constexpr std::string_view CtrlEnd = "\x1b[1;5F";
inline constexpr std::string_view CtrlLeft = "\x1b[1;5D";
inline constexpr std::string_view CtrlRight = "\x1b[1;5C";
inline constexpr std::string_view CtrlPgUp = "\x1b[5;5~";
inline constexpr std::string_view CtrlPgDn = "\x1b[6;5~";
inline constexpr std::string_view CtrlR = "\x12";
inline constexpr std::string_view CtrlT = "\x14";
inline constexpr std::string_view CtrlU = "\x15";
inline constexpr std::string_view CtrlY = "\x19";
inline constexpr std::string_view F1 = "\x1bOP";
inline constexpr std::string_view F2 = "\x1bOQ";
inline constexpr std::string_view F3 = "\x1bOR";
inline constexpr std::string_view F4 = "\x1bOS";
inline constexpr std::string_view F5 = "\x1b[15~";
inline constexpr std::string_view F6 = "\x1b[17~";
inline constexpr std::string_view F7 = "\x1b[18~";
inline constexpr std::string_view F8 = "\x1b[19~";
inline constexpr std::string_view F9 = "\x1b[20~";
inline constexpr std::string_view F10 = "\x1b[21~";
}  // namespace key

// Keys encoded by the emulated terminal itself, as it would for a user.
enum class Key {
    Enter,
    Tab,
    Backspace,
    Esc,
    Up,
    Down,
    Left,
    Right,
    Ins,
    Del,
    Home,
    End,
    PgUp,
    PgDn,
    F1,
    F2,
    F3,
    F4,
    F5,
    F6,
    F7,
    F8,
    F9,
    F10,
};

// Modifier keys held with a Key; may be combined with |.
enum Mod : int { kNoMod = 0, kShift = 1, kAlt = 2, kCtrl = 4 };

// What a program is started with.
struct PtyOptions {
    std::vector<std::string> argv{};  // argv[0] is the program (searched on PATH without a '/')
    std::string program{};            // the file started when argv[0] is another name ("-parvelin")
    // Added or replacing. The test's own XDG_CONFIG_DIRS and XDG_CONFIG_HOME
    // never pass: either is an empty temporary folder unless set here.
    std::map<std::string, std::string> env{};
    std::vector<std::string> unset{};  // removed after env is applied
    std::string cwd{};                 // empty: the test's own directory
    int rows = 25;
    int cols = 80;
    std::string term = "xterm-256color";
    std::optional<termios> modes{};  // the pty's modes at start; empty: the kernel's cooked default
    std::string typed_ahead{};  // input already waiting in the terminal when the program starts
};

// One cell of the emulated screen.
struct ScreenCell {
    std::string ch = " ";  // UTF-8; a blank for an empty cell
    int fg = 7;            // PC colour numbers 0-15 (1 blue, 4 red, 6 brown, 8-15 bright)
    int bg = 0;
    bool bold = false;
    bool blink = false;
    bool reverse = false;
    bool underline = false;
    // Neither a foreground nor a background colour set: the terminal's own.
    bool default_colours = true;

    // The PC attribute byte these colours make: bg << 4 | fg, bit 7 for blink.
    int attribute() const { return (blink ? 0x80 : 0) | (bg & 7) << 4 | (fg & 15); }
    // A one-line description for failure messages.
    std::string describe() const;
};

enum class CursorShape { Block, Underline, Bar };

// Where the terminal's cursor is and how it looks.
struct CursorState {
    int row = 0;
    int col = 0;
    bool visible = true;
    CursorShape shape = CursorShape::Block;
};

// How a program ended: with an exit status, or killed by a signal.
struct ExitStatus {
    bool signaled = false;
    int value = 0;  // the exit status, or the signal number

    // An ordinary exit with this status.
    static ExitStatus exited(int code) { return {false, code}; }
    // An end by this signal.
    static ExitStatus killed_by(int sig) { return {true, sig}; }
    bool operator==(const ExitStatus&) const = default;
};
// Prints an exit status in gtest messages.
void PrintTo(const ExitStatus& s, std::ostream* os);
std::ostream& operator<<(std::ostream& os, const ExitStatus& s);

// A row and column on the screen.
struct Position {
    int row = 0;
    int col = 0;
    bool operator==(const Position&) const = default;
};

// Bytes the program wrote, as one read from the pty returned them.
struct OutputChunk {
    Clock::time_point at;
    std::string bytes;
};

class PtyScreen {
  public:
    // Starts the program; throws std::runtime_error when it cannot be started.
    explicit PtyScreen(PtyOptions options);
    // Shorthand: the program with default options.
    explicit PtyScreen(std::vector<std::string> argv);
    // Kills the program's process group if it still runs, and reaps it.
    ~PtyScreen();
    PtyScreen(const PtyScreen&) = delete;
    PtyScreen& operator=(const PtyScreen&) = delete;

    pid_t pid() const { return pid_; }
    int rows() const { return rows_; }
    int cols() const { return cols_; }

    // --- The screen ---
    // The characters of len cells from (row, col), as UTF-8; blanks past the row's end.
    std::string text(int row, int col, int len);
    // The whole row as UTF-8, trailing blanks kept.
    std::string row_text(int row);
    // Every row, trailing blanks removed.
    std::vector<std::string> lines();
    // The cell at (row, col).
    ScreenCell cell(int row, int col);
    // The cursor position, visibility and shape.
    CursorState cursor();
    // The first place the text shows, scanning rows from the top.
    std::optional<Position> find(std::string_view text);
    // Times the program rang the bell.
    int bell_count();
    // The whole screen as numbered lines with the cursor, for failure messages.
    std::string dump();

    // --- Waiting (the result carries the screen dump when it fails) ---
    // Waits until the screen shows text at (row, col).
    testing::AssertionResult wait_for_text(int row, int col, std::string_view text,
                                           Millis timeout = kWait);
    // Waits until done() holds; what names the condition in the failure message.
    testing::AssertionResult wait_until(const std::function<bool()>& done, std::string_view what,
                                        Millis timeout = kWait);
    // Waits until the program has written nothing for the quiet period.
    testing::AssertionResult wait_quiet(Millis quiet, Millis timeout = kWait);
    // Takes in output for the given time, whatever arrives.
    void pump(Millis how_long);

    // --- Input ---
    // Writes bytes to the program's terminal as typed keys.
    void send(std::string_view bytes);
    // Types a key as the terminal encodes it in its current modes (cursor keys
    // become ESC O A after the program asks for application cursor keys).
    void press(Key k, int mods = kNoMod);

    // --- The process ---
    // Waits for the program to end; empty when it still runs at the timeout.
    std::optional<ExitStatus> wait_exit(Millis timeout = kWait);
    // True until the program has been seen to end.
    bool running();
    // Closes the terminal's master side, as when the terminal window is closed.
    void hangup();
    // Sends a signal to the program.
    void kill(int sig);
    // Changes the terminal size; the kernel sends the program SIGWINCH.
    void resize(int rows, int cols);
    // The terminal's foreground process group; -1 when it cannot be told.
    pid_t foreground_group();

    // --- Terminal modes ---
    // The pty's modes before the program started.
    const termios& start_modes() const { return start_modes_; }
    // The pty's modes now, read from the master side; empty after hangup().
    std::optional<termios> tty_modes();
    // A DEC private mode as the emulated terminal holds it, asked with DECRQM:
    // true when set, false when reset, empty for a mode it does not know
    // (mode 9, X10 mouse reports, for one: read the raw bytes for those).
    std::optional<bool> dec_mode(int mode);
    // True while the keypad sends its application sequences (ESC =), false in
    // its normal mode (ESC >).
    bool keypad_application();

    // --- Raw output ---
    // Every chunk of bytes received, with the time it was read.
    const std::vector<OutputChunk>& log();
    // Every byte received, in one string.
    std::string received();
    // Bytes received in all.
    std::size_t bytes_received();
    // Bytes received in chunks read at or after the given time.
    std::size_t bytes_since(Clock::time_point t);

  private:
    void start(const PtyOptions& options);
    bool take_output(int timeout_ms);
    void feed(const char* bytes, std::size_t n);
    void flush_outbox(bool wait);
    void reap(bool block);
    friend struct PtyScreenCallbacks;

    int master_ = -1;
    pid_t pid_ = -1;
    bool eof_ = false;
    std::optional<ExitStatus> status_;
    int rows_;
    int cols_;
    termios start_modes_{};
    VTerm* vt_ = nullptr;
    VTermScreen* screen_ = nullptr;
    VTermState* state_ = nullptr;
    std::string outbox_;  // bytes waiting to go to the program
    std::vector<OutputChunk> log_;
    std::size_t total_bytes_ = 0;
    CursorState cursor_;
    int bells_ = 0;
    // The program's XDG folders where the options set none.
    EmptyConfigFolders config_folders_;
};

// Compares two sets of terminal modes; on a difference names the fields and flags.
testing::AssertionResult same_modes(const termios& expected, const termios& actual);

}  // namespace e2e
