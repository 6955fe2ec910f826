// The host's clocks: CLOCK_MONOTONIC with an offset that puts its seconds in
// step with the wall clock's, and the local wall time.
#include "platform/base/host_clock.h"

#include <time.h>

namespace {

// A reading of the wall clock further from the monotonic one than this has
// been set meanwhile.
constexpr int64_t kStepNs = 1'000'000;

// Two wall clock readings around a monotonic one further apart than this
// were interrupted: they say nothing about the phase.
constexpr int64_t kReadingGapNs = 50'000;

// clock_seconds looks at the wall clock again at its first call after a
// pause of this long (a wait for a key that a setting of the wall clock
// ended included), and at least this often while calls come closer together
// (a loop that reads key after key): such a loop does not pay for a reading
// of the wall clock with every key, and a setting is still followed within
// a millisecond.
constexpr int64_t kPauseNs = 50'000;
constexpr int64_t kRecheckNs = 1'000'000;

// Nanoseconds of a clock.
int64_t read_ns(clockid_t id) {
    struct timespec t = {};
    clock_gettime(id, &t);
    return static_cast<int64_t>(t.tv_sec) * kNsPerSecond + t.tv_nsec;
}

// x modulo one second, from 0 to just under a second.
int64_t fraction(int64_t x) {
    const int64_t f = x % kNsPerSecond;
    return f < 0 ? f + kNsPerSecond : f;
}

}  // namespace

// The local wall time, broken down (from clock_gettime, whose seconds turn
// exactly with the wall clock's, unlike the tick-coarse time()), with the
// time zone looked at again once a second (tzset reads TZ and the zone's
// file when they changed).
struct tm HostClock::local_now() {
    const time_t now = static_cast<time_t>(read_ns(CLOCK_REALTIME) / kNsPerSecond);
    if (now != zone_checked_at_) {
        tzset();
        zone_checked_at_ = now;
    }
    struct tm parts = {};
    localtime_r(&now, &parts);
    return parts;
}

int64_t wall_aligned(int64_t now, int64_t wall) {
    const int64_t target = fraction(wall - kWallSecondLagNs);
    int64_t off = fraction(target - fraction(now));  // how far now is behind its place
    if (off > kNsPerSecond / 2)
        off -= kNsPerSecond;
    if (off >= -kStepNs && off <= kStepNs)
        return now;
    return (now / kNsPerSecond + 1) * kNsPerSecond + target;
}

HostClock::HostClock() {
    const int64_t wall = read_ns(CLOCK_REALTIME);
    const int64_t mono = read_ns(CLOCK_MONOTONIC);
    offset_ns_ = fraction(wall - kWallSecondLagNs - mono);
}

// Checks the phase against the wall clock and follows it when the wall clock
// was set.
void HostClock::follow_wall_clock() {
    const int64_t before = read_ns(CLOCK_REALTIME);
    const int64_t now = now_ns();
    const int64_t after = read_ns(CLOCK_REALTIME);
    if (after - before > kReadingGapNs || after < before)
        return;
    offset_ns_ += wall_aligned(now, before + (after - before) / 2) - now;
}

int32_t HostClock::clock_seconds() {
    const int64_t mono = read_ns(CLOCK_MONOTONIC);
    int64_t now = mono + offset_ns_;
    const bool look = mono - last_call_ns_ >= kPauseNs || mono - last_look_ns_ >= kRecheckNs;
    last_call_ns_ = mono;
    // One reading of the wall clock tells that the two are in step, as they
    // are but after a setting of the wall clock; the careful check is for
    // when they seem not to be.
    if (look) {
        last_look_ns_ = mono;
        if (wall_aligned(now, read_ns(CLOCK_REALTIME)) != now) {
            follow_wall_clock();
            now = now_ns();
        }
    }
    return static_cast<int32_t>(now / kNsPerSecond);
}

int64_t HostClock::now_ns() {
    return read_ns(CLOCK_MONOTONIC) + offset_ns_;
}

Date HostClock::read_date() {
    struct tm parts = local_now();
    return Date{static_cast<int16_t>(parts.tm_year + 1900), static_cast<int16_t>(parts.tm_mon + 1),
                static_cast<int16_t>(parts.tm_mday)};
}

TimeOfDay HostClock::read_time() {
    // A leap second (60) is shown as 59, as a PC clock has no such second.
    struct tm parts = local_now();
    return TimeOfDay{static_cast<int16_t>(parts.tm_hour), static_cast<int16_t>(parts.tm_min),
                     static_cast<int16_t>(parts.tm_sec > 59 ? 59 : parts.tm_sec)};
}
