// The DOS of the host: drive letters over host directories, and program
// starts as child processes without a shell.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "platform/base/environment.h"
#include "platform/dos/dos.h"
#include "platform/dos/dos_path.h"
#include "platform/terminal/terminal_handover.h"

class HostDos : public Dos {
  public:
    // Drives from the process environment, the current drive and directory
    // from the process's working directory. The terminal is lent to every
    // child through handover (nullptr: no terminal to lend).
    explicit HostDos(TerminalHandover* handover);
    // The given drives and current directories, and the environment whose
    // PATH is searched, for tests.
    HostDos(DosPaths paths, TerminalHandover* handover, Environment env = environment_of_process());

    // A drive selected also ends a host folder's standing as the current
    // place.
    void select_drive(int number) override;
    // A host path that names a folder makes that folder
    // the current place, over the current drive's directory, until a drive
    // is selected, the current drive's directory changes or a child has
    // run; no drive's directory changes.
    bool change_directory(const char* text) override;
    std::string get_current_directory() override;
    // A path that starts with `/` is a host path, taken as written (how the
    // maintenance program is started); any other resolves as a DOS path.
    // The child runs in the host folder made current, else in the host
    // directory of the current drive's current directory; SIGINT and
    // SIGQUIT are ignored while it runs. A child ended by a signal gives
    // 128 + the signal. The notice's line is said while the terminal is
    // still lent, and a key is waited for. A confined program's plan is made
    // before the terminal is lent, so a refusal or a fault leaves it as it
    // is; the child then gets the confined environment.
    using Dos::run_child;
    int run_child(const char* path, const std::vector<std::string>& args,
                  const ProgramEndNotice& notice, const ConfinementRules& rules,
                  const ProgramStartNotice& started) override;
    bool program_exists(const char* path) override;
    bool directory_exists(const char* text) override;
    // PATH as the environment has it when asked.
    std::optional<std::string> find_on_search_path(const char* name) override;
    // The path tried and the system's words: for a file that is missing, a
    // directory or not executable, a start that confinement refused or could
    // not prepare, or an exec or fork that failed.
    StartFailure last_start_failure() const override;

    // The drives and their current directories.
    const DosPaths& paths() const { return paths_; }

  private:
    // The host path of the program file the text names, when it is a
    // regular file the user may execute; else nothing, and failure says why.
    std::optional<std::string> find_program(const char* text, StartFailure& failure) const;
    // Where the directory the text names lies: the host folder of a host
    // path, or the DOS location; nothing when it is no directory.
    struct Directory {
        std::optional<std::string> host;
        DosLocation dos;
    };
    std::optional<Directory> find_directory(const char* text) const;

    DosPaths paths_;
    TerminalHandover* handover_;
    Environment env_;
    StartFailure last_failure_;
    // The host folder made current by a host path, while it stands.
    std::optional<std::string> host_folder_;
};
