// Parvelin's lines in the audit log against the fakes: a session from its
// start through a program that ends, one that cannot start and an Ins
// refused to its end, a set-user-ID program that confinement refuses, each
// way a session ends with its reason, and nothing while the log is off.
#include <gtest/gtest.h>

#include <cctype>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "tests/unit/shell_fixture.h"

namespace {

// Runs the whole shell on a fake machine over scripted keys and checks the lines gathered in
// fm.log.lines. The fixture writes a two-entry menu list and turns the log on; a test then sets
// what fm.dos reports and how fm.clock moves, all before run(), since the shell starts and goes on
// to its end inside that one call. The parameterised suite adds a step after run() for sessions
// that the run leaves open, and that step brings the last line.
MenuEntry entry(const std::string& name, const std::string& path, const std::string& tail = "") {
    MenuEntry e = blank_entry;
    // Just the bytes of each text are copied, without a terminating zero, so the rest of each
    // field keeps what blank_entry holds.
    std::memcpy(e.name, name.data(), name.size());
    std::memcpy(e.program_path, path.data(), path.size());
    std::memcpy(e.data_directory, "C:\\", 3);
    std::memcpy(e.command_tail, tail.data(), tail.size());
    return e;
}

class ShellAuditTest : public ShellFixture {
  protected:
    void SetUp() override {
        MenuList list{};
        list.colours = kShellTestColours;
        list.page_count = 1;
        list.entry_count[0] = 2;
        list.entries[0][0] = entry("Notes", "C:\\BIN\\EDIT.EXE", "notes.txt");
        list.entries[0][1] = entry("Broken", "C:\\BIN\\GONE.EXE");
        set_file(list);
        fm.audit_on();
    }
};

TEST_F(ShellAuditTest, ASessionFromItsStartToItsEnd) {
    // With maintenance off, Ins gives a refusal to log instead of starting Kestravo.
    s.settings.allow.maintenance = false;
    fm.dos.program_start = {"/usr/bin/edit", "/home/alice"};
    fm.dos.program_end = {3, 0, ""};
    fm.dos.start_failure = {"/home/alice/BIN/GONE.EXE", "No such file or directory"};
    // The first program runs 12.4 seconds; the second cannot start.
    fm.dos.during_run = [&] {
        // 12 whole seconds and 400,000,000 ns make the 12.4 of the end line. Nothing else moves
        // the clock, so session-end shows 12.4 too.
        fm.clock.advance(12);
        fm.clock.fraction_ns = 400'000'000;
        fm.dos.during_run = nullptr;
    };
    // The failure is switched on as '2' is taken. Set before run(), it would also stop the first
    // program from starting.
    fm.console.on_take = [&](KeyCode k) {
        if (k == '2')
            fm.dos.run_result = -1;
    };
    // Each blank closes a box, first that of the failed start, then that of the refused Ins;
    // without them the boxes would take Ins and Esc.
    fm.console.type({'1', '2', ' ', keys::Ins, ' ', keys::Esc});
    EXPECT_EQ(run(), 1);
    // The whole list is compared, so order counts and an extra line fails. The entry that cannot
    // start has launch-failed alone, with no launch or end line.
    EXPECT_EQ(fm.log.lines,
              (std::vector<std::string>{
                  "session-start user=alice uid=1000 tty=/dev/pts/3 client=192.0.2.7 "
                  "menu=/fake/vantrelo/MENULIST.DAT login=no",
                  "launch user=alice entry=\"Notes\" page=1 slot=1 program=/usr/bin/edit "
                  "directory=/home/alice arguments=\"notes.txt\"",
                  "end user=alice entry=\"Notes\" status=3 seconds=12.4",
                  "launch-failed user=alice entry=\"Broken\" program=/home/alice/BIN/GONE.EXE "
                  "reason=\"No such file or directory\"",
                  "refused user=alice what=maintenance",
                  "session-end user=alice reason=leave seconds=12.4",
              }));
}

// A set-user-ID program that confinement does not start is a refusal, not
// a failure to start.
TEST_F(ShellAuditTest, ASetUserIdProgramConfinementRefusesIsLoggedAsRefused) {
    fm.dos.run_result = -1;
    // The third field makes the difference: the failure in the test above leaves it out and is
    // logged as launch-failed.
    fm.dos.start_failure = {"/usr/bin/passwd", "set-user-ID", StartRefusal::SetUserId};
    fm.console.type({'1', ' ', keys::Esc});
    EXPECT_EQ(run(), 1);
    // Session start, refusal and session end: three lines leave no room for a launch-failed beside
    // the refusal.
    ASSERT_EQ(fm.log.lines.size(), 3u);
    EXPECT_EQ(fm.log.lines[1], "refused user=alice what=confined-setuid program=/usr/bin/passwd");
}

TEST_F(ShellAuditTest, ALoginShellsStartAndAProgramEndedByASignal) {
    s.login_shell = true;
    fm.dos.program_end = {0, 11, "SIGSEGV"};
    fm.console.type({keys::Enter, keys::Esc});
    EXPECT_EQ(run(), 1);
    ASSERT_EQ(fm.log.lines.size(), 4u);
    EXPECT_NE(fm.log.lines[0].find(" login=yes"), std::string::npos) << fm.log.lines[0];
    // The signal's name takes the place of status=, and the unmoved clock gives 0.0.
    EXPECT_EQ(fm.log.lines[2], "end user=alice entry=\"Notes\" signal=SIGSEGV seconds=0.0");
}

// Each case on a machine of its own: what it sets up, what ends the
// session after the run when the run did not end it, and the reason logged.
struct EndCase {
    // Also the source of the test's name, so it must stay distinct once all but letters and digits
    // are dropped.
    const char* what;
    // Called without a check, so a case with nothing to set up still needs an empty lambda.
    std::function<void(FakeMachine&)> set_up;
    // Null where the run itself ends the session.
    std::function<void(FakeMachine&)> end;
    const char* reason;
    const char* seconds;
};

class ShellAuditEndTest : public ShellAuditTest, public ::testing::WithParamInterface<EndCase> {};

TEST_P(ShellAuditEndTest, EachEndOfASessionWithItsReason) {
    const EndCase& c = GetParam();
    c.set_up(fm);
    // The result is not checked because it differs by case: Esc gives a status, while a script
    // that runs out gives -1 with the session still open.
    run();
    if (c.end)
        c.end(fm);
    ASSERT_EQ(fm.log.lines.size(), 2u) << "session-start and session-end, once";
    EXPECT_EQ(fm.log.lines.back(),
              std::string("session-end user=alice reason=") + c.reason + " seconds=" + c.seconds);
}

INSTANTIATE_TEST_SUITE_P(
    Ends, ShellAuditEndTest,
    ::testing::Values(EndCase{"Esc",
                              [](FakeMachine& m) {
                                  // The fixture allows no waiting, so the limit must be raised for
                                  // the key at second 2 to arrive.
                                  m.console.max_wait_seconds = 2;
                                  m.console.type_at(m.clock.seconds + 2, keys::Esc);
                              },
                              nullptr, "leave", "2.0"},
                      // The message throws away keys typed before it: Esc comes after it.
                      EndCase{"Esc at the missing-file message",
                              [](FakeMachine& m) {
                                  // Removes the menu list that SetUp wrote, which brings up the
                                  // missing-file message.
                                  m.files.files.clear();
                                  m.console.max_wait_seconds = 1;
                                  m.console.type_at(m.clock.seconds + 1, keys::Esc);
                              },
                              nullptr, "leave", "1.0"},
                      EndCase{"a menu list that cannot be read",
                              [](FakeMachine& m) {
                                  // The file is still there but reading it fails, which ends the
                                  // session as an error and not as a leave.
                                  m.files.read_errors[m.machine.menu_list_path] =
                                      "Permission denied";
                              },
                              nullptr, "error", "0.0"},
                      EndCase{"the terminal gone", [](FakeMachine&) {},
                              [](FakeMachine& m) {
                                  // Set after the run and before the end: 700,000,000 ns are
                                  // logged as 0.7.
                                  m.clock.fraction_ns = 700'000'000;
                                  m.process.end(ProcessEnd::HangUp);
                              },
                              "hangup", "0.7"},
                      EndCase{"an ending signal", [](FakeMachine&) {},
                              [](FakeMachine& m) {
                                  m.clock.advance(90);
                                  m.process.end(ProcessEnd::Signal);
                              },
                              "signal", "90.0"}),
    [](const ::testing::TestParamInfo<EndCase>& info) {
        // GoogleTest does not take blanks or hyphens in a test name: "the terminal gone" becomes
        // "theterminalgone".
        std::string name;
        for (const char* p = info.param.what; *p; ++p)
            if (std::isalnum(static_cast<unsigned char>(*p)))
                name += *p;
        return name;
    });

TEST_F(ShellAuditTest, NothingIsLoggedWhileTheLogIsOff) {
    fm.machine.audit = {};
    s.settings.allow.maintenance = false;
    // With the log on, these keys would give launch, end and refused lines between those of the
    // session.
    fm.console.type({keys::Enter, keys::Ins, ' ', keys::Esc});
    EXPECT_EQ(run(), 1);
    EXPECT_TRUE(fm.log.lines.empty());
}

}  // namespace
