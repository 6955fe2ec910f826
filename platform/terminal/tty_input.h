// The terminal's input as the key reader's byte source: a wait on the tty,
// the signal wake-up pipe and one more descriptor together, the count of bytes the kernel holds,
// reads of one byte, and the flush that empties the kernel's queue.
#pragma once

#include <cstddef>
#include <cstdint>

#include "platform/terminal/key_reader.h"

class TtyInput : public KeySource {
  public:
    // Reads the terminal on fd (standard input in the programs).
    explicit TtyInput(int fd) : fd_(fd) {}

    // Waits with ppoll, beside the wake-up pipe of the signal handlers and
    // the descriptor of also_wake_on; a wake-up of the pipe is drained before
    // it is reported, the other descriptor is left to its owner.
    Wait wait(int64_t timeout_ns) override;
    // A further descriptor (-1: none) whose input ends a wait as a wake-up.
    void also_wake_on(int fd) { wake_fd_ = fd; }
    // The bytes in the kernel's input queue (FIONREAD).
    std::size_t ready() override;
    // One read of one byte: Ended on end of input or a read error, None
    // when a descriptor left non-blocking has no byte after all.
    Byte read_byte() override;
    // tcflush(TCIFLUSH): what was typed and not read is gone.
    void flush() override;

    // True once the input ended by a hang-up or an error rather than by a
    // read of zero bytes.
    bool hung_up() const { return hung_up_; }

  private:
    int fd_;
    int wake_fd_ = -1;
    bool ended_ = false;
    bool hung_up_ = false;
};
