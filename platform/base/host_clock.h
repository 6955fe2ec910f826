// The host's clocks: a monotonic seconds and nanosecond count whose seconds
// turn with those of the wall clock, and the local wall time.
#pragma once

#include <cstdint>
#include <ctime>

#include "platform/base/clock.h"
#include "platform/base/nano_clock.h"

// How long after the wall clock's second the count's second turns: long
// enough that the wall clock has surely turned when a wait for the count's
// second ends, short against what a reader of the clock label can see.
inline constexpr int64_t kWallSecondLagNs = 500'000;

// Where a count that runs with CLOCK_MONOTONIC should stand so that its
// seconds turn kWallSecondLagNs after those of the wall clock, given its
// reading `now` and the wall clock's `wall` at the same moment: `now` itself
// when it already does (within a millisecond), else (the wall clock was set)
// a reading in the next whole second or later with the wall clock's
// fraction, so the count never goes back and its second turns at once.
int64_t wall_aligned(int64_t now, int64_t wall);

class HostClock : public Clock, public NanoClock {
  public:
    // Takes the phase of the wall clock's seconds.
    HostClock();
    // Whole seconds of the count, which never jumps with the wall clock; a
    // setting of the wall clock is followed here, by at most two seconds
    // forward, so its seconds and the count's turn together again.
    int32_t clock_seconds() override;
    // The nanoseconds of now_ns, whose whole seconds clock_seconds counts.
    int64_t clock_nanoseconds() override { return now_ns(); }
    // Nanoseconds of the same count: CLOCK_MONOTONIC and a fixed offset.
    int64_t now_ns() override;
    // The local date, from the wall clock (a change of time zone is seen).
    Date read_date() override;
    // The local time of day, likewise.
    TimeOfDay read_time() override;

  private:
    void follow_wall_clock();
    struct tm local_now();

    int64_t offset_ns_ = 0;  // added to CLOCK_MONOTONIC
    // CLOCK_MONOTONIC at clock_seconds' last call and at its last look at
    // the wall clock.
    int64_t last_call_ns_ = INT64_MIN / 2;
    int64_t last_look_ns_ = INT64_MIN / 2;
    time_t zone_checked_at_ = -1;  // the wall clock's second of the last look at the zone
};
