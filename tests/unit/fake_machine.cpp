// The platform fakes used by the unit tests.
#include "tests/unit/fake_machine.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <new>

void FakeClock::advance(int32_t n) {
    seconds += n;
    // The total counts from midnight of the present date, so 23:59:50 moved on by 20 gives 86410:
    // one turn of the loop takes off a day and leaves 00:00:10.
    int total = time.hour * 3600 + time.minute * 60 + time.second + n;
    static const int16_t month_days[12] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    for (; total >= 86400; total -= 86400) {
        // Months count from 1 and the table from 0. 31 January becomes day 32, past 31, and so 1
        // February.
        if (++date.day > month_days[date.month - 1]) {
            date.day = 1;
            if (++date.month > 12) {
                date.month = 1;
                ++date.year;
            }
        }
    }
    time = TimeOfDay{static_cast<int16_t>(total / 3600), static_cast<int16_t>(total / 60 % 60),
                     static_cast<int16_t>(total % 60)};
}

void FakeConsole::type(std::initializer_list<KeyCode> keys) {
    // Each key is stamped with the present reading but goes to the back of the queue. Only the
    // front is ever looked at, so a key behind a later one waits for that one.
    for (KeyCode k : keys)
        script.push_back({clock_.seconds, k});
}

// Fails the test, once, when the screen a key is waited for shows something
// on its spare row.
void FakeConsole::check_spare_row() {
    // The flag keeps a loop that polls for keys from reporting the same stray text at every poll.
    if (display == nullptr || !fit.spare_row || spare_row_failed_)
        return;
    for (int col = 0; col < kScreenCols; ++col) {
        const uint8_t ch = display_cell(*display, *fit.spare_row, col).ch;
        if (ch != ' ' && ch != 0) {
            spare_row_failed_ = true;
            ADD_FAILURE() << "the spare row " << *fit.spare_row << " is not blank at a key read:\n"
                          << screen_dump(*display);
            return;
        }
    }
}

bool FakeConsole::key_pending() {
    check_spare_row();
    if (!script.empty() && script.front().at <= clock_.seconds)
        return true;
    // The limit covers the waits of the whole test, not of one call, and ends a loop that would
    // poll for ever.
    if (waited_ >= max_wait_seconds)
        throw ScriptExhausted();
    ++waited_;
    clock_.advance(1);
    if (on_wait)
        on_wait();
    // False even when this second made a key due or on_wait queued one; the next call finds it.
    return false;
}

bool FakeConsole::key_pending_until(int32_t second) {
    if (!sleeps)
        return key_pending();
    check_spare_row();
    if (key_ready())
        return true;
    // Sleeps to whichever comes first: at 1000, asked for 1060 with a key due at 1010, the clock
    // moves to 1010 and the result is true.
    const int32_t until = script.empty() ? second : std::min(second, script.front().at);
    if (until <= clock_.seconds)
        return false;
    // Tested before the clock moves, so a sleep over the limit throws with the time unchanged.
    if (waited_ + (until - clock_.seconds) > max_wait_seconds)
        throw ScriptExhausted();
    waited_ += until - clock_.seconds;
    clock_.advance(until - clock_.seconds);
    if (on_wait)
        on_wait();
    // Asked afresh, because on_wait may have changed the script.
    return key_ready();
}

KeyCode FakeConsole::take_key() {
    check_spare_row();
    if (script.empty())
        throw ScriptExhausted();
    // A key not yet due is reached in one jump. The jump calls no on_wait and is not held to the
    // limit, yet it uses up what the later waits have left.
    if (script.front().at > clock_.seconds) {
        int32_t wait = script.front().at - clock_.seconds;
        waited_ += wait;
        clock_.advance(wait);
    }
    KeyCode k = script.front().key;
    // Removed before on_take runs, so the hook sees only the keys still to come and may queue
    // more.
    script.pop_front();
    if (on_take)
        on_take(k);
    return k;
}

void FakeDos::select_drive(int number) {
    calls.push_back("select " + std::to_string(number));
    // A number outside A to Z is recorded in calls but changes nothing.
    if (number >= 0 && number < 26) {
        current_drive = number;
        host_cwd.clear();
    }
}

// Gives drive -1 for a host path. With drive 2 current, "\\WORK" gives 2 and "C:\\WORK", while
// "D:\\WORK  " gives 3 and "D:\\WORK".
std::pair<int, std::string> FakeDos::place_of(const char* text) const {
    std::string t = text;
    while (!t.empty() && t.back() == ' ')
        t.pop_back();
    if (!t.empty() && t[0] == '/')
        return {-1, t};
    int drive = current_drive;
    std::string dir = t;
    if (t.size() >= 2 && t[1] == ':') {
        drive = t[0] - 'A';
        dir = t.substr(2);
    }
    return {drive, std::string(1, static_cast<char>('A' + drive)) + ":" + dir};
}

bool FakeDos::change_directory(const char* text) {
    std::string t = text;
    while (!t.empty() && t.back() == ' ')
        t.pop_back();
    // Recorded before the check, so refused changes show up in calls too.
    calls.push_back("cd " + t);
    if (!directory_exists(text))
        return false;
    auto [drive, full] = place_of(text);
    if (drive < 0) {
        host_cwd = full;
    } else {
        // Drops the "D:" that get_current_directory puts back. Only that drive's directory
        // changes; the current drive stays, as in DOS.
        cwd[drive] = full.substr(2);
        host_cwd.clear();
    }
    return true;
}

bool FakeDos::directory_exists(const char* text) {
    // An exact comparison of text: a name without a leading backslash is not resolved against the
    // drive's current directory.
    return std::find(existing.begin(), existing.end(), place_of(text).second) != existing.end();
}

bool FakeDos::program_exists(const char* path) {
    std::string t = path;
    while (!t.empty() && t.back() == ' ')
        t.pop_back();
    return std::find(programs.begin(), programs.end(), t) != programs.end();
}

std::optional<std::string> FakeDos::find_on_search_path(const char* name) {
    searched.push_back(name);
    auto it = on_search_path.find(name);
    if (it == on_search_path.end())
        return std::nullopt;
    return it->second;
}

std::string FakeDos::get_current_directory() {
    if (!host_cwd.empty())
        return host_cwd;
    auto it = cwd.find(current_drive);
    return std::string(1, static_cast<char>('A' + current_drive)) + ":" +
           (it == cwd.end() ? std::string("\\") : it->second);
}

int FakeDos::run_child(const char* path, const std::vector<std::string>& args,
                       const ProgramEndNotice& notice, const ConfinementRules& rules,
                       const ProgramStartNotice& started) {
    confinements.push_back(rules);
    std::vector<std::string> run{path};
    run.insert(run.end(), args.begin(), args.end());
    runs.push_back(run);
    calls.push_back(std::string("run ") + path);
    // A result of -1 stands for a failed start, so neither notice is called, though the run is
    // still recorded and during_run still happens.
    if (run_result != -1 && started)
        started(program_start);
    if (during_run)
        during_run();
    if (run_result != -1 && notice)
        if (std::optional<std::string> line = notice(program_end))
            pauses.push_back(*line);
    return run_result;
}

ReadResult FakeFileStore::read_file(const std::string& path, size_t max_bytes,
                                    std::vector<uint8_t>& out) {
    out.clear();
    read_limits.push_back(max_bytes);
    // The order decides which failure wins: out of memory, then an error set for the path, then a
    // missing file, and last the status override.
    if (read_throws_bad_alloc)
        throw std::bad_alloc();
    if (auto error = read_errors.find(path); error != read_errors.end())
        return {ReadStatus::ReadError, error->second};
    auto it = kept.find(path);
    if (it == kept.end()) {
        it = files.find(path);
        if (it == files.end())
            return {ReadStatus::Missing, "No such file or directory"};
    }
    out.assign(it->second.begin(), it->second.begin() + static_cast<std::ptrdiff_t>(std::min(
                                                            max_bytes, it->second.size())));
    // Applied after the bytes are copied, so the caller gets this status together with the
    // content.
    if (read_status_override != ReadStatus::Ok)
        return {read_status_override, read_reason};
    return {};
}

WriteResult FakeFileStore::replace_file(const std::string& path,
                                        const std::vector<uint8_t>& bytes) {
    // A failing write is not counted and leaves the stored bytes as they were.
    if (write_status_override != WriteStatus::Ok)
        return {write_status_override, "Permission denied"};
    ++writes;
    files[path] = bytes;
    return {};
}

void FakeFileStore::wait_for_writer() {
    ++writer_waits;
    if (on_writer_wait)
        on_writer_wait();
}

WriteResult FakeFileStore::make_folder_of(const std::string& path) {
    folders.push_back(path);
    return {};
}

LockResult FakeFileStore::lock_file(const std::string& path) {
    locks.push_back(path);
    // Runs before lock_status is read, so the hook can still change the outcome, or alter files as
    // another program might just before the lock.
    if (on_lock)
        on_lock();
    const bool failed =
        lock_status == LockStatus::Unavailable || lock_status == LockStatus::Refused;
    if (!failed)
        return {lock_status};
    return {lock_status, "Read-only file system", "/fake/vantrelo/.lock"};
}

WriteResult FakeFileStore::recover_file(const std::string& path, size_t) {
    recoveries.push_back(path);
    // Held counts only for the path locked last; a recovery of another file is recorded and does
    // nothing.
    const bool held = lock_status == LockStatus::Held && !locks.empty() && locks.back() == path;
    if (auto it = kept.find(path); held && it != kept.end()) {
        files[path] = it->second;
        // Once the kept bytes are gone, reads come from files again.
        kept.erase(it);
    }
    return {};
}

FakeMachine::FakeMachine() {
    // These pointers lead to members of this same object, so a FakeMachine must stay where it was
    // built.
    machine.console = &console;
    console.display = &machine.display;
    machine.clock = &clock;
    machine.dos = &dos;
    machine.printer = &printer;
    machine.files = &files;
    machine.process = &process;
    machine.menu_list_path = "/fake/vantrelo/MENULIST.DAT";
    machine.menu_list_save_path = machine.menu_list_path;
    machine.kestravo_path = "/fake/bin/kestravo";
}

void FakeMachine::audit_on() {
    machine.audit = {&log, {"alice", 1000, "/dev/pts/3", "192.0.2.7"}};
}

std::string screen_text(const DisplayMemory& d, int row, int col, int len) {
    std::string s;
    for (int i = 0; i < len; ++i)
        s.push_back(static_cast<char>(display_cell(d, row, col + i).ch));
    return s;
}

uint8_t screen_attr(const DisplayMemory& d, int row, int col) {
    return display_cell(d, row, col).attr;
}

std::string screen_dump(const DisplayMemory& d) {
    std::string s;
    for (int r = 0; r < kScreenRows; ++r) {
        for (int c = 0; c < kScreenCols; ++c) {
            uint8_t ch = display_cell(d, r, c).ch;
            // One character for each cell keeps the columns aligned: a zero cell shows as a blank,
            // other unprintable bytes as a question mark.
            s.push_back(ch >= 0x20 && ch < 0x7F ? static_cast<char>(ch) : ch == 0 ? ' ' : '?');
        }
        s.push_back('\n');
    }
    return s;
}

std::vector<std::string> screen_lines(const DisplayMemory& d, int top, int bottom, int col,
                                      int len) {
    std::vector<std::string> lines;
    for (int r = top; r <= bottom; ++r) {
        std::string t = screen_text(d, r, col, len);
        // In a row of blanks nothing is found, and npos + 1 wraps to 0, so the whole text is
        // erased and the loop ends there.
        t.erase(t.find_last_not_of(' ') + 1);
        if (t.empty())
            break;
        lines.push_back(t);
    }
    return lines;
}

// Looks the name up in the lambda's own copy of the table.
Environment environment_of(const std::map<std::string, std::string>& vars) {
    return [vars](const char* name) -> const char* {
        auto it = vars.find(name);
        // An unset name gives null, a variable set to nothing an empty string. The pointer is good
        // only while this copy of the table lives.
        return it == vars.end() ? nullptr : it->second.c_str();
    };
}
