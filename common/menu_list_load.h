// Loading and saving the menu list for a program: the file read and written
// through the machine's file store, the missing-file message with its way to
// the maintenance program, the read error that ends the program, and the
// screens of a save that failed.
#pragma once

#include <functional>

#include "common/menu_list.h"
#include "common/screen_cells.h"
#include "platform/machine.h"

enum class LoadMode { Shell, Maintenance };

// What the shell's missing-file message and read error may do, from the
// settings and the way the shell was started.
struct ShellLoadRules {
    // A key at the missing-file message starts the maintenance program;
    // when it may not, the message says no menu has been set up, and a key
    // reads the file again.
    bool maintenance = true;
    // Esc at the missing-file message leaves the shell; else it does nothing.
    bool leave = true;
    // Called as that Esc ends the shell, before its end.
    std::function<void()> on_leave{};
    // The read error waits for a key before the shell ends (a login shell,
    // whose end would take the message away at once).
    bool wait_at_read_error = false;
    // The cursor shown at the first character of the missing-file message,
    // where a screen reader reads, rather than where the clear left it.
    bool cursor_on_message = false;
    // Called each time the missing-file message shows, before its key is
    // read; true when it drew over the message, which is then drawn again.
    std::function<bool()> over_message{};
};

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

// Takes the editing lock of the user's own menu list file (the file saves
// go to) and, once it is held, puts back what a save of it killed half way
// left (FileStore::recover_file), so the list loaded under the lock is
// whole and a later save starts from it. A failure to put it back leaves
// the file to the reads, which take its old bytes from the save's copy.
LockResult lock_menu_list_file(Machine& machine);

// What an update of the menu list file did: written says whether the file
// was replaced, result how the write went.
struct MenuListUpdate {
    bool written = false;
    WriteResult result{};
};

// True when the user's own menu list file (menu_list_save_path) holds
// exactly the bytes the list encodes to. Only reads.
bool menu_list_file_holds(Machine& machine, const MenuList& list);

// Replaces the user's own menu list file with the list, as
// write_menu_list_file does, unless it already holds exactly the bytes the
// list encodes to: then it is left as it is (not rewritten, so its inode
// and times stay), which tells a change from none.
MenuListUpdate update_menu_list_file(Machine& machine, const MenuList& list);

// Fills the list from the menu list file. Only a file that does not exist is
// missing: Shell mode then loops through the missing-file message and the
// maintenance program (as the rules allow) until the file opens,
// Maintenance mode takes the default colours and no pages. Any other
// failure ends the program with "File read error.", the path and the
// reason; in Maintenance mode, and in Shell mode when the rules say so,
// that message waits for a key. Nothing is ever written over such a file.
LoadResult load_menu_list(Machine& machine, VideoState& video, MenuList& list, LoadMode mode,
                          const ShellLoadRules& rules = {});
// Replaces the menu list file with the list; a failure leaves the old file
// whole and is shown on the screen until a key is pressed (a refused link
// with the path and the reason under the message).
void save_menu_list(Machine& machine, VideoState& video, const MenuList& list);
