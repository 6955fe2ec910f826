// The confinement of a start, worked out before fork, the environment of a
// confined program, and the warnings about listed paths.
#include "platform/process/confinement.h"

#include <fcntl.h>
#include <limits.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string_view>
#include <utility>

#include "platform/process/program_interpreters.h"

namespace {

// A file as the system tells files apart, whatever the path that names it.
struct FileId {
    dev_t device;
    ino_t inode;
    bool operator==(const FileId&) const = default;
};

// The file the path names, links followed; none when it names nothing.
std::optional<FileId> file_id(const std::string& path, struct stat* st = nullptr) {
    struct stat own;
    struct stat& s = st != nullptr ? *st : own;
    if (stat(path.c_str(), &s) != 0)
        return std::nullopt;
    return FileId{s.st_dev, s.st_ino};
}

// True when one of the paths names the file.
bool names_file(std::span<const std::string> paths, const FileId& id) {
    return std::any_of(paths.begin(), paths.end(),
                       [&](const std::string& path) { return file_id(path) == id; });
}

// True when exec would run the file with another user's or group's rights
// (set-group-ID counts only with the group's execute bit, as exec takes it).
bool changes_ids(mode_t mode) {
    return (mode & S_ISUID) != 0 || ((mode & S_ISGID) != 0 && (mode & S_IXGRP) != 0);
}

// The shells of /etc/shells, each as its path.
std::vector<std::string> login_shells() {
    std::vector<std::string> shells;
    std::FILE* file = std::fopen("/etc/shells", "re");
    if (file == nullptr)
        return shells;
    char* line = nullptr;
    size_t size = 0;
    ssize_t got;
    while ((got = getline(&line, &size, file)) > 0) {
        std::string_view text(line, static_cast<size_t>(got));
        while (!text.empty() && (text.back() == '\n' || text.back() == ' '))
            text.remove_suffix(1);
        if (!text.empty() && text[0] == '/')
            shells.emplace_back(text);
    }
    std::free(line);
    std::fclose(file);
    return shells;
}

// The path with every link and ".." taken out; empty when it names nothing.
std::string real_path(const std::string& path) {
    char buffer[PATH_MAX];
    return realpath(path.c_str(), buffer) != nullptr ? std::string(buffer) : std::string();
}

// The first shell that the path names (a file) or that lies beneath it (a
// folder); none when none does.
std::optional<std::string> shell_at(const std::string& path, bool folder) {
    const std::optional<FileId> id = file_id(path);
    const std::string folder_path = folder ? real_path(path) : std::string();
    for (const std::string& shell : login_shells()) {
        if (!folder) {
            if (file_id(shell) == id)
                return shell;
            continue;
        }
        const std::string real = real_path(shell);
        if (!real.empty() && !folder_path.empty() &&
            real.compare(0, folder_path.size(), folder_path) == 0 &&
            (folder_path == "/" || real[folder_path.size()] == '/'))
            return shell;
    }
    return std::nullopt;
}

// True when the variable (NAME=value) is one a confined program keeps.
bool kept_variable(std::string_view variable, std::span<const std::string> kept) {
    const std::string_view name = variable.substr(0, variable.find('='));
    if (name.rfind("LC_", 0) == 0)
        return true;
    return std::find(std::begin(kKeptVariables), std::end(kKeptVariables), name) !=
               std::end(kKeptVariables) ||
           std::find(kept.begin(), kept.end(), name) != kept.end();
}

}  // namespace

ConfinementPlan::ConfinementPlan(ConfinementPlan&& other) noexcept
    : level(other.level),
      refused(other.refused),
      fault(std::move(other.fault)),
      executable(std::move(other.executable)),
      descriptors_(std::exchange(other.descriptors_, {})) {}

ConfinementPlan::~ConfinementPlan() {
    for (int fd : descriptors_)
        close(fd);
}

bool ConfinementPlan::allow(const std::string& path) {
    const int fd = open(path.c_str(), O_PATH | O_CLOEXEC);
    struct stat st;
    if (fd < 0 || fstat(fd, &st) != 0) {
        const int error = errno;
        if (fd >= 0)
            close(fd);
        errno = error;
        return false;
    }
    const FileId id{st.st_dev, st.st_ino};
    for (int held : descriptors_) {
        struct stat other;
        if (fstat(held, &other) == 0 && FileId{other.st_dev, other.st_ino} == id) {
            close(fd);
            return true;
        }
    }
    executable.push_back({path, S_ISDIR(st.st_mode)});
    descriptors_.push_back(fd);
    return true;
}

ConfinementPlan confinement_plan(const std::string& program, const std::string& directory,
                                 const ConfinementRules& rules, const ConfinementSupport& support) {
    ConfinementPlan plan;
    if (!rules.on)
        return plan;
    struct stat st;
    const std::optional<FileId> id = file_id(program, &st);
    if (!id) {
        plan.fault = std::strerror(errno);
        return plan;
    }
    // Confinement asked for and not to be had: nothing starts, the
    // unconfined programs neither.
    if (std::optional<std::string> missing = confinement_missing(support)) {
        plan.refused = StartRefusal::NoKernelSupport;
        plan.fault = *missing;
        return plan;
    }
    if (names_file(rules.unconfined, *id))
        return plan;
    if (changes_ids(st.st_mode)) {
        plan.refused = StartRefusal::SetUserId;
        plan.fault = "a set-user-ID or set-group-ID program that programs.unconfined does not list";
        return plan;
    }
    std::vector<std::string> listed = rules.may_run;
    for (const ProgramHelpers& entry : rules.helpers) {
        if (file_id(entry.program) == id)
            listed.insert(listed.end(), entry.paths.begin(), entry.paths.end());
    }
    if (listed.empty()) {
        plan.level = ConfinementLevel::NothingListed;
        return plan;
    }
    plan.level = ConfinementLevel::ListedOnly;
    // Each file needs its interpreters too, or exec refuses it.
    auto allow_with_interpreters = [&](const std::string& path) {
        if (!plan.allow(path))
            return false;
        for (const std::string& interpreter : program_interpreters(path, directory))
            plan.allow(interpreter);
        return true;
    };
    if (!allow_with_interpreters(program)) {
        plan.fault = std::strerror(errno);
        return plan;
    }
    for (const std::string& path : listed)
        allow_with_interpreters(path);
    return plan;
}

std::vector<std::string> confined_environment(const char* const* env,
                                              std::span<const std::string> kept) {
    std::vector<std::string> out;
    for (; env != nullptr && *env != nullptr; ++env) {
        if (kept_variable(*env, kept))
            out.emplace_back(*env);
    }
    if (std::find(kept.begin(), kept.end(), "PATH") == kept.end())
        out.push_back(std::string("PATH=") + kConfinedPath);
    return out;
}

std::optional<std::string> listed_path_warning(const std::string& path, ConfinementList list) {
    struct stat st;
    if (stat(path.c_str(), &st) != 0)
        return std::strerror(errno);
    const bool folder = S_ISDIR(st.st_mode);
    const bool program =
        list == ConfinementList::Unconfined || list == ConfinementList::HelpersProgram;
    if (program && folder)
        return "a folder, where a program is meant";
    if (list == ConfinementList::HelpersProgram)
        return std::nullopt;
    if (std::optional<std::string> shell = shell_at(path, folder)) {
        if (list == ConfinementList::Unconfined)
            return "a shell of /etc/shells: it and whatever it starts run unconfined";
        return (folder ? "holds " + *shell + ", a shell" : std::string("a shell")) +
               " of /etc/shells: through it a confined program may start anything";
    }
    if (list != ConfinementList::Unconfined && !folder && changes_ids(st.st_mode))
        return "set-user-ID or set-group-ID: confined, it runs without those rights";
    return std::nullopt;
}
