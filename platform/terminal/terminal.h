// The terminal back end: shows the display memory on the terminal (the
// terminfo entry, read once through ncursesw's setupterm, gives the
// terminal's strings; the tty modes are set through termios; the output goes
// through TerminalOutput, one update written whole however slowly the
// terminal takes it (TtyOutput), and none while keys wait to be read) and
// reads the keyboard from file descriptor 0 through a KeyReader, which
// leaves every byte after the key it reads in the kernel's queue. It is the
// Console of the running program, lends the terminal to children, and gives
// it up and takes it back when the program is stopped and continued.
#pragma once

#include <termios.h>

#include <cstdint>
#include <optional>
#include <string>

#include "platform/base/nano_clock.h"
#include "platform/terminal/console.h"
#include "platform/terminal/display_memory.h"
#include "platform/terminal/key_reader.h"
#include "platform/terminal/key_table.h"
#include "platform/terminal/terminal_handover.h"
#include "platform/terminal/terminal_output.h"
#include "platform/terminal/tty_input.h"
#include "platform/terminal/tty_output.h"

class Terminal : public Console, public TerminalHandover {
  public:
    // Shows `display` and times key sequences and waits on `clock` (the
    // count of clock_seconds); both must outlive the terminal. An unfinished
    // key sequence waits escape_wait_ns after its last byte for the next
    // (escape_wait_ns()). Nothing happens to the terminal until the first
    // present() or key read; then the handlers of the ending signals, of
    // resizes and of stop and continue are installed and, once the program
    // is the terminal's foreground job, it is taken over (raw, no echo).
    // Only one Terminal may exist.
    Terminal(DisplayMemory& display, NanoClock& clock, int64_t escape_wait_ns);
    // Restores the terminal when it was taken over.
    ~Terminal() override;
    Terminal(const Terminal&) = delete;
    Terminal& operator=(const Terminal&) = delete;

    // True when the screen should be shown as monochrome (video mode 7):
    // NO_COLOR is set and not empty, or the terminal has fewer than 8
    // colours. Call it before anything is drawn, to set the video mode. It
    // reads the terminal's terminfo entry, which the terminal then uses.
    static bool detect_monochrome();

    // Nothing when TERM names a terminal type whose terminfo entry is there
    // and can move the cursor; else the words that name the problem ("TERM
    // is not set"). The entry read is the one the terminal then uses.
    static std::optional<std::string> type_problem(const char* term);

    // Brings the terminal up to date with the display memory in one write:
    // the cells that look different from what the terminal shows, then the
    // cursor (hidden, block or underline). The screen stands where its fit
    // (Console::fit) puts it; on a terminal one row short it is shown
    // without its spare row. A terminal smaller than that shows a notice.
    void present();

    // True when a whole key has been read. Without one, reads on and waits
    // for input until the next second of the count (which turns with the
    // wall clock's) or a setting of the wall clock. The screen is updated
    // before any wait, and while keys wait to be read only when it has not
    // been for kMaxUpdateDelayNs.
    bool key_pending() override;
    // As key_pending, but waits until the count reaches `second`.
    bool key_pending_until(int32_t second) override;
    // Reads what input is there without waiting; true when a whole key has
    // been read.
    bool key_ready() override;
    // Waits for a key and takes it; the screen is updated as by key_pending.
    KeyCode take_key() override;
    // Empties the kernel's input queue and drops what was read of keys not
    // yet taken.
    void drop_typed_ahead() override;
    // The terminal's screen is taken as unknown: the next update sends every
    // cell, the cursor and the attributes.
    void repaint_screen() override;
    // Cleared, the terminal is lent on a blank screen (hand_over).
    void clear_for_programs(bool cleared) override;

    // Updates the screen, shows the cursor in the terminal's own shape and
    // puts the terminal in the modes found at start; the screen stays, or is
    // cleared in the terminal's own colours with the cursor at its top left
    // when clear_for_programs asks for that. Until
    // take_back, a stop signal stops the program at once and nothing touches
    // the terminal on stop or continue.
    void hand_over() override;
    // While the terminal is lent: its process group in the foreground and
    // raw mode again, so one key ends the wait; the line said after a CR LF
    // in the terminal's own colours; the keys typed before it thrown away,
    // then one key awaited and thrown away. A hang-up or an ending signal
    // ends the program as at any wait.
    void pause_with(const std::string& line) override;
    // Takes the terminal back: the program's process group in the
    // foreground again (from a child's group; while the shell's has it, the
    // program waits stopped), the tty blocking and in raw mode, whatever
    // modes the child left on reset; the next update repaints it all.
    void take_back() override;

    // Puts the terminal back at the end of the program: the screen brought up
    // to date (unless a child has it), the modes a child may have left on
    // reset, cursor shown in its usual shape, attributes reset, the tty
    // blocking with the settings found at start; nothing while the program
    // is not the foreground job. Registered as the restore hook of the exit
    // path; running it more than once does nothing.
    void restore();

    // True once the terminal was taken over.
    bool started() const { return started_; }

    // The longest the screen is left behind the display while keys keep
    // waiting, so a stream of keys that never ends still shows progress.
    static constexpr int64_t kMaxUpdateDelayNs = 50 * kNsPerMillisecond;

  private:
    void start();
    void take_tty_modes();
    void set_tty_modes(const termios& modes);
    void compose_update();
    void update_screen();
    void flush_output();
    void apply_resize();
    void place_screen();
    void release_terminal();
    [[noreturn]] void leave_from_notice();
    void handle_signals();
    void suspend();
    void resume();
    bool check_key(KeyRead r);
    // A deadline of wait_for_key: the next second of the count.
    static constexpr int64_t kUntilNextSecond = -2;
    void wait_for_key(int64_t deadline_ns, bool until_clock_set);
    bool wall_clock_set();
    void wait_for_foreground();
    void take_tty_back();
    [[noreturn]] void end_of_input();

    DisplayMemory& display_;
    NanoClock& clock_;
    bool started_ = false;
    bool restored_ = false;
    bool handed_over_ = false;
    bool hung_up_ = false;
    bool too_small_ = false;
    bool notice_shown_ = false;
    // The fit the screen's place was worked out for, and whether the
    // program had a way out at the notice then.
    ScreenFit placed_fit_;
    bool placed_way_out_ = false;
    bool clear_for_programs_ = false;
    int rows_ = 0;  // the terminal's size
    int cols_ = 0;
    // When the terminal last showed all of the display (clock nanoseconds).
    int64_t up_to_date_ns_ = INT64_MIN;

    // The tty modes found at start, and the program's own (raw, no echo).
    bool have_modes_ = false;
    termios shell_modes_{};
    termios program_modes_{};

    // A timer that never expires, cancelled when the wall clock is set.
    int clock_set_fd_ = -1;

    // What goes to the terminal, and what it shows, made at start; and the
    // writes that send it.
    std::optional<TerminalOutput> output_;
    TtyOutput tty_output_;

    // The key strings of this terminal; made at start.
    KeyTable key_table_;

    // The keyboard: the tty's input queue, read a key at a time.
    TtyInput input_;
    KeyReader reader_;
};
