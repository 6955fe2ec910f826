// The wait under a box or message: until a key comes or a number of seconds
// has passed on the clock that never jumps.
#pragma once

#include <cstdint>

#include "platform/base/clock.h"
#include "platform/terminal/console.h"

// What becomes of the key that ends the wait.
enum class WaitKey {
    Leave,  // left waiting, for whatever reads next
    Take,   // read and thrown away
};

// Waits until a key is waiting or the seconds have passed; true when a key
// came. The wait costs no processor time: it sleeps until input or the
// time is up.
bool wait_for_key_or_seconds(Console& console, Clock& clock, int32_t seconds, WaitKey key);
