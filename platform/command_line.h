// The command-line layer over CLI11 (Debian package libcli11-dev,
// header-only): -h/--help and --version, and the report of a command line
// that is not understood. A program adds its own options to the parser and
// then decides what they ask for; nothing here touches the terminal.
// Kestravo uses it; Parvelin, kept free of the C++ streams that CLI11
// brings, has a parser of its own (shell/command_line).
#pragma once

#include <CLI/CLI.hpp>
#include <optional>
#include <ostream>
#include <string>

// The exit status of a command line that is not understood.
constexpr int command_line_usage_status = 2;

// Gives the parser -h/--help and --version; the version prints as the
// parser's name and the version ("parvelin 1.1").
void command_line_add_standard_flags(CLI::App& parser, const std::string& version);

// Parses the arguments. Nothing when the program is to go on; else the
// status it ends with at once: 0 when --help or --version printed its text
// on out (1 when that text could not be written, said on err), 2 when the
// command line is not understood, said on err with the pointer to --help.
std::optional<int> command_line_parse(CLI::App& parser, int argc, const char* const* argv,
                                      std::ostream& out, std::ostream& err);
