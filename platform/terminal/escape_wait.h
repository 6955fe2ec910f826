// How long the key reader waits after the last byte of an unfinished escape
// sequence for the next one before it takes the bytes as they stand (a lone
// Esc as the Esc key): the configured value, $ESCDELAY, or a default that
// allows for a network between the keyboard and the program.
#pragma once

#include <cstdint>
#include <optional>

#include "platform/base/environment.h"

// The longest wait a setting or $ESCDELAY may ask for, in milliseconds.
inline constexpr int kMaxEscapeWaitMs = 1000;
// The wait on a local terminal, and in a session over ssh, in milliseconds.
inline constexpr int kLocalEscapeWaitMs = 25;
inline constexpr int kRemoteEscapeWaitMs = 100;

// The wait in nanoseconds, the first found of: configured_ms (a value of the
// settings, already checked to lie within 0 to kMaxEscapeWaitMs); $ESCDELAY
// in milliseconds when it is a whole number from 0 to kMaxEscapeWaitMs
// (anything else in it is ignored); kRemoteEscapeWaitMs when SSH_CONNECTION
// or SSH_TTY is set; else kLocalEscapeWaitMs.
int64_t escape_wait_ns(std::optional<int> configured_ms, const Environment& env);
