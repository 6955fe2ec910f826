// The wait for a key or a number of seconds.
#include "common/key_wait.h"

bool wait_for_key_or_seconds(Console& console, Clock& clock, int32_t seconds, WaitKey key) {
    const int32_t start = clock.clock_seconds();
    for (;;) {
        if (key_waiting(console)) {
            if (key == WaitKey::Take)
                read_key(console);
            return true;
        }
        if (clock.clock_seconds() - seconds >= start)
            return false;
    }
}
