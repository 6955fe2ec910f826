// The terminal's output: each update written whole, however slowly the
// terminal takes it. A descriptor that another program left non-blocking
// takes what it has room for; the rest waits for room (poll for output)
// beside the signals' wake-up pipe, so an ending signal still ends the
// program while the terminal takes nothing.
#pragma once

#include <cstdint>
#include <string>

#include "platform/base/nano_clock.h"

class TtyOutput {
  public:
    // Writes to the terminal on fd (standard output in the programs), with
    // the waits of the last output timed on clock, which must outlive it.
    TtyOutput(int fd, NanoClock& clock) : fd_(fd), clock_(clock) {}

    // How a write of the bytes ended.
    enum class Sent {
        All,     // every byte went out
        Ending,  // an ending signal came first; the bytes not sent are left
        Failed,  // the terminal takes no more: an error, or a write of no byte
    };

    // Writes an update, waiting for room as long as it takes, until an
    // ending signal comes. What was sent is taken off the bytes.
    Sent send_update(std::string& bytes);

    // Writes the program's last output (the terminal put back as it was
    // found): the program ends anyway, so once the terminal has taken
    // nothing for kLastOutputWaitNs the rest is dropped (Failed).
    Sent send_last(std::string& bytes);

    // How long the last output waits for a terminal that takes nothing.
    static constexpr int64_t kLastOutputWaitNs = 500 * kNsPerMillisecond;

  private:
    Sent send(std::string& bytes, bool last);
    bool wait_for_room(int64_t timeout_ns, bool& woken);

    int fd_;
    NanoClock& clock_;
};
