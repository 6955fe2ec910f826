// The keyboard buffer's reader. The terminal's input queue in the kernel is
// the keyboard buffer: the reader takes bytes from it one at a time, only as
// far as the key it decodes needs them, so every byte after that key stays
// in the queue for whoever reads next (a child program, the maintenance
// program, the next read). Non-keys (unknown sequences, mouse reports, the
// terminal's replies) are dropped on the way and never count as a key. A
// sequence that stops short is decoded as it stands once no byte has come
// for the sequence wait: a lone Esc is the Esc key. The rest of a CSI or SS3
// sequence cut short so that arrives within one more wait (at least the wait
// of a session over ssh) is dropped, never typed. The bytes come from a
// KeySource and the time from a NanoClock, so tests can script both.
#pragma once

#include <cstddef>
#include <cstdint>
#include <deque>
#include <optional>
#include <string>

#include "platform/base/nano_clock.h"
#include "platform/terminal/key_codes.h"
#include "platform/terminal/key_table.h"

// Where the reader's bytes come from: the terminal's input, or a script.
class KeySource {
  public:
    enum class Wait {
        Input,    // input can be read (or its end is there to be seen)
        Timeout,  // the time ran out first
        Woken,    // a signal came; the caller has something to look at
    };
    virtual ~KeySource() = default;
    // Waits up to timeout_ns (-1: without limit) for input or a signal.
    virtual Wait wait(int64_t timeout_ns) = 0;
    // What a read of one byte found.
    struct Byte {
        enum class Status {
            Read,   // the byte
            None,   // no byte after all (someone else took it): wait again
            Ended,  // the input has ended
        } status;
        uint8_t value = 0;
    };
    // The number of bytes that can be read now without waiting.
    virtual std::size_t ready() = 0;
    // Reads one byte, without waiting for one that is not there.
    virtual Byte read_byte() = 0;
    // Throws away every byte waiting to be read.
    virtual void flush() = 0;
};

// What a read or a wait of the reader ended with.
enum class KeyRead {
    Key,    // a whole key is held
    None,   // no key (yet): nothing complete has come, or the time ran out
    Woken,  // a signal woke the wait
    Ended,  // the input has ended
};

class KeyReader {
  public:
    // The most bytes held for one unfinished form, far more than any key
    // takes. Past it a few bytes stand for it (shortened_form), so each byte
    // of a long reply costs little, and it is dropped whole at its end,
    // however long it runs.
    static constexpr std::size_t kMaxHeldBytes = 256;

    // Reads from source with the time of clock, decoding through table; all
    // three must outlive the reader. sequence_wait_ns: how long after its
    // last byte an unfinished sequence waits for the next (escape_wait_ns).
    KeyReader(KeySource& source, NanoClock& clock, const KeyTable& table, int64_t sequence_wait_ns);

    // Reads and decodes what can be read without waiting until one whole
    // key is held; Key when one is.
    KeyRead poll();
    // As poll, and waits for input while no key is held, until deadline_ns
    // on the clock (-1: without limit) or a signal.
    KeyRead wait(int64_t deadline_ns);
    // True when a decoded key is held.
    bool holds_key() const { return !keys_.empty(); }
    // The clock's time when the reader last counted the bytes queued: every
    // byte read since had come by then.
    int64_t counted_at_ns() const { return queued_at_ns_; }
    // Takes the oldest key held; only when holds_key().
    KeyCode take();
    // Throws away every key typed ahead: the keys held, the bytes of an
    // unfinished sequence (a lone Esc too) and the source's queue.
    void discard();
    // Forgets the count of bytes the source said were queued, which the
    // reader uses up before it asks again: someone else may read from the
    // queue from now on (a child the terminal is lent to).
    void recount() { queued_ = 0; }

  private:
    KeyRead read_ready(bool input_seen);
    void add_byte(uint8_t byte);
    void decode(bool final);
    std::optional<std::size_t> tail_length(bool final);
    void resolve_if_due();

    KeySource& source_;
    NanoClock& clock_;
    const KeyTable& table_;
    const int64_t wait_ns_;
    // Bytes the source said were queued and not read yet, and the time it
    // said so: the time each of them had come by.
    std::size_t queued_ = 0;
    int64_t queued_at_ns_ = 0;
    // Bytes read of a key not yet complete, and the time the last came.
    std::string pending_;
    int64_t last_byte_ns_ = 0;
    // The form held ran past kMaxHeldBytes: whatever it ends as is dropped.
    bool overlong_ = false;
    // A CSI or SS3 sequence (or a lone Esc) that the wait cut short and took
    // as it stood, and until when a byte that continues it begins its tail.
    std::string cut_;
    int64_t cut_until_ns_ = 0;
    // Keys decoded and not yet taken; more than one only when a sequence cut
    // short decodes into several.
    std::deque<KeyCode> keys_;
};
