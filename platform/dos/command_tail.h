// Splitting a DOS command line into program arguments by the PC C run-time
// rules, without a shell.
#pragma once

#include <string>
#include <string_view>
#include <vector>

// The arguments of the command line: blanks and tabs separate them; a
// double-quoted run belongs to one argument, the quotes removed; a backslash
// before a quote makes it a literal quote (2n backslashes before a quote give
// n backslashes, 2n + 1 give n and a literal quote); other backslashes are
// plain characters. Nothing else is special: no globbing, variables or
// command substitution.
std::vector<std::string> command_tail_split(std::string_view line);

// The argument written so that command_tail_split gives it back whole: as it
// is when it holds no blank, tab or quote, else in double quotes with the
// backslashes before a quote (or before the closing quote) doubled and each
// quote escaped.
std::string command_tail_quote(std::string_view arg);
