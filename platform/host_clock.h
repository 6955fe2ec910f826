// The host's clocks: a monotonic seconds count and the local wall time.
#pragma once

#include "platform/clock.h"

class HostClock : public Clock {
  public:
    // Whole seconds of CLOCK_MONOTONIC, which never jumps when the wall clock is set.
    int32_t clock_seconds() override;
    // The local date.
    Date read_date() override;
    // The local time of day.
    TimeOfDay read_time() override;
};
