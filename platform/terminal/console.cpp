// The key reads every program uses, over a Console.
#include "platform/terminal/console.h"

bool key_waiting(Console& c) {
    return c.owed_scan >= 0 || c.key_pending();
}

bool key_waiting_until(Console& c, int32_t second) {
    return c.owed_scan >= 0 || c.key_pending_until(second);
}

KeyCode read_key(Console& c) {
    if (c.owed_scan >= 0) {
        // The rest of a key half read through read_char.
        KeyCode k = static_cast<KeyCode>(c.owed_scan << 8);
        c.owed_scan = -1;
        return k;
    }
    return c.take_key();
}

uint8_t read_char(Console& c) {
    if (c.owed_scan >= 0) {
        uint8_t s = static_cast<uint8_t>(c.owed_scan);
        c.owed_scan = -1;
        return s;
    }
    KeyCode k = c.take_key();
    if (key_char(k) == 0) {
        c.owed_scan = key_scan(k);
        return 0;
    }
    return key_char(k);
}

void discard_typed_ahead(Console& c) {
    c.owed_scan = -1;
    c.drop_typed_ahead();
}
