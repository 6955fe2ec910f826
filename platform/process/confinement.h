// Confinement of the programs started from the menu: the rules the
// settings give; for one start, the level that applies and what its whole
// process tree may execute, worked out in the parent before fork (the
// program and the listed paths looked up and opened with O_PATH, the
// interpreters read from the files), so that a fault is the start's own;
// the environment a confined program gets; and what a listed path does not
// do that its list means.
#pragma once

#include <optional>
#include <span>
#include <string>
#include <vector>

#include "platform/process/kernel_confinement.h"

// A program and what its whole process tree may execute besides may_run.
struct ProgramHelpers {
    std::string program{};
    std::vector<std::string> paths{};
    bool operator==(const ProgramHelpers&) const = default;
};

// What the settings ask. Every path is an absolute host path; a program is
// matched by the file it names (links followed), so /bin/sh and
// /usr/bin/dash may name one program.
struct ConfinementRules {
    bool on = false;
    std::vector<std::string> may_run{};  // files, or folders (all beneath), any program may start
    std::vector<std::string> unconfined{};   // programs started as if confinement were off
    std::vector<std::string> environment{};  // variable names kept besides the standard ones
    std::vector<ProgramHelpers> helpers{};
    bool operator==(const ConfinementRules&) const = default;
};

enum class ConfinementLevel {
    // Not confined: confinement is off, or the program is unconfined.
    Unconfined,
    // Nothing listed for it: no_new_privs, and a seccomp filter that lets
    // through the launcher's exec of it and refuses every later exec.
    NothingListed,
    // no_new_privs, and a Landlock ruleset under which the tree may execute
    // the program, its interpreters and what is listed for it, nothing else.
    ListedOnly,
};

// Why a start is refused: nothing is started.
enum class StartRefusal {
    None,
    SetUserId,  // set-user-ID or set-group-ID and not unconfined: it would lose its privileges
    NoKernelSupport,  // confinement asked for, and the kernel lacks Landlock or seccomp filters
};

// One file, or folder and all beneath it, the process tree may execute.
struct ExecutableRule {
    std::string path;  // as listed, or as the program's interpreter line names it
    bool folder = false;
    bool operator==(const ExecutableRule&) const = default;
};

// The confinement of one start, made before fork. It holds a descriptor
// (O_PATH) for each rule until it ends.
class ConfinementPlan {
  public:
    ConfinementPlan() = default;
    ConfinementPlan(ConfinementPlan&& other) noexcept;
    ConfinementPlan& operator=(ConfinementPlan&&) = delete;
    ConfinementPlan(const ConfinementPlan&) = delete;
    ~ConfinementPlan();

    ConfinementLevel level = ConfinementLevel::Unconfined;
    StartRefusal refused = StartRefusal::None;
    // Why nothing may start: the refusal's words, or the system's for a
    // program that could not be looked at; empty when it may start.
    std::string fault;
    // Of ListedOnly: the program, its interpreters, and the listed paths
    // that exist, each file once (the first path that names it), with
    // their interpreters after them.
    std::vector<ExecutableRule> executable;

    // The open descriptor of each rule of executable, in the same order.
    std::span<const int> descriptors() const { return descriptors_; }
    // Adds the file or folder at path, when it is there and not yet in;
    // false when it cannot be looked at (errno says why).
    bool allow(const std::string& path);

  private:
    std::vector<int> descriptors_;
};

// The plan for the program at its host path (as exec gets it), started in
// directory, under the rules, on a kernel with that support: Unconfined
// while confinement is off; refused, whatever the program, when the kernel
// lacks what confinement needs (either level: the administrator asked for
// both); Unconfined for a program listed in unconfined; refused for a
// set-user-ID or set-group-ID program; NothingListed when neither may_run
// nor the program's helpers list anything; else ListedOnly with its rules.
// A listed path that does not exist is left out (--check-settings warns of
// it).
ConfinementPlan confinement_plan(const std::string& program, const std::string& directory,
                                 const ConfinementRules& rules, const ConfinementSupport& support);

// The standard variables a confined program keeps (besides those of the
// LC_ family and the names the settings list), and the PATH it gets.
inline constexpr const char* kKeptVariables[] = {"HOME",
                                                 "USER",
                                                 "LOGNAME",
                                                 "SHELL",
                                                 "TERM",
                                                 "COLORTERM",
                                                 "LANG",
                                                 "LANGUAGE",
                                                 "TZ",
                                                 "LESSSECURE",
                                                 "SYSTEMD_PAGERSECURE"};
inline constexpr const char* kConfinedPath = "/usr/local/bin:/usr/bin:/bin";

// The environment of a confined program, from env (NAME=value strings, as
// environ): the kept variables and the names kept as they are, every other
// one left out, and PATH=kConfinedPath unless kept names PATH.
std::vector<std::string> confined_environment(const char* const* env,
                                              std::span<const std::string> kept);

// The places a path may stand in, for the warnings: a list, or the
// program that a helpers entry is for.
enum class ConfinementList { MayRun, Unconfined, Helpers, HelpersProgram };

// What a listed path does not do as its place means: it names nothing (the
// system's words), it is or holds a shell of /etc/shells (through which a
// program could start anything), it is set-user-ID or set-group-ID where it
// would run without its privileges, or a folder where a program is meant.
// None for a sound path.
std::optional<std::string> listed_path_warning(const std::string& path, ConfinementList list);
