// Starting the program of a menu entry: its drive and directory, its
// arguments, its confinement, the wait for its end, and the red box when it
// cannot start or confinement refuses it.
#include "shell/launcher.h"

#include <cstring>
#include <string>
#include <vector>

#include "common/entry_paths.h"
#include "common/host_text.h"
#include "common/key_wait.h"
#include "common/text_box.h"
#include "shell/menu_screen.h"

namespace {

constexpr int32_t kFailureBoxSeconds = 60;

// The failure box: 36 cells wide over rows 12 to 19, the prompt in a gap of
// its bottom border.
TextBox failure_box() {
    return TextBox{
        .top = 12,
        .left = 5,
        .bottom = 19,
        .right = 40,
        .border = kDoubleBorder,
        .attr = kFailureBoxAttr,
        .lines = {{14, 8, "The program failed to properly"},
                  {15, 8, "load and execute.  There may"},
                  {16, 8, "be an error in the program's"},
                  {17, 8, "pathname.  Please check it."}},
        .top_text = std::nullopt,
        .bottom_text = BorderText{"Press any key to continue", 10, kFailureBoxPromptAttr}};
}

// The field's text: its characters up to the terminating zero, never more
// than the field's 80 characters.
template <size_t N>
std::string field_text(const char (&field)[N]) {
    return std::string(field, strnlen(field, N - 1));
}

// Drive number named by a path's first character (A = 0), without case
// conversion; anything outside 'A' to 'Z' names no drive.
int drive_number_of(const std::string& path) {
    unsigned char first = path.empty() ? 0 : static_cast<unsigned char>(path[0]);
    return static_cast<int>(first) - 'A';
}

// A DOS path with every `/` of its file name (the text before its first
// blank) turned into a backslash, which DOS takes alike; what follows a
// blank, a switch such as "/Q", stays.
std::string with_backslashes(std::string path) {
    for (char& c : path) {
        if (c == ' ')
            break;
        if (c == '/')
            c = '\\';
    }
    return path;
}

// The DOS program's directory: the path cut at its last backslash, searched
// down to the second character. A program in a drive's root keeps the
// backslash, so its directory is that root rather than the bare "C:".
std::string program_directory(const std::string& path) {
    for (size_t i = path.size(); i-- > 1;) {
        if (path[i] != '\\')
            continue;
        if (i == 2 && path[1] == ':')
            return path.substr(0, 3);
        return path.substr(0, i);
    }
    return path;
}

// Makes the directory current, the text turned into the host's UTF-8.
void change_to(Dos& dos, const std::string& directory) {
    dos.change_directory(host_text_from_screen_bytes(directory).c_str());
}

// The line said after a program, under which a key is waited for: after
// every program, or after one that failed (a status other than 0, or a
// signal); none without a pause.
std::optional<std::string> pause_line(PauseAfterProgram pause, const ProgramEnd& end) {
    const bool failed = end.signal != 0 || end.status != 0;
    if (pause == PauseAfterProgram::Never || (pause == PauseAfterProgram::OnFailure && !failed))
        return std::nullopt;
    std::string line = "Program ended.";
    if (end.signal != 0)
        line = "Program ended by signal " + end.signal_name + ".";
    else if (end.status != 0)
        line = "Program ended with status " + std::to_string(end.status) + ".";
    return line + " Press any key to return to the menu.";
}

}  // namespace

void launch_entry(ShellState& s, int16_t page, int16_t slot) {
    // Only slots of the table can be started.
    if (page < 0 || page >= kMaxPages || slot < 0 || slot >= kMaxEntries)
        return;
    Dos& dos = *s.machine->dos;
    const MenuEntry& e = s.list.entries[page][slot];
    const std::string data_directory = field_text(e.data_directory);
    std::string program_path = field_text(e.program_path);
    // A host path names no drive, and its '/' is its separator.
    const bool host_program = entry_path_is_host(program_path);
    if (!host_program)
        program_path = with_backslashes(program_path);

    if (!entry_path_is_host(data_directory))
        dos.select_drive(drive_number_of(data_directory));
    change_to(dos, data_directory);
    if (e.start_from == 'P') {
        if (host_program) {
            change_to(dos, entry_host_folder(entry_program_name(program_path)));
        } else {
            dos.select_drive(drive_number_of(program_path));
            change_to(dos, program_directory(program_path));
        }
    }

    const std::string command_tail = field_text(e.command_tail);
    std::vector<std::string> args{host_text_from_screen_bytes(entry_program_name(program_path)),
                                  host_text_from_screen_bytes(command_tail)};
    show_cursor(s);
    const PauseAfterProgram pause = s.settings.programs.pause;
    // The audit log has the program's start as it runs and its end.
    const AuditLog& audit = s.machine->audit;
    const AuditEntry entry{{e.name, sizeof e.name}, page, slot};
    Clock& clock = *s.machine->clock;
    int64_t started_ns = 0;
    int result = dos.run_child(
        host_text_from_screen_bytes(entry_program_file(program_path)).c_str(), args,
        [&](const ProgramEnd& end) {
            audit_end(audit, entry, end, clock.clock_nanoseconds() - started_ns);
            return pause_line(pause, end);
        },
        s.settings.programs.confinement,
        [&](const ProgramStart& start) {
            started_ns = clock.clock_nanoseconds();
            audit_launch(audit, entry, start, command_tail);
        });
    redraw_menu_screen(s);
    if (result == -1) {
        // A start that confinement refused (a set-user-ID program among
        // them) gets the same box.
        const StartFailure failure = dos.last_start_failure();
        if (failure.refused == StartRefusal::SetUserId)
            audit_refused_confined_setuid(audit, failure.path);
        else
            audit_launch_failed(audit, entry, failure);
        show_launch_failure(s);
        redraw_menu_screen(s);
    }
}

void show_launch_failure(ShellState& s) {
    show_box(s, failure_box());
    wait_under_failure_box(s);
}

void wait_under_failure_box(ShellState& s) {
    wait_for_key_or_seconds(*s.machine->console, *s.machine->clock, kFailureBoxSeconds,
                            WaitKey::Leave);
}
