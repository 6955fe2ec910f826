// libFuzzer target for the key decoder. The first eight bytes of an input
// are flags, the rest is what a terminal sent. The bytes are decoded key by
// key with the flags as the "more may come" answers, and again as they would
// arrive in reads of the sizes the flags give: every call must take at least
// one byte or wait only when more may come, never read past its input, give
// only keys of its table (or Alt with one of them), answer Partial for every
// proper beginning of what it takes, and the keys must not depend on how the
// bytes were split into reads. Each input runs through the built-in table
// and through one with bindings such as terminfo entries add.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

#include "platform/terminal/key_table.h"

namespace {

constexpr size_t kFlagBytes = 8;

void check(bool ok, const char* what) {
    if (!ok) {
        std::fprintf(stderr, "key decoder invariant broken: %s\n", what);
        std::abort();
    }
}

// A table as a terminal adds to it at start: an erase character of 08h and
// strings that clash with built-in ones (vt100's F5, the Linux console's
// Shift-Tab, rxvt's Shift-Home).
KeyTable terminal_like_table() {
    KeyTable t;
    t.bind("\b", keys::Backspace);
    t.bind("\x7f", keys::CtrlBackspace);
    t.bind("\x1bOt", keys::F5);
    t.bind("\x1b\t", keys::ShiftTab);
    t.bind("\x1b[7$", keys::Home);
    return t;
}

// The table the current run decodes with.
const KeyTable* g_table = nullptr;

bool same(const DecodeResult& a, const DecodeResult& b) {
    return a.status == b.status && a.used == b.used &&
           (a.status != DecodeStatus::Complete || a.key == b.key);
}

// The flags as a stream of bits, starting over when used up.
class Bits {
  public:
    explicit Bits(const std::vector<uint8_t>& bytes) : bytes_(bytes) {}
    bool next() {
        if (bytes_.empty())
            return false;
        const bool bit = (bytes_[pos_ / 8 % bytes_.size()] >> (pos_ % 8)) & 1;
        ++pos_;
        return bit;
    }
    // A read size of 1 to 8 bytes from the next three bits.
    size_t read_size() { return 1 + (next() ? 1 : 0) + (next() ? 2 : 0) + (next() ? 4 : 0); }

  private:
    const std::vector<uint8_t>& bytes_;
    size_t pos_ = 0;
};

// Checks one call's result against the input it was given.
DecodeResult checked_decode(std::string_view input, bool more_may_come) {
    const DecodeResult r = g_table->decode(input, more_may_come);
    if (input.empty()) {
        check(r.status == DecodeStatus::Partial && r.used == 0, "empty input is not Partial");
        return r;
    }
    if (r.status == DecodeStatus::Partial) {
        check(more_may_come, "Partial although no more bytes may come");
        check(r.used == 0, "Partial takes bytes");
        return r;
    }
    check(r.used >= 1, "a key or a drop takes no byte");
    check(r.used <= input.size(), "more bytes taken than given");
    check(r.status != DecodeStatus::Complete || r.key != 0, "a key with code 0");
    if (r.status == DecodeStatus::Complete) {
        // Keys that start with an ASCII byte come from the table, those of
        // UTF-8 characters are code page bytes without a scan code.
        const std::string_view bytes = input.substr(0, r.used);
        if (static_cast<unsigned char>(bytes[0]) < 0x80) {
            const auto bound = g_table->find(bytes);
            const auto after_esc = bytes.size() >= 2 && bytes[0] == '\x1b'
                                       ? g_table->find(bytes.substr(1))
                                       : std::nullopt;
            const bool alt = !bound && after_esc && alt_key_of(*after_esc) == r.key;
            check((bound && *bound == r.key) || alt, "a key that is not in the table");
        } else {
            check(r.key < 0x100, "a UTF-8 character with a scan code");
        }
    }
    // The key is settled by the bytes it takes: alone, with nothing to follow
    // them, they decode the same.
    const std::string taken(input.substr(0, r.used));
    check(same(g_table->decode(taken, false), r), "the bytes taken decode differently alone");
    // The reader feeds the decoder one byte more at a time while it waits:
    // every proper beginning of what was taken must be Partial. Long strings
    // are sampled, to keep the run linear.
    const size_t n = taken.size();
    for (size_t k = 1; k < n; k = (n > 64 && k >= 8 && k < n - 8) ? n - 8 : k + 1) {
        const DecodeResult p = g_table->decode(std::string_view(taken).substr(0, k), true);
        check(p.status == DecodeStatus::Partial, "a proper beginning of a form is not Partial");
    }
    return r;
}

// Decodes the bytes with the flags as the "more may come" answers. A Partial
// is followed by the call the terminal makes when nothing more arrived in time.
void decode_with_flags(const uint8_t* bytes, size_t size, Bits& flags) {
    // A heap copy of the exact size, so a read past the end is caught.
    std::vector<char> copy(bytes, bytes + size);
    std::string_view rest(copy.data(), copy.size());
    while (!rest.empty()) {
        DecodeResult r = checked_decode(rest, flags.next());
        if (r.status == DecodeStatus::Partial)
            r = checked_decode(rest, false);
        rest.remove_prefix(r.used);
    }
}

// Decodes the bytes as they arrive in reads of the given sizes, waiting
// whenever a key may go on; at the end, what is left is decoded as final.
std::vector<DecodeResult> decode_in_reads(std::string_view bytes, Bits* sizes) {
    std::vector<DecodeResult> out;
    std::string pending;
    size_t pos = 0;
    while (pos < bytes.size()) {
        const size_t n = sizes != nullptr ? sizes->read_size() : bytes.size();
        pending.append(bytes.substr(pos, n));
        pos += std::min(n, bytes.size() - pos);
        for (;;) {
            const DecodeResult r = checked_decode(pending, true);
            if (r.status == DecodeStatus::Partial)
                break;
            out.push_back(r);
            pending.erase(0, r.used);
        }
    }
    while (!pending.empty()) {
        const DecodeResult r = checked_decode(pending, false);
        out.push_back(r);
        pending.erase(0, r.used);
    }
    return out;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const size_t flag_bytes = std::min(size, kFlagBytes);
    const std::vector<uint8_t> flag_data(data, data + flag_bytes);
    const uint8_t* bytes = data + flag_bytes;
    const size_t length = size - flag_bytes;

    static const KeyTable built_in;
    static const KeyTable terminal_like = terminal_like_table();
    for (const KeyTable* table : {&built_in, &terminal_like}) {
        g_table = table;
        Bits flags(flag_data);
        decode_with_flags(bytes, length, flags);

        const std::string_view stream(reinterpret_cast<const char*>(bytes), length);
        Bits sizes(flag_data);
        const std::vector<DecodeResult> whole = decode_in_reads(stream, nullptr);
        const std::vector<DecodeResult> split = decode_in_reads(stream, &sizes);
        check(whole.size() == split.size(), "a different number of keys when read in pieces");
        for (size_t i = 0; i < whole.size(); ++i)
            check(same(whole[i], split[i]), "a different key when read in pieces");
    }
    return 0;
}
