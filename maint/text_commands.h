// Kestravo's runs without its screens: the menu list written out as text
// (--export), a text checked and made the menu list (--import), and a text
// only checked (--check). They need no terminal, print nothing but their
// result and their errors, and end with a status instead of a key wait.
#pragma once

#include <cstdio>

#include "maint/command_line.h"
#include "platform/machine.h"

// Runs the options' text command over the machine's files and gives the
// exit status: 0 on success, 1 otherwise. The text of --import and --check
// is read from in when its FILE is "-" (its faults then at "-:LINE:COLUMN"),
// with the limit of a file. The export without FILE goes to out; the faults
// of a text ("FILE:LINE:COLUMN: message", all of them), the warnings of a
// text without fault about paths that name nothing on this machine
// ("FILE:LINE:COLUMN: warning: ...", the status unchanged; a bare program
// name that the search path finds is taken as its host path, and a warning
// says so) and every failure, with the system's reason, go to err, the
// lines of a text in blocks, out flushed first. The export reads the file
// Parvelin would show (menu_list_path); the import takes the editing lock
// of the user's own file (menu_list_save_path), is refused while another
// Kestravo holds it (or the lock cannot be used by a user who could save),
// and replaces that file atomically, only when the whole text is without
// fault and the file does not hold the same list already; it says on out
// "PATH: written" or "PATH: unchanged", and warns on err when PATH is a
// system-wide menu that other users cannot read. With dry_run it checks the
// same, takes no lock, makes no folder and writes nothing, and says "PATH:
// would write" or "PATH: unchanged". Paths with control characters are
// quoted in the messages; a command that runs out of memory ends "kestravo:
// out of memory". Only machine.files is used, and machine.dos to look the
// paths up.
int text_commands_run(Machine& machine, const KestravoOptions& options, std::FILE* in,
                      std::FILE* out, std::FILE* err);
