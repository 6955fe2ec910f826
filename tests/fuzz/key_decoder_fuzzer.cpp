// libFuzzer target for the key decoder and the key reader. The first eight
// bytes of an input are flags, the rest is what a terminal sent. The bytes
// are decoded key by key with the flags as the "more may come" answers, and
// again as they would arrive in reads of the sizes the flags give: every
// call must take at least one byte or wait only when more may come, never
// read past its input, give only keys of its table (or Alt with one of
// them), answer Partial for every proper beginning of what it takes, end a
// string at no later than its first BEL, CAN, SUB or Esc and a CSI before
// any byte outside 20h-7Eh, and the keys must not depend on how the bytes
// were split into reads. The reader, given the bytes at once, must give the
// decoder's keys, however long its forms run; given them with gaps from the
// flags, it must end with nothing held and give only keys of the table.
// Each input runs through the built-in table and through one with bindings
// such as terminfo entries add.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "platform/terminal/key_reader.h"
#include "platform/terminal/key_table.h"
#include "tests/unit/scripted_key_source.h"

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

// True when the byte ends or breaks off a string: BEL, CAN, SUB or Esc.
bool ends_string(char c) {
    return c == '\a' || c == '\x18' || c == '\x1a' || c == '\x1b';
}

// Checks where a string or a CSI taken at the start of the input ends: a
// string at its first BEL, CAN, SUB or ST (or before the Esc that breaks it
// off), a CSI before any byte outside 20h-7Eh.
void check_extent(std::string_view bytes) {
    if (bytes.size() < 2 || bytes[0] != '\x1b')
        return;
    std::string_view body = bytes.substr(2);
    if (std::string_view("]P_^X").find(bytes[1]) != std::string_view::npos) {
        if (body.ends_with("\x1b\\"))
            body.remove_suffix(2);
        else if (!body.empty() && ends_string(body.back()))
            body.remove_suffix(1);
        check(std::none_of(body.begin(), body.end(), ends_string), "a string runs past its end");
    } else if (bytes[1] == '[' && !body.empty() && body[0] != '[' && body[0] != 'M') {
        check(std::all_of(body.begin(), body.end(), [](char c) { return c >= 0x20 && c <= 0x7E; }),
              "a CSI takes a byte outside 20h-7Eh");
    }
}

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
    check_extent(input.substr(0, r.used));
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

constexpr int64_t kWaitNs = 25 * kNsPerMillisecond;

// Every key the reader gives for the bytes, the next of them arriving after
// a gap from the flags (none, within the wait, past it, past two waits)
// when there are flags, else all at once; after the last, nothing may stay
// held.
std::vector<KeyCode> read_keys(std::string_view bytes, Bits* gaps) {
    TestClock clock;
    ScriptedInput input(clock);
    int64_t at = 0;
    for (const char b : bytes) {
        if (gaps != nullptr) {
            const int g = (gaps->next() ? 1 : 0) + (gaps->next() ? 2 : 0);
            at += g == 0 ? 0 : g == 1 ? kWaitNs / 2 : g == 2 ? kWaitNs + 1 : 3 * kWaitNs;
        }
        input.type(at, std::string_view(&b, 1));
    }
    KeyReader reader(input, clock, *g_table, kWaitNs);
    std::vector<KeyCode> keys;
    for (;;) {
        const KeyRead r = reader.wait(clock.now + 10 * kWaitNs);
        if (r == KeyRead::Key) {
            keys.push_back(reader.take());
            continue;
        }
        check(r == KeyRead::None, "the reader woke or ended with no cause");
        if (input.empty())
            break;
    }
    check(reader.poll() == KeyRead::None, "bytes still held after every wait ran out");
    return keys;
}

// The keys the table and its Alt codes give, and the code page's bytes.
bool is_table_key(KeyCode key) {
    static const std::set<KeyCode> keys = [] {
        std::set<KeyCode> all;
        for (const KeyBinding& b : key_bindings()) {
            all.insert(b.key);
            if (const auto alt = alt_key_of(b.key))
                all.insert(*alt);
        }
        for (KeyCode k :
             {keys::Backspace, keys::CtrlBackspace, keys::F5, keys::ShiftTab, keys::Home}) {
            all.insert(k);
            if (const auto alt = alt_key_of(k))
                all.insert(*alt);
        }
        return all;
    }();
    return key < 0x100 || keys.count(key) > 0;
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
        const std::string_view stream(reinterpret_cast<const char*>(bytes), length);
        Bits flags(flag_data);
        decode_with_flags(bytes, length, flags);
        Bits sizes(flag_data);
        const std::vector<DecodeResult> whole = decode_in_reads(stream, nullptr);
        const std::vector<DecodeResult> split = decode_in_reads(stream, &sizes);
        check(whole.size() == split.size(), "a different number of keys when read in pieces");
        for (size_t i = 0; i < whole.size(); ++i)
            check(same(whole[i], split[i]), "a different key when read in pieces");

        std::vector<KeyCode> decoded;
        for (const DecodeResult& r : whole)
            if (r.status == DecodeStatus::Complete)
                decoded.push_back(r.key);
        check(read_keys(stream, nullptr) == decoded, "the reader's keys are not the decoder's");
        Bits gaps(flag_data);
        for (const KeyCode key : read_keys(stream, &gaps))
            check(is_table_key(key), "the reader gives a key that is not in the table");
    }
    return 0;
}
