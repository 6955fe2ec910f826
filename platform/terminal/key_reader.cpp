// The keyboard buffer's reader: one byte at a time from its source, decoded
// through the key table, with the wait of an unfinished sequence timed on
// the clock it is given.
#include "platform/terminal/key_reader.h"

#include <algorithm>

#include "platform/terminal/escape_wait.h"

KeyReader::KeyReader(KeySource& source, NanoClock& clock, const KeyTable& table,
                     int64_t sequence_wait_ns)
    : source_(source), clock_(clock), table_(table), wait_ns_(sequence_wait_ns) {}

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
            const int64_t due = last_byte_ns_ + wait_ns_;
            until = until < 0 ? due : std::min(until, due);
        }
        const KeySource::Wait w = source_.wait(until < 0 ? -1 : std::max<int64_t>(until - now, 0));
        if (w == KeySource::Wait::Woken)
            return KeyRead::Woken;
        input_seen = w == KeySource::Wait::Input;
    }
}

// Reads the bytes there are, one at a time, until a key is held; then
// decodes an unfinished sequence whose time is up. The count of queued bytes
// is asked for again only once the last count is used up. input_seen: the
// source has just said input is there, so one byte is read even when it
// counts none queued, and the read tells whether the input has ended.
KeyRead KeyReader::read_ready(bool input_seen) {
    while (keys_.empty()) {
        if (queued_ == 0) {
            queued_ = source_.ready();
            if (queued_ == 0 && input_seen)
                queued_ = 1;
            input_seen = false;
            if (queued_ == 0)
                break;
            queued_at_ns_ = clock_.now_ns();
        }
        const KeySource::Byte byte = source_.read_byte();
        if (byte.status == KeySource::Byte::Status::Ended)
            return KeyRead::Ended;
        if (byte.status == KeySource::Byte::Status::None) {
            queued_ = 0;
            break;
        }
        --queued_;
        add_byte(byte.value);
    }
    if (keys_.empty())
        resolve_if_due();
    return keys_.empty() ? KeyRead::None : KeyRead::Key;
}

// Adds a byte read to the unfinished key and decodes what is complete.
void KeyReader::add_byte(uint8_t byte) {
    // The byte had come by the time it was counted.
    const int64_t now = queued_at_ns_;
    // A tail must begin within its window; once begun, it waits as any
    // other sequence does.
    if (pending_.empty() && !cut_.empty() && now >= cut_until_ns_)
        cut_.clear();
    pending_.push_back(static_cast<char>(byte));
    last_byte_ns_ = now;
    // Esc, or Esc and the "[" or "O" that open a CSI or SS3 sequence, is the
    // beginning of a form however it goes on: nothing to decode yet.
    if (cut_.empty() && pending_.size() <= 2 && starts_csi_or_ss3(pending_))
        return;
    decode(false);
    // Only a CSI, SS3 or string grows this long unfinished: a few bytes that
    // end where it ends stand for it from here on, and it is dropped whole
    // at its end. A tail that grows so long goes with its sequence.
    if (pending_.size() >= kMaxHeldBytes) {
        pending_ = shortened_form(cut_ + pending_);
        cut_.clear();
        overlong_ = true;
    }
}

// Decodes the bytes read into keys; with final, an unfinished sequence is
// taken as it stands.
void KeyReader::decode(bool final) {
    std::size_t used = 0;
    if (!cut_.empty() && !pending_.empty()) {
        const std::optional<std::size_t> tail = tail_length(final);
        if (!tail)
            return;
        used = *tail;
    }
    while (used < pending_.size()) {
        const DecodeResult r = table_.decode(std::string_view(pending_).substr(used), !final);
        if (r.status == DecodeStatus::Partial && !final)
            break;
        // A form that ran too long is no key, whatever it ends as.
        if (r.status == DecodeStatus::Complete && !overlong_)
            keys_.push_back(r.key);
        overlong_ = false;
        // Whatever the table answers, a final decode moves on by a byte at
        // least, so no bytes can stay held for ever.
        used += std::max<std::size_t>(r.status == DecodeStatus::Partial ? 0 : r.used, 1);
    }
    pending_.erase(0, used);
}

// The bytes at the start of the pending ones that continue the sequence
// cut short, to be dropped: none when they do not continue it (after a lone
// Esc only "[" or "O" does), empty while they may still grow.
std::optional<std::size_t> KeyReader::tail_length(bool final) {
    const std::size_t cut = cut_.size();
    if (cut == 1 && pending_[0] != '[' && pending_[0] != 'O') {
        cut_.clear();
        return 0;
    }
    const DecodeResult r = table_.decode(cut_ + pending_, !final);
    if (r.status == DecodeStatus::Partial)
        return std::nullopt;
    cut_.clear();
    if (r.used <= cut)
        return 0;
    overlong_ = false;
    return r.used - cut;
}

// Decodes an unfinished sequence as it stands once no byte has come for the
// wait. When it is a CSI or SS3 sequence (or a lone Esc), what continues it
// within one more wait is its tail; that window is never shorter than the
// wait of a session over the network, since a tail that comes later than
// the wait came late over a link.
void KeyReader::resolve_if_due() {
    const int64_t now = clock_.now_ns();
    if (pending_.empty() || now - last_byte_ns_ < wait_ns_)
        return;
    std::string sequence = cut_ + pending_;
    decode(true);
    if (!starts_csi_or_ss3(sequence))
        return;
    cut_ = sequence.size() < kMaxHeldBytes ? std::move(sequence) : shortened_form(sequence);
    cut_until_ns_ = now + std::max(wait_ns_, kRemoteEscapeWaitMs * kNsPerMillisecond);
}

KeyCode KeyReader::take() {
    const KeyCode key = keys_.front();
    keys_.pop_front();
    return key;
}

void KeyReader::discard() {
    source_.flush();
    queued_ = 0;
    pending_.clear();
    overlong_ = false;
    keys_.clear();
}
