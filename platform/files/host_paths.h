// The host paths of the programs' fixed files: the menu list file (named
// for the run, the user's own, or a system-wide one), the settings files,
// the printer file beside the menu list, the programs themselves, and the
// names that the editing lock and the saves of a file use beside it.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "platform/base/environment.h"
#include "platform/files/menu_list_search.h"

// The fixed system folder of this build (VANTRELO_SYSTEM_DIR when it was
// configured, /etc/xdg/vantrelo by default): the settings there bind every
// user, whatever the environment says.
std::string host_paths_system_folder();

// Where the menu list file may be. named: the path given by --menu-list,
// else (while the settings leave the user's own menu list on)
// $VANTRELO_MENULIST when set and not empty, made absolute against the
// working directory (a child started in another directory must find the
// same file); empty when neither is given. own: the file saves go to, the
// named one, else $XDG_CONFIG_HOME/vantrelo/MENULIST.DAT (~/.config when
// XDG_CONFIG_HOME is unset, empty or not absolute). system: with no named
// file, vantrelo/MENULIST.DAT in each absolute directory of
// $XDG_CONFIG_DIRS in order (/etc/xdg when it is unset or empty), or with
// own_skipped the system folder's MENULIST.DAT alone. own_skipped: the own
// file is never to be read; only with no named file.
struct MenuListPlaces {
    std::string named;
    std::string own;
    std::vector<std::string> system;
    bool own_skipped = false;
};

// The places for this run, from the --menu-list option and the environment.
// own_menu_list false (the settings turn the user's own menu list off): the
// menu list is the system folder's MENULIST.DAT alone, unless --menu-list
// names another; neither $VANTRELO_MENULIST nor $XDG_CONFIG_DIRS is looked
// at, since the user may set them.
MenuListPlaces host_paths_menu_list_places(
    const Environment& env, const std::optional<std::string>& option, bool own_menu_list = true,
    const std::string& system_folder = host_paths_system_folder());

// The system-wide menus others read: vantrelo/MENULIST.DAT in each absolute
// directory of $XDG_CONFIG_DIRS in order, then the system folder's when it is
// not among them, whether or not a file is named for the run.
std::vector<std::string> host_paths_system_menu_lists(
    const Environment& env, const std::string& system_folder = host_paths_system_folder());

// The file to read: the own file unless there is no such file, else the
// first system file that exists, else the own file again (its missing-file
// path). Anything but "no such file" keeps the own file (a link whose target
// is missing among them), so a file of the user's that cannot be read is
// reported, never hidden by a system menu. With the own file skipped: the
// first system file that exists, else the first system place (empty when
// there is none).
std::string host_paths_menu_list_to_read(const MenuListPlaces& places);

// Where the settings files may be, in the order they are read. fixed: the
// system folder's settings.toml, always read. xdg: vantrelo/settings.toml in
// each absolute directory of $XDG_CONFIG_DIRS in order (/etc/xdg by
// default), up to the first that is the fixed file itself (the same device
// and inode, however the path is spelt), which is not read twice; the first
// of them that is not missing is the XDG system file. user:
// $XDG_CONFIG_HOME/vantrelo/settings.toml (~/.config as for the menu list).
struct SettingsPlaces {
    std::string fixed;
    std::vector<std::string> xdg;
    std::string user;
};

// The settings files' places for this run, from the environment.
SettingsPlaces host_paths_settings_places(
    const Environment& env, const std::string& system_folder = host_paths_system_folder());

// The search over the host's file system, for the Machine.
class HostMenuListSearch : public MenuListSearch {
  public:
    explicit HostMenuListSearch(MenuListPlaces places) : places_(std::move(places)) {}
    std::string file_to_read() override { return host_paths_menu_list_to_read(places_); }

  private:
    MenuListPlaces places_;
};

// The path made absolute against the working directory; an absolute path,
// or any path when the working directory cannot be told, as it is.
std::string host_paths_absolute(const std::string& path);

// The file PRN in the directory of the menu list file, where printer output
// goes when the printer cannot take it.
std::string host_paths_printer_file(const std::string& menu_list_path);

// The program `name` in the directory of the running program (found through
// /proc/self/exe); the name alone when that cannot be read.
std::string host_paths_sibling_program(const std::string& name);

// The lock file of a (resolved) file: a hidden name beside it whose length
// does not depend on the file's name, made from a hash of that name.
std::string host_paths_lock_file(const std::string& resolved);

// The copy of the (resolved) file's old bytes that a write in place keeps
// beside it until the new bytes are in place: a hidden name made from the
// same hash, ending in ".keep". With a suffix (random letters and digits),
// another such name, for a save that finds the first one taken.
std::string host_paths_keep_file(const std::string& resolved, const std::string& suffix = {});
// True when the name (in the folder of the file) is one of the file's keep
// names: the first one, or another one with a suffix of
// kTemporarySuffixLength letters and digits.
bool host_paths_is_keep_name(const std::string& name, const std::string& resolved);

// The user's own configuration folder: $XDG_CONFIG_HOME when it is an
// absolute path, else ~/.config. Folders made in it or for it get the mode
// 0700.
std::string host_paths_config_home(const Environment& env);

// The beginning of the temporary names that a save of the (resolved) file
// gives its new file beside it: a hidden name of fixed length, made from the
// same hash; a save adds six letters or digits (kTemporarySuffixLength).
std::string host_paths_temporary_prefix(const std::string& resolved);
inline constexpr size_t kTemporarySuffixLength = 6;
// True when the name is one of the (resolved) file's temporary names: its
// prefix and kTemporarySuffixLength letters and digits.
bool host_paths_is_temporary_name(const std::string& name, const std::string& resolved);
// kTemporarySuffixLength random letters and digits (getrandom(2), with the
// clock and the process id when it has nothing to give).
std::string host_paths_random_suffix();
