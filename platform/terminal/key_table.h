// Terminal input to PC key codes: the one table of the byte strings that
// terminals send for keys, and the decoder that splits an input stream into
// keys with it.
#pragma once

#include <cstddef>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "platform/terminal/key_codes.h"

// One entry of the key table: the bytes a terminal sends for a key and the
// PC key code (scan code high, character low) they stand for.
struct KeyBinding {
    std::string bytes;
    KeyCode key;
};

// The built-in bindings: printable ASCII and the control bytes, and the
// cursor, editing and function keys in the forms xterm, VT220, the Linux
// console and rxvt send. Alt keys are not listed: Esc before any key of the
// table is that key's Alt code (alt_key_of).
const std::vector<KeyBinding>& key_bindings();

// The PC's code for the key with Alt held, as the keyboard gives it without
// a character: Alt with a letter, digit or punctuation key of the US layout,
// with Esc, Enter, Tab, Backspace, F1 to F10 and the cursor and editing
// keys. Nothing for keys the PC has no Alt code for (Ctrl combinations,
// the keypad's characters, characters beyond ASCII, Alt keys themselves).
std::optional<KeyCode> alt_key_of(KeyCode key);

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

// The key table of one terminal: the built-in bindings, with what the running
// terminal adds to them at start (its erase character, its terminfo key
// strings). The terminal's reader decodes through it.
class KeyTable {
  public:
    // The built-in table alone.
    KeyTable();

    // Binds the bytes to the key, replacing what they meant before. Only a
    // byte string that the decoder takes whole as one key, also while more
    // bytes may come, can be bound; for any other (a proper prefix of a
    // longer form, a mouse report, a terminal's reply) nothing changes and
    // the result is false.
    bool bind(std::string_view bytes, KeyCode key);

    // The key bound to exactly these bytes.
    std::optional<KeyCode> find(std::string_view bytes) const;

    // Decodes the key at the start of input. more_may_come says whether
    // further bytes may still arrive; while they may, every proper beginning
    // of a longer form is Partial, and without it nothing is: a lone Esc is
    // the Esc key and a cut-off form is dropped. What the decoder knows:
    // - the table's byte strings;
    // - Esc before a key of the table: that key's Alt code, or dropped when
    //   it has none (Esc Esc is Alt-Esc; Esc before a cursor key's sequence
    //   is Alt with that key);
    // - a UTF-8 character: its code page 437 byte with scan code 0, or
    //   dropped when the code page lacks it;
    // - dropped whole: unknown CSI ("Esc [", parameter and intermediate
    //   bytes, a final byte; abandoned at a byte outside 20h to 7Eh, which
    //   starts the next key) and SS3 ("Esc O x") sequences, mouse reports (X10 "Esc [ M" and three
    //   values, each one byte or a two-byte UTF-8 character; SGR "Esc [ <
    //   ... M" or "m"; urxvt "Esc [ params M"), focus events ("Esc [ I",
    //   "Esc [ O"), the bracketed-paste markers ("Esc [ 200 ~" and "Esc [
    //   201 ~"; the pasted text between them stays keys), other replies with
    //   a private parameter ("Esc [ ? ..."), and the strings OSC ("Esc ]"),
    //   DCS ("Esc P"), APC ("Esc _"), PM ("Esc ^") and SOS ("Esc X"), ended
    //   by BEL or ST ("Esc \"), or cancelled by CAN or SUB. An Esc inside
    //   such a string that does not begin ST ends it there and starts the
    //   next key.
    // Empty input is Partial.
    DecodeResult decode(std::string_view input, bool more_may_come) const;

    // Byte strings and their keys, looked up by a view of the input
    // without a copy: a key's lookup is a hash and a compare.
    struct BytesHash {
        using is_transparent = void;
        std::size_t operator()(std::string_view s) const noexcept {
            return std::hash<std::string_view>{}(s);
        }
    };
    using Bindings = std::unordered_map<std::string, KeyCode, BytesHash, std::equal_to<>>;

  private:
    // This table's own bindings, looked at before the built-in ones that
    // every table shares.
    Bindings added_;
};

// A few bytes that stand for an unfinished CSI, SS3 or string form (Alt
// with one too), however long it has grown: the decoder continues and ends
// the stand-in exactly where it would continue and end the whole form. Any
// other form comes back as it is.
std::string shortened_form(std::string_view form);

// True when input is Esc alone or begins a CSI or SS3 sequence (Esc and "["
// or "O"): the forms that a key's sequence cut short over a slow link leaves.
bool starts_csi_or_ss3(std::string_view input);

// Decodes the key at the start of input with the built-in table.
DecodeResult decode_key(std::string_view input, bool more_may_come);
