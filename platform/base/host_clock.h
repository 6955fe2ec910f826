// The host's clocks: a monotonic seconds count and nanosecond count, and the
// local wall time.
#pragma once

#include "platform/base/clock.h"
#include "platform/base/nano_clock.h"

class HostClock : public Clock, public NanoClock {
  public:
    // Whole seconds of CLOCK_MONOTONIC, which never jumps when the wall clock is set.
    int32_t clock_seconds() override;
    // Nanoseconds of the same CLOCK_MONOTONIC.
    int64_t now_ns() override;
    // The local date.
    Date read_date() override;
    // The local time of day.
    TimeOfDay read_time() override;
};
