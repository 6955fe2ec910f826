// The key reader's byte source and clock as a test scripts them: bytes that
// arrive at given times, signals that wake a wait, the end of the input,
// and a clock that only the waits and reads move. The unit tests and the
// key decoder's fuzzer drive the reader with them.
#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <deque>
#include <limits>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>

#include "platform/base/nano_clock.h"
#include "platform/terminal/key_reader.h"

// A clock the test moves.
class TestClock : public NanoClock {
  public:
    int64_t now = 0;
    int64_t now_ns() override { return now; }
};

// Bytes that arrive at given times. A wait moves the clock on to the next
// arrival or wake-up, or by its whole timeout.
class ScriptedInput : public KeySource {
  public:
    explicit ScriptedInput(TestClock& clock) : clock_(clock) {}

    // The bytes arrive, all of them, at the time.
    void type(int64_t at, std::string_view bytes) {
        for (char b : bytes)
            queue_.push_back({at, static_cast<uint8_t>(b)});
    }
    // A signal wakes a wait at the time.
    void wake(int64_t at) { wake_at_ = at; }
    // After the bytes typed, the input ends.
    void end() { ended_ = true; }
    // True when every byte typed has been read.
    bool empty() const { return queue_.empty(); }
    // Every byte not read yet, arrived or not.
    std::string left() const {
        std::string s;
        for (const Arrival& b : queue_)
            s.push_back(static_cast<char>(b.value));
        return s;
    }
    int reads = 0;

    Wait wait(int64_t timeout_ns) override {
        if (ready() > 0)
            return Wait::Input;
        const int64_t limit =
            timeout_ns < 0 ? std::numeric_limits<int64_t>::max() : clock_.now + timeout_ns;
        const int64_t next =
            queue_.empty() ? std::numeric_limits<int64_t>::max() : queue_.front().at;
        if (wake_at_ && *wake_at_ <= std::min(next, limit)) {
            clock_.now = std::max(clock_.now, *wake_at_);
            wake_at_.reset();
            return Wait::Woken;
        }
        if (queue_.empty() && ended_)
            return Wait::Input;
        if (next <= limit) {
            clock_.now = next;
            return Wait::Input;
        }
        if (timeout_ns < 0)
            throw std::runtime_error("waits for input that never comes");
        clock_.now = limit;
        return Wait::Timeout;
    }
    std::size_t ready() override {
        std::size_t n = 0;
        while (n < queue_.size() && queue_[n].at <= clock_.now)
            ++n;
        return n;
    }
    Byte read_byte() override {
        if (queue_.empty())
            return {Byte::Status::Ended};
        clock_.now = std::max(clock_.now, queue_.front().at);
        ++reads;
        const uint8_t b = queue_.front().value;
        queue_.pop_front();
        return {Byte::Status::Read, b};
    }
    void flush() override {
        for (std::size_t n = ready(); n > 0; --n)
            queue_.pop_front();
    }

  private:
    struct Arrival {
        int64_t at;
        uint8_t value;
    };
    TestClock& clock_;
    std::deque<Arrival> queue_;
    std::optional<int64_t> wake_at_;
    bool ended_ = false;
};
