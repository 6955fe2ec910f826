// The DOS of the host: drives, current directories and program starts.
#include "platform/dos/host_dos.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <csignal>
#include <cstring>
#include <string_view>
#include <utility>

#include "platform/dos/command_tail.h"
#include "platform/process/child_process.h"
#include "platform/process/confinement.h"
#include "platform/process/kernel_confinement.h"

namespace {

// The process's working directory, or empty when it cannot be read.
std::string working_directory() {
    char buffer[PATH_MAX];
    return getcwd(buffer, sizeof buffer) != nullptr ? std::string(buffer) : std::string();
}

// The longest text get_current_directory gives.
constexpr size_t dos_text_limit = 80;

// True when the host path is a directory (symbolic links followed).
bool is_directory(const std::string& path) {
    struct stat st;
    return stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

// True when the host path is a regular file (symbolic links followed).
bool is_regular_file(const std::string& path) {
    struct stat st;
    return stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

// The host path when it is a regular file the user may execute; else
// nothing, with the path and the system's words for why in failure (a
// directory "Is a directory", any other file that is not regular
// "Permission denied", as exec would say).
std::optional<std::string> executable_file(const std::string& path, StartFailure& failure) {
    failure.path = path;
    struct stat st;
    int error = 0;
    if (stat(path.c_str(), &st) != 0)
        error = errno;
    else if (S_ISDIR(st.st_mode))
        error = EISDIR;
    else if (!S_ISREG(st.st_mode))
        error = EACCES;
    else if (access(path.c_str(), X_OK) != 0)
        error = errno;
    if (error == 0)
        return path;
    failure.reason = std::strerror(error);
    return std::nullopt;
}

// The names a DOS program name is tried as, in order: without extension the
// name, then .COM, then .EXE; with .EXE or .COM the name, then the name
// without it, since host programs carry no extension.
std::vector<std::string> program_candidates(const std::string& name) {
    size_t dot = name.rfind('.');
    if (dot == std::string::npos || dot == 0)
        return {name, name + ".COM", name + ".EXE"};
    std::string_view extension = std::string_view(name).substr(dot + 1);
    if (dos_path_same_name(extension, "EXE") || dos_path_same_name(extension, "COM")) {
        return {name, name.substr(0, dot)};
    }
    return {name};
}

// The end of a child as the callers of run_child see it, with the signal's
// name from the C library (sigabbrev_np, "SEGV" for SIGSEGV).
ProgramEnd program_end_of(const ChildEnd& end) {
    ProgramEnd e;
    e.status = end.status;
    e.signal = end.signal;
    if (end.signal != 0) {
        const char* abbreviation = sigabbrev_np(end.signal);
        e.signal_name =
            abbreviation ? std::string("SIG") + abbreviation : std::to_string(end.signal);
    }
    return e;
}

// A descriptor closed when it goes out of scope; -1 for none.
struct ClosedAtEnd {
    int fd = -1;
    ClosedAtEnd() = default;
    ClosedAtEnd(const ClosedAtEnd&) = delete;
    ClosedAtEnd& operator=(const ClosedAtEnd&) = delete;
    ~ClosedAtEnd() {
        if (fd >= 0)
            close(fd);
    }
};

// Sets the child's options for the program under the rules: its plan made
// (see confinement.h), and for a confined start its environment, the
// filter, or the ruleset, which ruleset then holds. Why it may not start
// when it may not.
std::optional<StartFailure> confine(const std::string& program, const ConfinementRules& rules,
                                    ChildOptions& options, ClosedAtEnd& ruleset) {
    const ConfinementSupport support = rules.on ? confinement_support() : ConfinementSupport{};
    const ConfinementPlan plan = confinement_plan(program, options.directory, rules, support);
    if (!plan.fault.empty())
        return StartFailure{program, plan.fault, plan.refused};
    if (plan.level == ConfinementLevel::Unconfined)
        return std::nullopt;
    options.environment = confined_environment(environ, rules.environment);
    options.confinement = ChildOptions::Confinement{
        .refuse_later_exec = plan.level == ConfinementLevel::NothingListed};
    if (plan.level == ConfinementLevel::ListedOnly) {
        ruleset.fd = landlock_execution_ruleset(plan.descriptors(), support.landlock_abi);
        if (ruleset.fd < 0)
            return StartFailure{program, std::strerror(errno)};
        options.confinement->landlock_ruleset = ruleset.fd;
    }
    return std::nullopt;
}

}  // namespace

HostDos::HostDos(TerminalHandover* handover)
    : HostDos(DosPaths(dos_path_drive_roots(environment_of_process()), working_directory()),
              handover) {}

HostDos::HostDos(DosPaths paths, TerminalHandover* handover, Environment env)
    : paths_(std::move(paths)), handover_(handover), env_(std::move(env)) {}

void HostDos::select_drive(int number) {
    if (!paths_.drive_ready(number))
        return;
    paths_.select_drive(number);
    host_folder_.reset();
}

std::optional<HostDos::Directory> HostDos::find_directory(const char* text) const {
    std::string_view t = dos_path_without_trailing_blanks(text);
    if (t.empty())
        return std::nullopt;
    if (t[0] == '/') {
        std::string folder(t);
        if (!is_directory(folder))
            return std::nullopt;
        return Directory{folder, {}};
    }
    // `X:` alone names the drive's current directory, as in DOS.
    std::optional<DosLocation> where = paths_.resolve(t);
    if (!where || !is_directory(paths_.host_path(*where)))
        return std::nullopt;
    return Directory{std::nullopt, *where};
}

bool HostDos::change_directory(const char* text) {
    std::optional<Directory> found = find_directory(text);
    if (!found)
        return false;
    if (found->host) {
        host_folder_ = found->host;
        return true;
    }
    if (found->dos.drive == paths_.current_drive())
        host_folder_.reset();
    paths_.set_current_directory(found->dos);
    return true;
}

bool HostDos::directory_exists(const char* text) {
    return find_directory(text).has_value();
}

std::string HostDos::get_current_directory() {
    if (host_folder_)
        return host_folder_->substr(0, dos_text_limit);
    return paths_.dos_text(paths_.current_directory(paths_.current_drive()));
}

bool HostDos::program_exists(const char* path) {
    StartFailure failure;
    return find_program(path, failure).has_value();
}

std::optional<std::string> HostDos::find_on_search_path(const char* name) {
    const std::string_view file = name;
    const char* path = env_("PATH");
    if (file.empty() || file.find('/') != std::string_view::npos || path == nullptr)
        return std::nullopt;
    std::string_view folders = path;
    for (;;) {
        const size_t colon = folders.find(':');
        std::string_view folder = folders.substr(0, colon);
        while (folder.size() > 1 && folder.back() == '/')
            folder.remove_suffix(1);
        // An empty or relative folder would be the working directory's, which
        // a stored host path cannot name.
        if (folder.starts_with('/')) {
            std::string candidate(folder);
            if (candidate != "/")
                candidate += '/';
            candidate.append(file);
            StartFailure failure;
            if (executable_file(candidate, failure))
                return candidate;
        }
        if (colon == std::string_view::npos)
            return std::nullopt;
        folders.remove_prefix(colon + 1);
    }
}

std::optional<std::string> HostDos::find_program(const char* text, StartFailure& failure) const {
    std::string_view t = dos_path_without_trailing_blanks(text);
    failure = {std::string(t), std::strerror(ENOENT)};
    if (t.empty())
        return std::nullopt;
    // A host path is taken as written and never looked for on a drive, so a
    // missing maintenance program cannot start a namesake somewhere else.
    if (t[0] == '/')
        return executable_file(std::string(t), failure);
    std::optional<DosPathSplit> split = paths_.resolve_directory_part(t);
    if (!split)
        return std::nullopt;
    DosLocation named = split->directory;
    named.names.push_back(split->last_name);
    failure.path = paths_.host_path(named);
    if (split->last_name == "." || split->last_name == "..") {
        failure.reason = std::strerror(EISDIR);
        return std::nullopt;
    }
    std::string dir = paths_.host_path(split->directory);
    bool other_seen = false;
    for (const std::string& candidate : program_candidates(split->last_name)) {
        auto entry = dos_path_find_entry(dir, candidate);
        if (!entry)
            continue;
        DosLocation file = split->directory;
        file.names.push_back(*entry);
        const std::string host = paths_.host_path(file);
        if (is_regular_file(host))
            return executable_file(host, failure);
        // What is no regular file (a directory) is no program: the next name
        // is tried, and the first such entry is the reason when none is found.
        if (!other_seen)
            executable_file(host, failure);
        other_seen = true;
    }
    return std::nullopt;
}

int HostDos::run_child(const char* path, const std::vector<std::string>& args,
                       const ProgramEndNotice& notice, const ConfinementRules& rules,
                       const ProgramStartNotice& started) {
    // A host folder serves the one launch that made it current, started or not.
    const std::optional<std::string> folder = std::exchange(host_folder_, std::nullopt);
    StartFailure failure;
    std::optional<std::string> program = find_program(path, failure);
    if (!program) {
        last_failure_ = failure;
        return -1;
    }
    std::string command_line;
    for (size_t i = 1; i < args.size(); ++i)
        command_line += " " + args[i];
    std::vector<std::string> argv{*program};
    for (std::string& arg : command_tail_split(command_line))
        argv.push_back(std::move(arg));

    ChildOptions options;
    options.directory =
        folder ? *folder : paths_.host_path(paths_.current_directory(paths_.current_drive()));
    // The parent's copy of a ruleset goes when the start is over; the child
    // enters its own.
    ClosedAtEnd ruleset;
    if (std::optional<StartFailure> refused = confine(*program, rules, options, ruleset)) {
        last_failure_ = *refused;
        return -1;
    }
    // Ctrl-C and Ctrl-\ typed while the child runs are the child's alone;
    // SIGCHLD must not be ignored, or the child could not be waited for.
    ScopedSignal interrupt(SIGINT, SIG_IGN);
    ScopedSignal quit(SIGQUIT, SIG_IGN);
    ScopedSignal child_end(SIGCHLD, SIG_DFL);
    if (handover_ != nullptr)
        handover_->hand_over();
    pid_t pid = child_process_start(*program, argv, options);
    if (pid < 0)
        last_failure_ = {*program, std::strerror(errno)};
    std::optional<ChildEnd> end;
    if (pid >= 0 && started)
        started({*program, options.directory});
    if (pid >= 0)
        end = child_process_wait_end(pid);
    if (end && notice && handover_ != nullptr)
        if (std::optional<std::string> line = notice(program_end_of(*end)))
            handover_->pause_with(*line);
    if (handover_ != nullptr)
        handover_->take_back();
    return pid < 0 ? -1 : child_end_status(end);
}

StartFailure HostDos::last_start_failure() const {
    return last_failure_;
}
