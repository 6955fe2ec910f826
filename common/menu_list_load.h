// Loading and saving the menu list for a program: the file read and written
// through the machine's file store, the missing-file message with its way to
// the maintenance program, the read error that ends the program, and the
// screens of a save that failed.
#pragma once

#include "common/menu_list.h"
#include "common/screen_cells.h"
#include "platform/machine.h"

enum class LoadMode { Shell, Maintenance };

// What a Maintenance-mode load found.
enum class LoadResult { Loaded, Missing };

// Reads the menu list file into the list without showing anything: no more
// of it than the largest list and one byte (the rest is never read), the
// list decoded when the read is Ok and left as it was otherwise. A file that
// is not whole (menu_list_file_is_whole) is read once more after the
// store's wait for a writer, since a save may be writing it in place.
ReadResult read_menu_list_file(Machine& machine, MenuList& list);
// Replaces the user's own menu list file (menu_list_save_path, never a
// system-wide menu) with the list without showing anything, making its
// folder first; a failure leaves the old file whole.
WriteResult write_menu_list_file(Machine& machine, const MenuList& list);

// Fills the list from the menu list file. Only a file that does not exist is
// missing: Shell mode then loops through the missing-file message and the
// maintenance program until the file opens, Maintenance mode takes the
// default colours and no pages. Any other failure ends the program with
// "File read error.", the path and the reason; in Maintenance mode that
// message waits for a key. Nothing is ever written over such a file.
LoadResult load_menu_list(Machine& machine, VideoState& video, MenuList& list, LoadMode mode);
// Replaces the menu list file with the list; a failure leaves the old file
// whole and is shown on the screen until a key is pressed (a refused link
// with the path and the reason under the message).
void save_menu_list(Machine& machine, VideoState& video, const MenuList& list);
