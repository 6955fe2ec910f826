// The PC a program runs on: its display, keyboard, clock, DOS, printer,
// files, process and system log, each behind an interface so tests can put
// fakes there.
#pragma once

#include <string>
#include <vector>

#include "platform/base/clock.h"
#include "platform/dos/dos.h"
#include "platform/files/file_store.h"
#include "platform/files/menu_list_search.h"
#include "platform/printer.h"
#include "platform/process/process.h"
#include "platform/system_log.h"
#include "platform/terminal/console.h"
#include "platform/terminal/display_memory.h"

struct Machine {
    DisplayMemory display;
    Console* console = nullptr;
    Clock* clock = nullptr;
    Dos* dos = nullptr;
    Printer* printer = nullptr;
    FileStore* files = nullptr;
    Process* process = nullptr;
    // The audit log, off (no logger) unless the settings turn it on.
    AuditLog audit{};
    // Host paths of the menu list file. The list is read from
    // menu_list_path; saves and the editing lock go to menu_list_save_path,
    // the user's own file, which is the same file unless a system-wide menu
    // is shown. menu_list_named is the path named for the run (--menu-list
    // or $VANTRELO_MENULIST), passed on to the maintenance program; empty
    // when the path was searched.
    std::string menu_list_path;
    std::string menu_list_save_path;
    std::string menu_list_named;
    // Finds menu_list_path again; nullptr when it never changes.
    MenuListSearch* menu_list_search = nullptr;
    // The system-wide menus of the search, in its order, also when a file
    // is named for the run.
    std::vector<std::string> menu_list_system;
    // Host path of the maintenance program.
    std::string kestravo_path;
};
