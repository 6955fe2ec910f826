// The checks a full-screen program makes after reading its options and
// before it takes the terminal: standard input and output must be
// terminals, and every drive setting must be usable. A failed check is said
// on standard error in one line and ends the program at once, before
// anything is drawn.
#pragma once

#include <optional>
#include <ostream>
#include <string>

#include "platform/environment.h"

// Nothing when both standard input and standard output are terminals; else
// the words that name the problem ("standard output is not a terminal").
std::optional<std::string> start_checks_streams_problem();

// True when the program may take the terminal. Otherwise false, after one
// line on err for the streams, or one line for every drive setting that
// cannot be used, each starting with the program's name.
bool start_checks_pass(const std::string& program, const Environment& env, std::ostream& err);
