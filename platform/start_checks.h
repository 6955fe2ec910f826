// The checks a full-screen program makes after reading its options and
// before it takes the terminal: standard input and output must be
// terminals, TERM must name a terminal type that is known and can move the
// cursor, and every drive setting must be usable. A failed check is said
// on standard error in one line and ends the program at once, before
// anything is drawn.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "platform/base/environment.h"

// Nothing when both standard input and standard output are terminals; else
// the words that name the problem ("standard output is not a terminal").
std::optional<std::string> start_checks_streams_problem();

// What keeps the program from taking the terminal: the streams' problem
// alone, or the terminal type's and one line for every drive setting that
// cannot be used; nothing when it may.
std::vector<std::string> start_checks_problems(const Environment& env);

// True when the program may take the terminal. Otherwise false, after each
// problem on standard error (through stdio, so that a program need not have
// the C++ streams) in a line that starts with the program's name.
bool start_checks_pass(const std::string& program, const Environment& env);
