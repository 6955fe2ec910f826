// The interpreters the kernel runs for a program file when it is executed:
// the file its `#!` line names, that file's own, and so on, and the ELF
// interpreter (PT_INTERP, the dynamic loader) of the ELF file at the end;
// read from the files as exec reads them.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

// How many `#!` interpreters one exec follows: one more is ELOOP.
inline constexpr int kMaxScriptInterpreters = 5;

// The bytes of a file exec looks at for a `#!` line (BINPRM_BUF_SIZE).
inline constexpr size_t kScriptLineBytes = 256;

// The interpreter a `#!` line names, as the kernel reads it from the file's
// first bytes: after "#!" and any blanks or tabs, up to the next blank, tab
// or NUL within the line; none when the bytes are no such line.
//   "#!/bin/sh -e\n" names "/bin/sh"; "#! /usr/bin/env python3\n" "/usr/bin/env".
std::optional<std::string> script_interpreter(std::span<const uint8_t> head);

// The ELF interpreter of the open file: the path of its PT_INTERP program
// header when it is an ELF file of this machine's byte order that has one.
std::optional<std::string> elf_interpreter(int fd);

// Every interpreter exec runs for the file at path, in the order the kernel
// opens them: the `#!` interpreters (at most kMaxScriptInterpreters), then
// the ELF interpreter of the last file. A relative interpreter is taken
// against directory, where the program starts. Files that cannot be read
// end the list where they stand: exec then fails on them itself.
std::vector<std::string> program_interpreters(const std::string& path,
                                              const std::string& directory);
