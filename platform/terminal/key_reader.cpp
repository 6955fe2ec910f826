// The keyboard buffer's reader: one byte at a time from its source, decoded
// through the key table, with the wait of an unfinished sequence timed on
// the clock it is given.
#include "platform/terminal/key_reader.h"

#include <algorithm>

KeyReader::KeyReader(KeySource& source, NanoClock& clock, const KeyTable& table)
    : source_(source), clock_(clock), table_(table) {}

KeyRead KeyReader::poll() {
    return read_ready(false);
}

KeyRead KeyReader::wait(int64_t deadline_ns) {
    bool input_seen = false;
    for (;;) {
        const KeyRead r = read_ready(input_seen);
        if (r != KeyRead::None)
            return r;
        const int64_t now = clock_.now_ns();
        if (deadline_ns >= 0 && now >= deadline_ns)
            return KeyRead::None;
        int64_t until = deadline_ns;
        if (!pending_.empty()) {
            const int64_t due = pending_since_ns_ + kSequenceWaitNs;
            until = until < 0 ? due : std::min(until, due);
        }
        const KeySource::Wait w = source_.wait(until < 0 ? -1 : std::max<int64_t>(until - now, 0));
        if (w == KeySource::Wait::Woken)
            return KeyRead::Woken;
        input_seen = w == KeySource::Wait::Input;
    }
}

// Reads the bytes there are, one at a time, until a key is held; then
// decodes an unfinished sequence whose time is up. input_seen: the source
// has just said input is there, so one byte is read even when it counts
// none ready, and the read tells whether the input has ended.
KeyRead KeyReader::read_ready(bool input_seen) {
    while (keys_.empty()) {
        std::size_t n = source_.ready();
        if (n == 0 && input_seen)
            n = 1;
        input_seen = false;
        if (n == 0)
            break;
        for (; n > 0 && keys_.empty(); --n) {
            const std::optional<uint8_t> byte = source_.read_byte();
            if (!byte)
                return KeyRead::Ended;
            add_byte(*byte);
        }
    }
    if (keys_.empty())
        resolve_if_due();
    return keys_.empty() ? KeyRead::None : KeyRead::Key;
}

// Adds a byte read to the unfinished key and decodes what is complete.
void KeyReader::add_byte(uint8_t byte) {
    const std::size_t before = pending_.size();
    pending_.push_back(static_cast<char>(byte));
    const int64_t now = clock_.now_ns();
    if (before == 0)
        pending_since_ns_ = now;
    const std::size_t kept = pending_.size();
    decode(false);
    // What is left starts after the bytes held before: it began with this one.
    if (!pending_.empty() && kept - pending_.size() >= before)
        pending_since_ns_ = now;
    // A reply string may come in pieces over a slow link: its wait starts
    // anew with each byte. Only its opening and its last byte (which may
    // begin its terminator) are kept, so a long one holds little.
    if (starts_reply_string(pending_)) {
        pending_since_ns_ = now;
        if (pending_.size() >= kMaxHeldBytes)
            pending_.erase(2, pending_.size() - 3);
    } else if (pending_.size() >= kMaxHeldBytes) {
        decode(true);
    }
}

// Decodes the bytes read into keys; with final, an unfinished sequence is
// taken as it stands.
void KeyReader::decode(bool final) {
    std::size_t used = 0;
    while (used < pending_.size()) {
        const DecodeResult r = table_.decode(std::string_view(pending_).substr(used), !final);
        if (r.status == DecodeStatus::Partial && !final)
            break;
        if (r.status == DecodeStatus::Complete)
            keys_.push_back(r.key);
        // Whatever the table answers, a final decode moves on by a byte at
        // least, so no bytes can stay held for ever.
        used += std::max<std::size_t>(r.status == DecodeStatus::Partial ? 0 : r.used, 1);
    }
    pending_.erase(0, used);
}

// Decodes an unfinished sequence as it stands once its time to grow is over.
void KeyReader::resolve_if_due() {
    if (!pending_.empty() && clock_.now_ns() - pending_since_ns_ >= kSequenceWaitNs)
        decode(true);
}

KeyCode KeyReader::take() {
    const KeyCode key = keys_.front();
    keys_.pop_front();
    return key;
}

void KeyReader::discard() {
    source_.flush();
    pending_.clear();
    keys_.clear();
}
