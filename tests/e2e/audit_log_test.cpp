// The audit log with the real programs and a real system logger: the
// test's own rsyslogd, whose socket is /dev/log in a private mount
// namespace around the program (system_logger.h), and the fixed system
// file of the test's own (system_folder.h) turning the log on. A session
// with a program that ends with status 3, one that cannot start and an Ins
// refused, its lines in order with their fields, the client from the
// terminal's login record; the ends of a session by hang-up and by signal;
// a refused -c; Kestravo's import; and the idle logout under faketime at 30
// times speed: the warning after a minute, a key that keeps the session,
// then the end with status 1 and its line.
#include <unistd.h>

#include <array>
#include <chrono>
#include <csignal>
#include <cstdlib>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "tests/e2e/menu_fixture.h"
#include "tests/e2e/program_run.h"
#include "tests/e2e/pty_screen.h"
#include "tests/e2e/system_folder.h"
#include "tests/e2e/system_logger.h"

namespace e2e {
namespace {

const std::array<int, 7> kColours = {1, 14, 15, 4, 11, 10, 12};
const std::string kLoginRecord = std::string(TEST_HELPERS_DIR) + "/write_login_record";
constexpr const char* kFaketime = "/usr/bin/faketime";
constexpr const char* kLogoutText = "This session ends in";

// True when the text is the pattern: its text as written, but {N} for a
// whole number and {S} for seconds with one decimal. (No std::regex: GCC 12
// warns falsely about it under the sanitizers.)
bool matches(std::string_view text, std::string_view pattern) {
    const auto digits = [&text] {
        size_t n = 0;
        while (n < text.size() && text[n] >= '0' && text[n] <= '9')
            ++n;
        text.remove_prefix(n);
        return n > 0;
    };
    while (!pattern.empty()) {
        if (pattern.starts_with("{N}") || pattern.starts_with("{S}")) {
            const bool seconds = pattern[1] == 'S';
            pattern.remove_prefix(3);
            if (!digits())
                return false;
            if (seconds) {
                if (!text.starts_with('.'))
                    return false;
                text.remove_prefix(1);
                if (text.empty() || text[0] < '0' || text[0] > '9')
                    return false;
                text.remove_prefix(1);
            }
        } else if (!text.empty() && text[0] == pattern[0]) {
            text.remove_prefix(1);
            pattern.remove_prefix(1);
        } else {
            return false;
        }
    }
    return text.empty();
}

// The messages of the program with the pid (-1: any), in order, without
// their tag; fails when a line of it is not filed under the facility as info.
std::vector<std::string> messages_of(const std::vector<std::string>& lines,
                                     const std::string& program, pid_t pid,
                                     const std::string& facility) {
    std::vector<std::string> out;
    for (const std::string& line : lines) {
        const size_t open = line.find(" " + program + "[");
        const size_t close = line.find("]: ");
        if (open == std::string::npos || close == std::string::npos || close < open)
            continue;
        const std::string id =
            line.substr(open + program.size() + 2, close - open - program.size() - 2);
        if (pid >= 0 && id != std::to_string(pid))
            continue;
        EXPECT_EQ(line.substr(0, open), facility + ".info") << line;
        out.push_back(line.substr(close + 3));
    }
    return out;
}

// Each message matches its pattern, in order.
void expect_messages(const std::vector<std::string>& got, const std::vector<std::string>& want) {
    ASSERT_EQ(got.size(), want.size()) << testing::PrintToString(got);
    for (size_t i = 0; i < got.size(); ++i)
        EXPECT_TRUE(matches(got[i], want[i]))
            << "line " << i << ":\n  " << got[i] << "\nwanted\n  " << want[i];
}

// The seconds of the last session-end message.
double session_seconds(const std::vector<std::string>& messages) {
    const std::string& last = messages.back();
    return std::stod(last.substr(last.rfind("seconds=") + 8));
}

class AuditLogE2e : public ::testing::Test {
  protected:
    SystemLogger logger;
    OwnSystemFolder system;
    TempHome home;

    void SetUp() override {
        if (!logger.why_not().empty())
            GTEST_SKIP() << logger.why_not();
        if (!system.why_not().empty())
            GTEST_SKIP() << system.why_not();
        home.write_menu(
            menu_file_bytes(kColours, {{{"Status three", "/bin/sh", "C:\\", "-c \"exit 3\""},
                                        {"Missing", "/nonexistent/program"}}}));
    }
    void fixed_settings(const std::string& text) { write_text(system.at("settings.toml"), text); }
    // Parvelin in the logger's namespace, the command run there.
    PtyOptions parvelin(const std::vector<std::string>& command = {kParvelinPath}) const {
        PtyOptions o = home.options_for(kParvelinPath);
        o.argv = logger.around(command);
        return o;
    }
};

TEST_F(AuditLogE2e, ASessionAndEveryProgramStartedFromItInOrder) {
    fixed_settings("[allow]\nmaintenance = false\n[log]\naudit = true\nfacility = \"local4\"\n");
    // sshd's login record of the terminal names where the user came from.
    const std::string utmp = logger.folder() + "/utmp";
    PtyOptions o = parvelin();
    o.argv = logger.around({kParvelinPath}, utmp);
    o.argv.insert(o.argv.begin(), {kLoginRecord, utmp, "192.0.2.7"});
    PtyScreen s(o);
    ASSERT_TRUE(s.wait_for_text(4, 30, "Status three"));
    s.send("1");
    ASSERT_TRUE(logger.wait_for(" status=3 "));
    ASSERT_TRUE(s.wait_for_text(4, 30, "Status three"));
    s.send("2");
    ASSERT_TRUE(s.wait_for_text(14, 8, "The program failed"));
    s.send("x");
    ASSERT_TRUE(s.wait_until([&] { return !s.find("The program failed"); }, "the box closed"));
    s.send(key::Ins);
    ASSERT_TRUE(s.wait_for_text(14, 8, "Changes to this menu are turned off."));
    s.send(" ");
    ASSERT_TRUE(s.wait_until([&] { return !s.find("turned off"); }, "the box closed"));
    s.send(key::Esc);
    EXPECT_EQ(s.wait_exit(), ExitStatus::exited(1));
    ASSERT_TRUE(logger.wait_for("session-end "));
    expect_messages(
        messages_of(logger.lines(), "parvelin", s.pid(), "local4"),
        {"session-start user=root uid=0 tty=/dev/pts/{N} client=192.0.2.7 menu=" +
             home.menu_list() + " login=no",
         "launch user=root entry=\"Status three\" page=1 slot=1 program=/bin/sh directory=" +
             home.path() + " arguments=\"-c \\\"exit 3\\\"\"",
         "end user=root entry=\"Status three\" status=3 seconds={S}",
         "launch-failed user=root entry=\"Missing\" program=/nonexistent/program "
         "reason=\"No such file or directory\"",
         "refused user=root what=maintenance", "session-end user=root reason=leave seconds={S}"});
}

TEST_F(AuditLogE2e, ASessionEndedByTheTerminalOrBySignalSaysSo) {
    fixed_settings("[log]\naudit = true\n");
    const struct {
        const char* what;
        std::function<void(PtyScreen&)> end;
        const char* reason;
    } cases[] = {
        {"the terminal closed", [](PtyScreen& s) { s.hangup(); }, "hangup"},
        {"SIGTERM", [](PtyScreen& s) { s.kill(SIGTERM); }, "signal"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        PtyScreen s(parvelin());
        ASSERT_TRUE(s.wait_for_text(4, 30, "Status three"));
        c.end(s);
        EXPECT_EQ(s.wait_exit(), ExitStatus::exited(1));
        ASSERT_TRUE(logger.wait_for(std::string("reason=") + c.reason));
        const std::vector<std::string> messages =
            messages_of(logger.lines(), "parvelin", s.pid(), "authpriv");
        expect_messages(messages,
                        {"session-start user=root uid=0 tty=/dev/pts/{N} client=- menu=" +
                             home.menu_list() + " login=no",
                         std::string("session-end user=root reason=") + c.reason + " seconds={S}"});
    }
}

// Where nothing listens on /dev/log, the audit log costs the session
// nothing: the menu, a program and Esc as ever, nothing said on the screen.
TEST_F(AuditLogE2e, WithoutALoggerTheSessionRunsAsEver) {
    fixed_settings("[log]\naudit = true\n");
    PtyOptions o = parvelin();
    o.argv = logger.around_no_logger({kParvelinPath});
    PtyScreen s(o);
    ASSERT_TRUE(s.wait_for_text(4, 30, "Status three"));
    const std::vector<std::string> menu = menu_picture(s);
    s.send("1");
    ASSERT_TRUE(s.wait_until([&] { return menu_picture(s) == menu; }, "the menu back"));
    s.send(key::Esc);
    EXPECT_EQ(s.wait_exit(), ExitStatus::exited(1));
    EXPECT_TRUE(logger.lines().empty());
}

TEST_F(AuditLogE2e, ARefusedCommandAndKestravosImport) {
    fixed_settings("[log]\naudit = true\n");
    const std::vector<std::string> env = {"PATH=/usr/sbin:/usr/bin:/sbin:/bin",
                                          "HOME=" + home.path()};
    const ProgramRun refused = run_program(
        RunOptions{.argv = logger.around({kParvelinPath, "-c", "rm -rf ~/\"old notes\""}),
                   .env = env,
                   .terminal = false});
    EXPECT_EQ(refused.status, ExitStatus::exited(1));
    ASSERT_TRUE(logger.wait_for("what=command"));

    const std::string text = home.path() + "/menu.toml";
    write_text(text,
               "[colours]\nscreen_background = 1\nitem_foreground = 14\nselected_foreground = 15\n"
               "selected_background = 4\ntitle_foreground = 11\ntime_date_foreground = 10\n"
               "page_foreground = 12\n[[page]]\n[[page.entry]]\nname = 'Shell'\n"
               "program_path = '/bin/sh'\ndata_directory = '/'\ncommand_tail = ''\n"
               "start_from = 'D'\n");
    for (int i = 0; i < 2; ++i) {
        const ProgramRun import =
            run_program(RunOptions{.argv = logger.around({kKestravoPath, "--import", text,
                                                          "--menu-list", home.menu_list()}),
                                   .env = env,
                                   .terminal = false});
        EXPECT_EQ(import.status, ExitStatus::exited(0)) << import.err;
    }
    ASSERT_TRUE(logger.wait_for("result=unchanged"));
    std::vector<std::string> messages;
    for (const std::string& line : logger.lines())
        messages.push_back(line.substr(0, line.find('[')) + line.substr(line.find("]: ") + 2));
    expect_messages(
        messages,
        {"authpriv.info parvelin refused user=root what=command "
         "command=\"rm -rf ~/\\\"old notes\\\"\"",
         "authpriv.info kestravo import user=root file=" + home.menu_list() + " result=written",
         "authpriv.info kestravo import user=root file=" + home.menu_list() + " result=unchanged"});
}

// Under faketime the programs' clocks run 30 times as fast: CLOCK_MONOTONIC,
// which the menu's seconds count, and the waits of poll among them; a
// minute passes in two seconds.
TEST_F(AuditLogE2e, TheIdleLogoutUnderAClockThirtyTimesAsFast) {
    if (access(kFaketime, X_OK) != 0)
        GTEST_SKIP() << "no faketime (Debian package faketime) to speed the clock up";
    fixed_settings("[screen]\nlogout_after_minutes = 1\n[log]\naudit = true\n");
    PtyOptions o = parvelin({kFaketime, "-f", "+0 x30", kParvelinPath});
#if defined(__SANITIZE_ADDRESS__)
    // libfaketime comes before the sanitizer's run-time in the list of libraries.
    const char* asan = std::getenv("ASAN_OPTIONS");
    o.env["ASAN_OPTIONS"] = std::string(asan ? asan : "") + ":verify_asan_link_order=0";
#endif
    const auto started = Clock::now();
    PtyScreen s(o);
    ASSERT_TRUE(s.wait_for_text(4, 30, "Status three"));
    ASSERT_TRUE(s.wait_for_text(14, 8, kLogoutText, Millis(20000)));
    const auto first_box = Clock::now();
    EXPECT_GT(first_box - started, Millis(1000)) << "the box came before a minute had passed";
    // A key keeps the session, and is thrown away: 1 starts no program.
    s.send("1");
    ASSERT_TRUE(s.wait_until([&] { return !s.find(kLogoutText); }, "the box closed"));
    ASSERT_TRUE(s.wait_for_text(4, 30, "Status three"));
    EXPECT_TRUE(s.running());
    // Then a minute more without a key, and the minute of the box.
    ASSERT_TRUE(s.wait_for_text(14, 8, kLogoutText, Millis(20000)));
    EXPECT_EQ(s.wait_exit(Millis(20000)), ExitStatus::exited(1));
    const auto ended = Clock::now();
    ASSERT_TRUE(logger.wait_for("session-end "));
    // faketime starts the program as a child of its own: its pid is another.
    const std::vector<std::string> messages =
        messages_of(logger.lines(), "parvelin", -1, "authpriv");
    expect_messages(messages, {"session-start user=root uid=0 tty=/dev/pts/{N} client=- menu=" +
                                   home.menu_list() + " login=no",
                               "session-end user=root reason=idle seconds={S}"});
    // Three minutes and more on the program's clock, in a fraction of that.
    EXPECT_GE(session_seconds(messages), 175.0);
    EXPECT_LT(ended - started, std::chrono::seconds(60));
}

}  // namespace
}  // namespace e2e
