// Time: a seconds count that never jumps, and the local date and time.
#pragma once

#include <cstdint>

struct Date {
    int16_t year;
    int16_t month;  // 1 to 12
    int16_t day;    // 1 to 31
};

struct TimeOfDay {
    int16_t hour;  // 0 to 23
    int16_t minute;
    int16_t second;
};

class Clock {
public:
    virtual ~Clock() = default;
    // Whole seconds on a clock that does not jump when the wall clock is set.
    virtual int32_t clock_seconds() = 0;
    // Nanoseconds of the same count, for durations finer than a second; by
    // default its whole seconds.
    virtual int64_t clock_nanoseconds() { return int64_t{clock_seconds()} * 1'000'000'000; }
    virtual Date read_date() = 0;
    virtual TimeOfDay read_time() = 0;
};
