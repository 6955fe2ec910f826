// The Machine of the running program on this host.
#pragma once

#include "platform/machine.h"

// Builds the host machine once: terminal and keyboard, clock, drive mapping,
// child starts, printer sink, files and the process's end. The terminal is
// taken over at the first screen update or key read, so text written to
// standard output before that stays readable.
Machine& host_machine();
