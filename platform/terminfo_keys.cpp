// The key table of the running terminal.
#include "platform/terminfo_keys.h"

KeyTable terminal_key_table(uint8_t /*erase*/) {
    return KeyTable{};
}
