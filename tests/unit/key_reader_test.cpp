// The keyboard buffer's reader over scripted input and a clock the test
// moves: a key takes only its own bytes and leaves the rest in the queue,
// non-keys never count as a key however long they run, a lone Esc resolves
// exactly at the end of the sequence wait after the last byte, the tail of a
// sequence cut short by the wait is dropped, and a discard empties
// everything typed ahead.
#include "platform/terminal/key_reader.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/terminal/escape_wait.h"
#include "tests/unit/scripted_key_source.h"

namespace {

constexpr int64_t kMs = kNsPerMillisecond;

constexpr int64_t kLocalWait = kLocalEscapeWaitMs * kMs;

class KeyReaderTest : public ::testing::Test {
  protected:
    TestClock clock;
    ScriptedInput input{clock};
    KeyTable table;
    KeyReader reader{input, clock, table, kLocalWait};

    // Every key the reader gives until the input has all been read and
    // nothing is held any more.
    std::vector<KeyCode> all_keys(KeyReader& r) {
        std::vector<KeyCode> out;
        while (r.wait(clock.now + 1000 * kMs) == KeyRead::Key)
            out.push_back(r.take());
        return out;
    }
};

struct TakeCase {
    const char* what;
    std::string typed;
    KeyCode key;
    std::string left;
};

TEST_F(KeyReaderTest, AKeyTakesOnlyItsOwnBytesAndLeavesTheRestQueued) {
    const TakeCase cases[] = {
        {"a digit typed with text", "1hello", 0x0231, "hello"},
        {"a cursor key", "\x1b[Ahello", keys::Up, "hello"},
        {"a sequence with parameters", "\x1b[1;5D12", keys::CtrlLeft, "12"},
        {"Enter", "\rabc", keys::Enter, "abc"},
        {"a character in UTF-8", "\xc3\xa9x", 0x0082, "x"},
        {"a sequence no key sends, dropped on the way", "\x1b[99x1rest", 0x0231, "rest"},
    };
    for (const TakeCase& c : cases) {
        SCOPED_TRACE(c.what);
        ScriptedInput in(clock);
        KeyReader r(in, clock, table, kLocalWait);
        in.type(clock.now, c.typed);
        ASSERT_EQ(r.poll(), KeyRead::Key);
        EXPECT_EQ(r.take(), c.key);
        EXPECT_EQ(in.left(), c.left);
        EXPECT_EQ(static_cast<std::size_t>(in.reads), c.typed.size() - c.left.size());
    }
}

TEST_F(KeyReaderTest, WhatNoKeySendsNeverCountsAsAKey) {
    input.type(0, "\x1b[99x\x1b[200~");
    EXPECT_EQ(reader.poll(), KeyRead::None);
    EXPECT_FALSE(reader.holds_key());
    EXPECT_EQ(input.left(), "");
    clock.now = 100 * kMs;
    EXPECT_EQ(reader.poll(), KeyRead::None) << "nothing is held back to become a key later";
}

TEST_F(KeyReaderTest, ALoneEscIsTheEscKeyExactlyWhenTheSequenceWaitEnds) {
    input.type(0, "\x1b");
    EXPECT_EQ(reader.poll(), KeyRead::None);
    clock.now = 25 * kMs - 1;
    EXPECT_EQ(reader.poll(), KeyRead::None) << "a sequence may still follow";
    clock.now = 25 * kMs;
    ASSERT_EQ(reader.poll(), KeyRead::Key);
    EXPECT_EQ(reader.take(), keys::Esc);
}

TEST_F(KeyReaderTest, AWaitEndsAtTheEndOfTheSequenceWait) {
    input.type(5 * kMs, "\x1b");
    ASSERT_EQ(reader.wait(-1), KeyRead::Key);
    EXPECT_EQ(reader.take(), keys::Esc);
    EXPECT_EQ(clock.now, 30 * kMs) << "25 ms from the Esc's arrival";
}

TEST_F(KeyReaderTest, TheWaitRunsFromTheLastByteSoASlowSequenceIsStillOneKey) {
    // Each byte of Ctrl-Left 20 ms after the one before: 100 ms in all.
    const std::string bytes = "\x1b[1;5D";
    for (std::size_t i = 0; i < bytes.size(); ++i)
        input.type(static_cast<int64_t>(i) * 20 * kMs, bytes.substr(i, 1));
    input.type(200 * kMs, "q");
    EXPECT_EQ(all_keys(reader), (std::vector<KeyCode>{keys::CtrlLeft, 0x1071}));
}

// Down sent as Esc, a gap and "[B", on a local terminal and over ssh: within
// the wait one key; later, Esc alone and the tail dropped, never typed.
TEST_F(KeyReaderTest, DownSplitByAGapIsDownWithinTheWaitElseEscWithoutItsTail) {
    struct Case {
        int gap_ms;
        std::vector<KeyCode> local, remote;
    };
    const std::vector<KeyCode> down = {keys::Down, 0x1071};
    const std::vector<KeyCode> esc = {keys::Esc, 0x1071};
    const Case cases[] = {{10, down, down}, {20, down, down}, {40, esc, down}, {90, esc, down}};
    const char* ssh[] = {"SSH_CONNECTION", "SSH_TTY"};
    for (const Case& c : cases) {
        for (const bool remote : {false, true}) {
            SCOPED_TRACE(std::to_string(c.gap_ms) + (remote ? " ms, remote" : " ms, local"));
            const char* set = remote ? ssh[c.gap_ms / 10 % 2] : "";
            const int64_t wait = escape_wait_ns(std::nullopt, [&](const char* name) {
                return std::string_view(name) == set ? "192.0.2.1 50000 192.0.2.2 22" : nullptr;
            });
            ScriptedInput in(clock);
            KeyReader r(in, clock, table, wait);
            const int64_t at = clock.now;
            in.type(at, "\x1b");
            in.type(at + c.gap_ms * kMs, "[B");
            in.type(at + 500 * kMs, "q");
            EXPECT_EQ(all_keys(r), remote ? c.remote : c.local);
        }
    }
}

TEST_F(KeyReaderTest, TheTailOfASequenceCutShortIsDroppedOnlyWithinOneMoreWait) {
    struct Case {
        const char* what;
        std::vector<std::pair<int64_t, std::string>> typed;  // ms, bytes
        std::vector<KeyCode> keys;
    };
    const Case cases[] = {
        {"an SS3 key's tail", {{0, "\x1b"}, {40, "OP"}, {500, "q"}}, {keys::Esc, 0x1071}},
        {"a tail that comes in pieces itself",
         {{0, "\x1b"}, {40, "[1"}, {60, ";5"}, {80, "D"}, {500, "q"}},
         {keys::Esc, 0x1071}},
        {"a tail cut off again", {{0, "\x1b["}, {40, "1"}, {80, "5~"}, {500, "q"}}, {0x1071}},
        {"a CSI cut after its parameters", {{0, "\x1b[1;"}, {40, "5D"}, {500, "q"}}, {0x1071}},
        {"the tail ends at its final byte", {{0, "\x1b"}, {40, "[Aq"}}, {keys::Esc, 0x1071}},
        // Esc, its wait, then one more, at least 100 ms: at 125 ms, keys again.
        {"a tail's first byte after one more wait",
         {{0, "\x1b"}, {125, "[B"}},
         {keys::Esc, 0x1A5B, 0x3042}},
        {"a key after a lone Esc that begins no sequence",
         {{0, "\x1b"}, {40, "q[B"}},
         {keys::Esc, 0x1071, 0x1A5B, 0x3042}},
        {"Esc O that nothing continues", {{0, "\x1bO"}, {40, "\r"}}, {0x1800, keys::Enter}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ScriptedInput in(clock);
        KeyReader r(in, clock, table, kLocalWait);
        const int64_t at = clock.now;
        for (const auto& [ms, bytes] : c.typed)
            in.type(at + ms * kMs, bytes);
        EXPECT_EQ(all_keys(r), c.keys);
    }
}

TEST_F(KeyReaderTest, AReplyArrivingInSlowPiecesIsDroppedWholeAndGivesNoKeys) {
    // A terminal's answer over a slow link: each piece comes within the
    // wait of the one before, the whole reply takes far longer than one wait.
    const char* pieces[] = {"\x1b]11", ";rgb:0", "000/0000", "/0000", "\x07"};
    int64_t at = 0;
    for (const char* piece : pieces) {
        input.type(at, piece);
        at += 20 * kMs;
    }
    input.type(at + 100 * kMs, "q");
    ASSERT_EQ(reader.wait(-1), KeyRead::Key);
    EXPECT_EQ(reader.take(), 0x1071) << "no byte of the reply became a key";
}

TEST_F(KeyReaderTest, OverLongSequencesAndUnendedStringsAreDroppedWholeAndSwallowNoKey) {
    const std::string digits(5000, '1');
    const std::string text(3 * KeyReader::kMaxHeldBytes, 'x');
    struct Case {
        const char* what;
        std::string typed;
        std::vector<KeyCode> keys;
    };
    const Case cases[] = {
        {"a CSI of 5,000 digits", "\x1b[" + digits + "B2", {0x0332}},
        {"the key a long CSI would be", "\x1b[" + digits + "~2", {0x0332}},
        {"a long CSI abandoned at a control byte", "\x1b[" + digits + "\r2", {keys::Enter, 0x0332}},
        {"a long CSI whose \"$\" is no end, its parameters not digits alone",
         "\x1b[1;" + digits + "$2x2",
         {0x0332}},
        {"Alt with a long CSI", "\x1b\x1b[" + digits + "B2", {0x0332}},
        {"a long SS3", "\x1bO" + digits + "P2", {0x0332}},
        {"a long string up to its ST", "\x1b]" + text + "\x1b\\2", {0x0332}},
        {"a long string broken off by a key", "\x1bP" + text + "\x1b[B", {keys::Down}},
        {"a string cancelled by CAN",
         "\x1b]11;rgb:00\x18"
         "2",
         {0x0332}},
        {"a long string cancelled by SUB",
         "\x1b_" + text +
             "\x1a"
             "2",
         {0x0332}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ScriptedInput in(clock);
        KeyReader r(in, clock, table, kLocalWait);
        in.type(clock.now, c.typed);
        EXPECT_EQ(all_keys(r), c.keys);
        EXPECT_EQ(in.left(), "");
    }
}

TEST_F(KeyReaderTest, AReplyIsDroppedWhenItStopsGrowingOrAtItsEndHoweverLong) {
    input.type(0, "\x1bP>|tmux");
    input.type(100 * kMs, "q");
    ASSERT_EQ(reader.wait(-1), KeyRead::Key);
    EXPECT_EQ(reader.take(), 0x1071);

    // Longer than what the reader holds: still one string up to its ST.
    input.type(clock.now, "\x1b]" + std::string(3 * KeyReader::kMaxHeldBytes, 'x') + "\x1b\\1");
    ASSERT_EQ(reader.wait(-1), KeyRead::Key);
    EXPECT_EQ(reader.take(), 0x0231) << "the byte after the long string is the first key";
}

TEST_F(KeyReaderTest, AWaitEndsAtItsDeadlineOrOnAWakeUp) {
    EXPECT_EQ(reader.wait(1000 * kMs), KeyRead::None);
    EXPECT_EQ(clock.now, 1000 * kMs);

    input.wake(1500 * kMs);
    input.type(1800 * kMs, "q");
    EXPECT_EQ(reader.wait(2000 * kMs), KeyRead::Woken);
    EXPECT_EQ(clock.now, 1500 * kMs);
    ASSERT_EQ(reader.wait(2000 * kMs), KeyRead::Key);
    EXPECT_EQ(reader.take(), 0x1071);
}

TEST_F(KeyReaderTest, TheEndOfInputIsReported) {
    input.type(0, "\x1b");
    input.end();
    EXPECT_EQ(reader.wait(-1), KeyRead::Ended) << "input seen, and the read finds its end";
}

TEST_F(KeyReaderTest, ADiscardDropsHeldKeysAnUnfinishedEscAndTheQueue) {
    input.type(0, "\x1b[99x\x1b");
    EXPECT_EQ(reader.poll(), KeyRead::None);  // the Esc is held, waiting for more
    input.type(1 * kMs, "abc");
    clock.now = 1 * kMs;
    reader.discard();
    clock.now = 100 * kMs;
    EXPECT_EQ(reader.poll(), KeyRead::None);
    EXPECT_EQ(input.left(), "");

    // A decoded key not yet taken goes too; what is typed later is read.
    input.type(clock.now, "x");
    ASSERT_EQ(reader.poll(), KeyRead::Key);
    reader.discard();
    EXPECT_FALSE(reader.holds_key());
    input.type(clock.now, "y");
    ASSERT_EQ(reader.poll(), KeyRead::Key);
    EXPECT_EQ(reader.take(), 0x1579);
}

TEST_F(KeyReaderTest, ADiscardDuringAnOverLongFormLetsTheNextKeyThrough) {
    // A CSI still unfinished after more bytes than the reader holds: it is
    // to be dropped whole at its end, but a discard drops it now.
    input.type(0, "\x1b[" + std::string(2 * KeyReader::kMaxHeldBytes, '1'));
    EXPECT_EQ(reader.poll(), KeyRead::None);
    reader.discard();
    input.type(1 * kMs, "1");
    clock.now = 1 * kMs;
    ASSERT_EQ(reader.poll(), KeyRead::Key);
    EXPECT_EQ(reader.take(), 0x0231);
}

}  // namespace
