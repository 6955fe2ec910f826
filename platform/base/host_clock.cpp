// The host's clocks: a monotonic seconds and nanosecond count, and the
// local wall time.
#include "platform/base/host_clock.h"

#include <time.h>

namespace {

// The local wall time, broken down.
struct tm local_now() {
    time_t now = time(nullptr);
    struct tm parts = {};
    localtime_r(&now, &parts);
    return parts;
}

}  // namespace

int32_t HostClock::clock_seconds() {
    return static_cast<int32_t>(now_ns() / kNsPerSecond);
}

int64_t HostClock::now_ns() {
    struct timespec now = {};
    clock_gettime(CLOCK_MONOTONIC, &now);
    return static_cast<int64_t>(now.tv_sec) * kNsPerSecond + now.tv_nsec;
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
