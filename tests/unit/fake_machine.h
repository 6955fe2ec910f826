// Fakes of the platform for unit tests: a scripted keyboard, a clock the
// test moves, a DOS that records its calls, a printer buffer, an in-memory
// file store, a process whose end throws, a menu list search and an
// environment over a table.
#pragma once

#include <deque>
#include <functional>
#include <map>
#include <optional>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

#include "platform/base/environment.h"
#include "platform/machine.h"

// Thrown by FakeProcess::exit_program.
struct ProgramEnded {
    int status;
};

// Thrown when a test waits for a key its script does not hold.
struct ScriptExhausted : std::runtime_error {
    ScriptExhausted() : std::runtime_error("key script exhausted") {}
};

class FakeClock : public Clock {
  public:
    int32_t seconds = 1000;
    int64_t fraction_ns = 0;  // of the second, for clock_nanoseconds
    Date date{1990, 1, 5};
    TimeOfDay time{9, 7, 3};
    int32_t clock_seconds() override { return seconds; }
    int64_t clock_nanoseconds() override { return int64_t{seconds} * 1'000'000'000 + fraction_ns; }
    Date read_date() override { return date; }
    TimeOfDay read_time() override { return time; }
    // Moves every reading on by n seconds; past midnight the date moves on too.
    void advance(int32_t n);
};

// Keys arrive at given clock readings. While none is due, key_pending waits
// by moving the clock on one second, as the real keyboard waits for input
// no longer than the next clock change.
class FakeConsole : public Console {
  public:
    explicit FakeConsole(FakeClock& clock) : clock_(clock) {}
    struct Event {
        int32_t at;  // clock reading from which the key is waiting
        KeyCode key;
    };
    std::deque<Event> script;
    // Upper bound of seconds key_pending may wait in all before it throws.
    int32_t max_wait_seconds = 100000;
    // Called after each key taken, e.g. to check the screen mid-script.
    std::function<void(KeyCode)> on_take;
    // Called each time key_pending waits a second for a key (or
    // key_pending_until waits, with sleeps).
    std::function<void()> on_wait;
    // key_pending_until waits as the terminal does, in one step to the
    // second it is given or the next key; without, a second as key_pending.
    bool sleeps = false;
    // Times the screen was to be repainted in full.
    int repaints = 0;
    // The display whose spare row (fit.spare_row), the row a terminal one
    // row short leaves out, must be blank whenever a key is waited for: the
    // test fails when it is not.
    const DisplayMemory* display = nullptr;

    // Queues keys due now, in order.
    void type(std::initializer_list<KeyCode> keys);
    // Queues a key due once the clock reads at.
    void type_at(int32_t at, KeyCode key) { script.push_back({at, key}); }

    bool key_pending() override;
    bool key_pending_until(int32_t second) override;
    bool key_ready() override { return !script.empty() && script.front().at <= clock_.seconds; }
    KeyCode take_key() override;
    void repaint_screen() override { ++repaints; }
    void clear_for_programs(bool on) override { cleared_for_programs = on; }
    // Whether the program asked for the terminal cleared for the programs it
    // starts.
    bool cleared_for_programs = false;

  private:
    void check_spare_row();

    FakeClock& clock_;
    int32_t waited_ = 0;
    bool spare_row_failed_ = false;
};

// Records every call; directories exist when listed in `existing`, and
// programs when listed in `programs`. A host path made current is kept in
// host_cwd, changes no drive and is the current directory until a drive is
// selected or a DOS directory made current.
class FakeDos : public Dos {
  public:
    std::vector<std::string> calls;
    int current_drive = 2;
    std::vector<std::string> existing;  // e.g. "D:\\WORK", "/srv/data"
    std::map<int, std::string> cwd;     // per drive, e.g. {2, "\\"}
    std::string host_cwd;               // the host folder made current, if any
    std::vector<std::string> programs;  // e.g. "C:\\BIN\\PLAIN", "/usr/bin/top"
    // The search path: a program's name to its host path, and the names
    // looked for, in order.
    std::map<std::string, std::string> on_search_path;
    std::vector<std::string> searched;
    int run_result = 0;
    // What last_start_failure gives (run_result -1 says a start failed).
    StartFailure start_failure{"/fake/bin/kestravo", "No such file or directory"};
    std::vector<std::vector<std::string>> runs;  // path, then arguments
    std::vector<ConfinementRules> confinements;  // the rules of each run
    // What a program that starts is told it runs as: the host file and folder.
    ProgramStart program_start{"/fake/bin/program", "/fake/home"};
    std::function<void()> during_run;
    // How a program that started ended, for the notice; the lines the
    // notices gave, one for each run that was paused.
    ProgramEnd program_end{};
    std::vector<std::string> pauses;

    void select_drive(int number) override;
    bool change_directory(const char* text) override;
    std::string get_current_directory() override;
    using Dos::run_child;
    int run_child(const char* path, const std::vector<std::string>& args,
                  const ProgramEndNotice& notice, const ConfinementRules& rules,
                  const ProgramStartNotice& started) override;
    StartFailure last_start_failure() const override { return start_failure; }
    bool program_exists(const char* path) override;
    bool directory_exists(const char* text) override;
    std::optional<std::string> find_on_search_path(const char* name) override;

  private:
    // The directory the text names, "D:\\DIR" or a host path as written,
    // and its drive; trailing blanks dropped.
    std::pair<int, std::string> place_of(const char* text) const;
};

class FakePrinter : public Printer {
  public:
    std::string bytes;
    int jobs = 0;
    void put_byte(uint8_t b) override { bytes.push_back(static_cast<char>(b)); }
    void end_job() override { ++jobs; }
};

// Files in memory; a path can be made to fail, and the lock to be held
// elsewhere. A file may have kept bytes, as a save in place killed half way
// leaves them: reads give those, and only a recovery under a held lock of
// that file puts them in place.
class FakeFileStore : public FileStore {
  public:
    std::map<std::string, std::vector<uint8_t>> files;
    ReadStatus read_status_override = ReadStatus::Ok;  // used when not Ok
    std::map<std::string, std::string> read_errors;    // paths whose read fails, with the reason
    std::string read_reason = "Input/output error";    // the reason of a failing read
    WriteStatus write_status_override = WriteStatus::Ok;
    int writes = 0;
    std::vector<size_t> read_limits;              // max_bytes of every read
    LockStatus lock_status = LockStatus::Held;    // what lock_file gives
    std::vector<std::string> locks;               // paths lock_file was asked for
    std::function<void()> on_lock;                // called as the lock is taken
    bool read_throws_bad_alloc = false;           // reads run out of memory
    int writer_waits = 0;                         // calls of wait_for_writer
    std::function<void()> on_writer_wait;         // called in each
    std::vector<std::string> folders;             // paths make_folder_of was asked for
    std::optional<OthersBlocked> others_blocked;  // what kept_from_others gives

    // The old bytes of a save killed half way, by path.
    std::map<std::string, std::vector<uint8_t>> kept;
    // The paths recover_file was asked for.
    std::vector<std::string> recoveries;
    ReadResult read_file(const std::string& path, size_t max_bytes,
                         std::vector<uint8_t>& out) override;
    void wait_for_writer() override;
    WriteResult replace_file(const std::string& path, const std::vector<uint8_t>& bytes) override;
    WriteResult make_folder_of(const std::string& path) override;
    LockResult lock_file(const std::string& path) override;
    WriteResult recover_file(const std::string& path, size_t max_bytes) override;
    std::optional<OthersBlocked> kept_from_others(const std::string&) override {
        return others_blocked;
    }
};

class FakeProcess : public Process {
  public:
    std::string out;
    std::map<std::string, std::string> environment;  // what set_environment set
    ProcessEndHook end_hook;                         // what set_end_hook set
    // Runs the end hook as the host's exit path does, then throws.
    [[noreturn]] void exit_program(int status) override {
        end(ProcessEnd::Exit);
        throw ProgramEnded{status};
    }
    // An end the program does not choose (a signal, a hang-up): the hook, once.
    void end(ProcessEnd how) {
        if (ProcessEndHook hook = std::exchange(end_hook, nullptr))
            hook(how);
    }
    void set_end_hook(ProcessEndHook hook) override { end_hook = std::move(hook); }
    void write_stdout(const std::string& text) override { out += text; }
    void set_environment(const std::string& name, const std::string& value) override {
        environment[name] = value;
    }
};

// The system logger: the lines sent, in order.
class FakeSystemLog : public SystemLog {
  public:
    std::vector<std::string> lines;
    void send(const std::string& line) override { lines.push_back(line); }
};

// The search for the menu list file: gives `found`, counting the searches,
// and runs on_search first (to change what is found, or a file). Not wired
// into FakeMachine: a test that wants it sets machine.menu_list_search.
class FakeMenuListSearch : public MenuListSearch {
  public:
    std::string found;
    int searches = 0;
    std::function<void()> on_search;
    std::string file_to_read() override {
        ++searches;
        if (on_search)
            on_search();
        return found;
    }
};

// An environment that holds exactly the variables of the table (a copy of
// it, so the table may be a temporary).
Environment environment_of(const std::map<std::string, std::string>& vars);

// A Machine wired to the fakes above.
struct FakeMachine {
    FakeClock clock;
    FakeConsole console{clock};
    FakeDos dos;
    FakePrinter printer;
    FakeFileStore files;
    FakeProcess process;
    // Not wired in: the audit log stays off until a test sets
    // machine.audit.logger to it (audit_on does, with a user).
    FakeSystemLog log;
    Machine machine;
    FakeMachine();
    // Turns the audit log on, its lines to `log`, about the user "alice".
    void audit_on();
};

// The characters of row `row` from `col`, `len` cells long.
std::string screen_text(const DisplayMemory& d, int row, int col, int len);
// The attribute of the cell.
uint8_t screen_attr(const DisplayMemory& d, int row, int col);
// Every row as text, for failure messages.
std::string screen_dump(const DisplayMemory& d);
// The texts of the rows from `top`, `len` cells from `col` with their
// trailing blanks cut, up to the first row without text or past `bottom`.
std::vector<std::string> screen_lines(const DisplayMemory& d, int top, int bottom, int col,
                                      int len);
