// The wait for a key or a number of seconds.
#include "common/key_wait.h"

bool wait_for_key_or_seconds(Console& console, Clock& clock, int32_t seconds, WaitKey key) {
    const int32_t start = clock.clock_seconds();
    for (;;) {
        // Nothing is to be done before the time is up: the wait sleeps until
        // then unless a key comes.
        if (key_waiting_until(console, start + seconds)) {
            if (key == WaitKey::Take)
                read_key(console);
            return true;
        }
        if (clock.clock_seconds() - seconds >= start)
            return false;
    }
}
