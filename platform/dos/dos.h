// DOS drives, directories and program starts, mapped onto the host. The
// texts are the host's (UTF-8); a text that begins with '/' is a host path,
// taken as written, and any other a DOS path.
#pragma once

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "platform/process/confinement.h"

// Why a program could not be started: the host path tried (the text as
// given when it names no place on any drive), the system's words for the
// reason ("No such file or directory"), and, when confinement refused the
// start rather than the system failing it, which refusal it was.
struct StartFailure {
    std::string path{};
    std::string reason{};
    StartRefusal refused = StartRefusal::None;
};

// A program that has started: the host file that runs and the host folder
// it runs in.
struct ProgramStart {
    std::string program{};
    std::string directory{};
};

// What is done once a program has started, while it runs.
using ProgramStartNotice = std::function<void(const ProgramStart&)>;

// How a program that was started ended: with an exit status, or by a signal.
struct ProgramEnd {
    int status = 0;           // the exit status, when no signal ended it
    int signal = 0;           // the signal that ended it; 0 when it exited
    std::string signal_name;  // its name ("SIGSEGV"), or its number when it has none
};

// What is said when a started program has ended, before the terminal is
// taken back: a line, under which a key is waited for; none for nothing.
using ProgramEndNotice = std::function<std::optional<std::string>(const ProgramEnd&)>;

class Dos {
  public:
    virtual ~Dos() = default;
    // Makes drive number (A = 0) current; a number that names no drive, or
    // a drive that is not ready, changes nothing.
    virtual void select_drive(int number) = 0;
    // Makes the directory current on its drive (the current drive unless the
    // text names one); trailing blanks are no part of the name. A host path
    // becomes the current place without changing any drive. False when the
    // directory does not exist.
    virtual bool change_directory(const char* text) = 0;
    // The current drive and directory in DOS form, or the host folder made
    // current, at most 80 characters.
    virtual std::string get_current_directory() = 0;
    // Starts the program file as a child and waits for its end; trailing
    // blanks are no part of its name. args[0] is the first argument; the
    // others, each after one blank, form the command line. Returns -1 when
    // the program cannot be started, else its status.
    int run_child(const char* path, const std::vector<std::string>& args) {
        return run_child(path, args, nullptr);
    }
    // The same; once a program that started has ended, the notice is asked
    // for a line about its end (a program that could not start gets none).
    int run_child(const char* path, const std::vector<std::string>& args,
                  const ProgramEndNotice& notice) {
        return run_child(path, args, notice, ConfinementRules{});
    }
    // The same, the program confined as the rules say (see confinement.h):
    // one they refuse is not started (-1).
    int run_child(const char* path, const std::vector<std::string>& args,
                  const ProgramEndNotice& notice, const ConfinementRules& rules) {
        return run_child(path, args, notice, rules, nullptr);
    }
    // The same; once the program has started, before its end is waited
    // for, started is told what runs where.
    virtual int run_child(const char* path, const std::vector<std::string>& args,
                          const ProgramEndNotice& notice, const ConfinementRules& rules,
                          const ProgramStartNotice& started) = 0;
    // True when run_child would find a program to start for the path.
    // Nothing changes.
    virtual bool program_exists(const char* path) = 0;
    // True when change_directory would enter the directory. Nothing changes.
    virtual bool directory_exists(const char* text) = 0;
    // The host path of the program file called name (no '/' in it) in the
    // first folder of the search path ($PATH) that holds one the user may
    // start, "FOLDER/name"; nothing when none does. Folders that are no
    // absolute path are passed over. run_child itself never searches.
    virtual std::optional<std::string> find_on_search_path(const char* name) = 0;
    // Why the last run_child that returned -1 could not start its program.
    virtual StartFailure last_start_failure() const = 0;
};
