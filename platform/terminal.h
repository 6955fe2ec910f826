// The terminal back end: shows the display memory on the terminal (ncursesw
// gives the terminal's description and keeps the tty modes; the output goes
// through TerminalOutput, one write per update) and decodes the keyboard
// from the raw input bytes on file descriptor 0. It is the Console of the
// running program and lends the terminal to children.
#pragma once

#include <cstdint>
#include <deque>
#include <optional>
#include <string>

#include "platform/console.h"
#include "platform/display_memory.h"
#include "platform/key_table.h"
#include "platform/terminal_handover.h"
#include "platform/terminal_output.h"

struct screen;  // ncurses' SCREEN, kept out of this header with its macros

class Terminal : public Console, public TerminalHandover {
  public:
    // Shows `display`, which must outlive the terminal. Nothing happens to
    // the terminal until the first present() or key read; then it is taken
    // over (raw, no echo) and the SIGTERM/SIGHUP handlers are installed if
    // they are not yet. Only one Terminal may exist.
    explicit Terminal(DisplayMemory& display);
    // Restores the terminal when it was taken over.
    ~Terminal() override;
    Terminal(const Terminal&) = delete;
    Terminal& operator=(const Terminal&) = delete;

    // True when the screen should be shown as monochrome (video mode 7):
    // NO_COLOR is set and not empty, or the terminal has fewer than 8
    // colours. Call it before anything is drawn, to set the video mode.
    static bool detect_monochrome();

    // Brings the terminal up to date with the display memory in one write:
    // the cells that look different from what the terminal shows, then the
    // cursor (hidden, block or underline). A terminal smaller than 80 x 25
    // shows a notice.
    void present();

    // Updates the screen; true when a key is queued. With none, waits for
    // input, but not past the next change of the whole CLOCK_MONOTONIC
    // second.
    bool key_pending() override;
    // Decodes what input is there without waiting; true when a key is queued.
    bool key_ready() override;
    // Updates the screen, waits for a key and takes it.
    KeyCode take_key() override;

    // Updates the screen, shows the cursor in the terminal's own shape and
    // puts the terminal in the modes found at start; the screen stays.
    void hand_over() override;
    // Takes the terminal back in raw mode; the next update repaints it all.
    void take_back() override;

    // Puts the terminal back at the end of the program: the screen brought up
    // to date, cursor shown in its usual shape, attributes reset, the tty
    // settings found at start. Registered as the restore hook of the exit
    // path; running it more than once does nothing.
    void restore();

    // True once the terminal was taken over.
    bool started() const { return started_; }

  private:
    void start();
    void compose_update();
    void update_screen();
    void flush_output();
    void apply_resize();
    void wait_for_key(int64_t deadline_ns);
    bool wait_input(int64_t timeout_ns);
    void read_available();
    std::size_t decode(bool final);
    void resolve_partial();
    void push_key(KeyCode key);
    [[noreturn]] void end_of_input(bool hung_up);

    DisplayMemory& display_;
    struct screen* screen_ = nullptr;
    bool started_ = false;
    bool restored_ = false;
    bool handed_over_ = false;
    bool hung_up_ = false;
    bool too_small_ = false;
    bool notice_shown_ = false;
    int rows_ = 0;  // the terminal's size
    int cols_ = 0;

    // What goes to the terminal, and what it shows; made at start.
    std::optional<TerminalOutput> output_;

    // The key strings of this terminal; made at start.
    KeyTable key_table_;

    // Input bytes not yet decoded, the time the partial key in them began,
    // and the decoded keys.
    std::string pending_;
    int64_t partial_start_ns_ = 0;
    std::deque<KeyCode> keys_;
};
