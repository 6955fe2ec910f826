// Terminal input to PC key codes: the one table of the byte strings that
// terminals send for keys, and the decoder that splits an input stream into
// keys with it.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "platform/key_codes.h"

// One entry of the key table: the bytes a terminal sends for a key and the
// PC key code (scan code high, character low) they stand for.
struct KeyBinding {
    std::string bytes;
    KeyCode key;
};

// Every byte string the decoder knows: printable ASCII and the control bytes,
// Alt with a letter or digit (Esc then the character), and the cursor,
// editing and function keys in the forms xterm, VT220, the Linux console and
// rxvt send.
const std::vector<KeyBinding>& key_bindings();

enum class DecodeStatus {
    Complete,  // `key` was decoded from the first `used` bytes
    Partial,   // the bytes may be the start of a longer key: wait for more
    Drop,      // the first `used` bytes form nothing known: throw them away
};

struct DecodeResult {
    DecodeStatus status;
    KeyCode key;       // for Complete only
    std::size_t used;  // bytes taken; 0 for Partial
};

// Decodes the key at the start of input. more_may_come says whether further
// bytes may still arrive; without it nothing is Partial: a lone Esc is the
// Esc key and a cut-off sequence is dropped. Unknown escape sequences (CSI
// "Esc [ parameters intermediates final", SS3 "Esc O x") are dropped whole;
// a UTF-8 character gives its code page 437 byte with scan code 0, or is
// dropped when the code page lacks it. Empty input is Partial.
DecodeResult decode_key(std::string_view input, bool more_may_come);

// The key table of one terminal: the built-in bindings, with what the running
// terminal adds to them at start (its erase character, its terminfo key
// strings). The terminal's reader decodes through it.
class KeyTable {
  public:
    // The built-in table alone.
    KeyTable() = default;
    // Decodes the key at the start of input, as decode_key does, with this
    // table's bindings.
    DecodeResult decode(std::string_view input, bool more_may_come) const;
};
