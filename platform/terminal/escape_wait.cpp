// The wait for the rest of an escape sequence, from the settings, the
// environment or the kind of session.
#include "platform/terminal/escape_wait.h"

#include <string_view>

#include "platform/base/nano_clock.h"

namespace {

// The value of $ESCDELAY when it is a whole number of milliseconds within
// the limit: digits only, no sign, no blanks.
std::optional<int> escdelay_ms(const char* value) {
    if (value == nullptr || *value == '\0')
        return std::nullopt;
    int ms = 0;
    for (const char c : std::string_view(value)) {
        if (c < '0' || c > '9')
            return std::nullopt;
        ms = ms * 10 + (c - '0');
        if (ms > kMaxEscapeWaitMs)
            return std::nullopt;
    }
    return ms;
}

}  // namespace

int64_t escape_wait_ns(std::optional<int> configured_ms, const Environment& env) {
    std::optional<int> ms = configured_ms;
    if (!ms)
        ms = escdelay_ms(env("ESCDELAY"));
    if (!ms)
        ms = env("SSH_CONNECTION") != nullptr || env("SSH_TTY") != nullptr ? kRemoteEscapeWaitMs
                                                                           : kLocalEscapeWaitMs;
    return static_cast<int64_t>(*ms) * kNsPerMillisecond;
}
