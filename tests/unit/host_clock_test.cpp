// The host's clocks: the count whose seconds turn with the wall clock's, how
// it follows a setting of the wall clock without going back, and the local
// time that follows a change of time zone.
#include "platform/base/host_clock.h"

#include <gtest/gtest.h>
#include <time.h>

#include <cstdlib>
#include <optional>
#include <string>

namespace {

constexpr int64_t kSecond = kNsPerSecond;
constexpr int64_t kMs = kNsPerMillisecond;

TEST(WallAligned, KeepsACountInStepAndMovesOneThatIsNotOnAtOnceWithoutGoingBack) {
    const int64_t now = 1000 * kSecond + 400 * kMs;
    // The wall clock whose second has the count's fraction, the lag added.
    const int64_t in_step = 7'000'000 * kSecond + 400 * kMs + kWallSecondLagNs;
    const struct {
        const char* what;
        int64_t wall;
        int64_t want;
    } cases[] = {
        {"in step", in_step, now},
        {"within a millisecond either way", in_step + 900'000, now},
        {"", in_step - 900'000, now},
        {"set by whole seconds (a leap second)", in_step - 3600 * kSecond, now},
        {"set 0.3 s on: the next second, at the new fraction", in_step + 300 * kMs,
         1001 * kSecond + 700 * kMs},
        {"set 0.3 s back: still the next second, never back", in_step - 300 * kMs,
         1001 * kSecond + 100 * kMs},
        {"set to just before its second turns", in_step + 599 * kMs, 1001 * kSecond + 999 * kMs},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(wall_aligned(now, c.wall), c.want);
        EXPECT_EQ(wall_aligned(c.want, c.wall), c.want) << "in step once moved";
    }
}

// Nanoseconds of CLOCK_REALTIME.
int64_t wall_ns() {
    timespec t{};
    clock_gettime(CLOCK_REALTIME, &t);
    return static_cast<int64_t>(t.tv_sec) * kSecond + t.tv_nsec;
}

TEST(HostClock, ItsSecondsTurnJustAfterTheWallClocksAndClockSecondsCountsThem) {
    HostClock clock;
    // The fraction of the count against that of the wall clock, from readings
    // close together (a reading interrupted by the scheduler is taken again).
    std::optional<int64_t> lag;
    for (int attempt = 0; attempt < 100 && !lag; ++attempt) {
        const int64_t before = wall_ns();
        const int64_t now = clock.now_ns();
        const int64_t after = wall_ns();
        if (after - before < 20'000)
            lag = ((before + after) / 2 - now) % kSecond;
    }
    ASSERT_TRUE(lag.has_value());
    if (*lag < 0)
        *lag += kSecond;
    EXPECT_NEAR(static_cast<double>(*lag), static_cast<double>(kWallSecondLagNs), 50'000.0);

    const int32_t seconds = clock.clock_seconds();
    EXPECT_GE(clock.now_ns() / kSecond, seconds);
    EXPECT_LE(clock.now_ns() / kSecond, seconds + 1);
}

TEST(HostClock, TheLocalTimeFollowsAChangeOfTimeZoneWithinASecond) {
    const char* old = std::getenv("TZ");
    const std::optional<std::string> saved = old ? std::optional<std::string>(old) : std::nullopt;
    HostClock clock;
    setenv("TZ", "UTC0", 1);
    const TimeOfDay utc = clock.read_time();
    setenv("TZ", "XST-5", 1);  // five hours east
    // The zone is looked at once a second of the wall clock: the time five
    // hours on shows within one.
    TimeOfDay east = clock.read_time();
    for (int i = 0; i < 150 && east.hour == utc.hour; ++i) {
        const timespec pause{0, 10'000'000};
        nanosleep(&pause, nullptr);
        east = clock.read_time();
    }
    if (saved)
        setenv("TZ", saved->c_str(), 1);
    else
        unsetenv("TZ");
    tzset();
    // The two readings may straddle a minute.
    const int utc_minutes = utc.hour * 60 + utc.minute;
    const int east_minutes = east.hour * 60 + east.minute;
    const int difference = ((east_minutes - utc_minutes) % 1440 + 1440) % 1440;
    EXPECT_TRUE(difference == 300 || difference == 301) << difference;
}

}  // namespace
