// The PC a program runs on: its display, keyboard, clock, DOS, printer,
// files and process, each behind an interface so tests can put fakes there.
#pragma once

#include <string>

#include "platform/clock.h"
#include "platform/console.h"
#include "platform/display_memory.h"
#include "platform/dos.h"
#include "platform/file_store.h"
#include "platform/printer.h"
#include "platform/process.h"

struct Machine {
    DisplayMemory display;
    Console* console = nullptr;
    Clock* clock = nullptr;
    Dos* dos = nullptr;
    Printer* printer = nullptr;
    FileStore* files = nullptr;
    Process* process = nullptr;
    // Host paths of the menu list file and of the maintenance program.
    std::string menu_list_path;
    std::string kestravo_path;
};
