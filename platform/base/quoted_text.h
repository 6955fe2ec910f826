// Texts from outside (paths, settings) in messages on a terminal: quoted so
// that no control character in them reaches the terminal, where it could
// move the cursor, change modes or end the line.
#pragma once

#include <string>
#include <string_view>

// The text with each control character (00h-1Fh, 7Fh) as \xNN and each of
// the characters in backslashed preceded by a backslash.
std::string escaped_text(std::string_view text, std::string_view backslashed = {});

// The text in double quotes, with quotes and backslashes escaped by a
// backslash and each control character (C0 and DEL) written \xNN.
std::string quoted_text(std::string_view text);

// The text in single quotes, each control character written \xNN: a word of
// the command line or the environment named in a one-line message.
std::string quoted_word(std::string_view text);

// The text as it is when it holds no control character, else quoted_text:
// plain paths stay plain in a message, others cannot act on the terminal.
std::string shown_text(std::string_view text);
