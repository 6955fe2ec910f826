// The wait for the rest of an escape sequence: a configured value first,
// then $ESCDELAY when it is a whole number of milliseconds within the limit,
// then the default of a local terminal or of a session over ssh.
#include "platform/terminal/escape_wait.h"

#include <gtest/gtest.h>

#include <map>
#include <optional>
#include <string>

#include "platform/base/nano_clock.h"
#include "tests/unit/fake_machine.h"

namespace {

// Calls escape_wait_ns with a configured value and an environment made from a table, and compares
// the nanoseconds it gives, so no terminal is opened and nothing is waited for. The first test
// walks the order of choice by setting several sources at once; the second feeds it ESCDELAY texts
// it must reject. Both state the wait in milliseconds and multiply by kNsPerMillisecond before
// comparing.
TEST(EscapeWait, TheFirstFoundOfSettingEscdelayAndTheKindOfSession) {
    struct Case {
        const char* what;
        std::optional<int> configured;
        std::map<std::string, std::string> env;
        int ms;
    };
    const Case cases[] = {
        {"local, nothing set", std::nullopt, {}, 25},
        {"ssh", std::nullopt, {{"SSH_CONNECTION", "192.0.2.1 50000 192.0.2.2 22"}}, 100},
        {"ssh with a terminal", std::nullopt, {{"SSH_TTY", "/dev/pts/3"}}, 100},
        {"ESCDELAY", std::nullopt, {{"ESCDELAY", "250"}}, 250},
        {"ESCDELAY over the session's default",
         std::nullopt,
         {{"ESCDELAY", "40"}, {"SSH_TTY", "/dev/pts/3"}},
         40},
        {"ESCDELAY 0", std::nullopt, {{"ESCDELAY", "0"}}, 0},
        {"ESCDELAY 1000", std::nullopt, {{"ESCDELAY", "1000"}}, 1000},
        {"ESCDELAY with leading zeros", std::nullopt, {{"ESCDELAY", "0075"}}, 75},
        {"the setting over ESCDELAY and ssh",
         300,
         {{"ESCDELAY", "40"}, {"SSH_CONNECTION", "x"}},
         300},
        {"a setting of 0", 0, {{"ESCDELAY", "40"}}, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const int64_t ns = escape_wait_ns(c.configured, environment_of(c.env));
        EXPECT_EQ(ns, c.ms * kNsPerMillisecond);
    }
}

// A rejected text counts as not set. It is not cut to the nearest limit: 1001 gives 25 or 100, not
// 1000, and "5ms" does not give 5.
TEST(EscapeWait, EscdelayIsIgnoredUnlessAWholeNumberFromZeroTo1000) {
    for (const char* value :
         {"", "1001", "-5", "+5", " 5", "5 ", "5ms", "2.5", "0x10", "99999999999999999999999"}) {
        SCOPED_TRACE(value);
        // Each text is tried in both kinds of session, as the fallback must still be the session's
        // own default.
        for (const bool remote : {false, true}) {
            std::map<std::string, std::string> env{{"ESCDELAY", value}};
            if (remote)
                env["SSH_CONNECTION"] = "192.0.2.1 50000 192.0.2.2 22";
            const int64_t ns = escape_wait_ns(std::nullopt, environment_of(env));
            EXPECT_EQ(ns, (remote ? 100 : 25) * kNsPerMillisecond);
        }
    }
}

}  // namespace
