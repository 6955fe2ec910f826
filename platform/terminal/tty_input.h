// The terminal's input as the key reader's byte source: a wait on the tty
// and the signal wake-up pipe together, the count of bytes the kernel holds,
// reads of one byte, and the flush that empties the kernel's queue.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>

#include "platform/terminal/key_reader.h"

class TtyInput : public KeySource {
  public:
    // Reads the terminal on fd (standard input in the programs).
    explicit TtyInput(int fd) : fd_(fd) {}

    // Waits with ppoll, beside the wake-up pipe of the signal handlers; a
    // wake-up is drained before it is reported.
    Wait wait(int64_t timeout_ns) override;
    // The bytes in the kernel's input queue (FIONREAD).
    std::size_t ready() override;
    // One read of one byte; empty on end of input or a read error.
    std::optional<uint8_t> read_byte() override;
    // tcflush(TCIFLUSH): what was typed and not read is gone.
    void flush() override;

    // True once the input ended by a hang-up or an error rather than by a
    // read of zero bytes.
    bool hung_up() const { return hung_up_; }

  private:
    int fd_;
    bool ended_ = false;
    bool hung_up_ = false;
};
