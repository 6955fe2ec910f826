// Time in nanoseconds on the clock that clock_seconds counts (it never jumps
// when the wall clock is set), for waits shorter than a second.
#pragma once

#include <cstdint>

inline constexpr int64_t kNsPerSecond = 1'000'000'000;
inline constexpr int64_t kNsPerMillisecond = 1'000'000;

class NanoClock {
  public:
    virtual ~NanoClock() = default;
    // Nanoseconds since some fixed point in the past.
    virtual int64_t now_ns() = 0;
};
