// Texts from outside (arguments, settings, paths) made safe to show in a
// message on a terminal: each control character written as \xNN, so that
// no byte of them can reach the terminal as part of a sequence.
#pragma once

#include <string>
#include <string_view>

// The text with each control character (00h-1Fh, 7Fh) as \xNN and each of
// the characters in backslashed preceded by a backslash.
std::string escaped_text(std::string_view text, std::string_view backslashed = {});
