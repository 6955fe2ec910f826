// The audit log's line format over tables: plain words and quoted ones,
// quotes and backslashes, control characters and bytes that are no UTF-8 as
// \xNN, seconds with one decimal, and commands cut at a character's start;
// and each event's line as the fake system logger receives it.
#include "common/audit_line.h"

#include <gtest/gtest.h>

#include <string>

#include "common/audit_log.h"
#include "tests/unit/fake_machine.h"

namespace {

TEST(AuditLine, WordsStandPlainOnlyWhenNothingInThemNeedsQuotes) {
    const struct {
        std::string value;
        std::string word;  // as word() writes it; text() always quotes
        std::string text;
    } cases[] = {
        {"/usr/bin/nano", "/usr/bin/nano", "\"/usr/bin/nano\""},
        {"a=b,c;d", "a=b,c;d", "\"a=b,c;d\""},
        {"", "\"\"", "\"\""},
        {"two words", "\"two words\"", "\"two words\""},
        {"tab\there", "\"tab\\x09here\"", "\"tab\\x09here\""},
        {"say \"hi\"", "\"say \\\"hi\\\"\"", "\"say \\\"hi\\\"\""},
        {"C:\\NOTES", "\"C:\\\\NOTES\"", "\"C:\\\\NOTES\""},
        // A line break or an escape sequence cannot start a line of its own
        // or act on a terminal showing the log.
        {"x\ny", "\"x\\x0Ay\"", "\"x\\x0Ay\""},
        {"\x1b[2J", "\"\\x1B[2J\"", "\"\\x1B[2J\""},
        {"del\x7f", "\"del\\x7F\"", "\"del\\x7F\""},
        // UTF-8 stays as it is, within quotes; a C1 control (U+009B, CSI)
        // is escaped byte by byte, as is every byte that is no UTF-8.
        {"Caf\xc3\xa9 \xc2\xbd", "\"Caf\xc3\xa9 \xc2\xbd\"", "\"Caf\xc3\xa9 \xc2\xbd\""},
        {"caf\xc3\xa9", "\"caf\xc3\xa9\"", "\"caf\xc3\xa9\""},
        {"a\xc2\x9b"
         "b",
         "\"a\\xC2\\x9Bb\"", "\"a\\xC2\\x9Bb\""},
        {"\xff\xc3(", "\"\\xFF\\xC3(\"", "\"\\xFF\\xC3(\""},
        {"\xe2\x82", "\"\\xE2\\x82\"", "\"\\xE2\\x82\""},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(AuditLine("e").word("k", c.value).str(), "e k=" + c.word) << c.value;
        EXPECT_EQ(AuditLine("e").text("k", c.value).str(), "e k=" + c.text) << c.value;
    }
}

TEST(AuditLine, FieldsInTheirOrderAndSecondsWithOneDecimal) {
    EXPECT_EQ(AuditLine("end")
                  .word("user", "alice")
                  .text("entry", "Notes")
                  .number("status", -3)
                  .seconds("seconds", 12'449'999'999)
                  .str(),
              "end user=alice entry=\"Notes\" status=-3 seconds=12.4");
    const struct {
        int64_t ns;
        const char* shown;
    } cases[] = {
        {0, "0.0"},           {49'999'999, "0.0"},      {50'000'000, "0.1"},
        {999'999'999, "1.0"}, {12'450'000'000, "12.5"}, {3'600'000'000'000, "3600.0"},
        {-5, "0.0"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(AuditLine("e").seconds("s", c.ns).str(), std::string("e s=") + c.shown) << c.ns;
}

TEST(AuditLine, ACutNeverSplitsACharacter) {
    const std::string euros = "\xe2\x82\xac\xe2\x82\xac";  // two characters of 3 bytes
    const struct {
        std::string text;
        size_t max;
        std::string kept;
    } cases[] = {
        {"short", 200, "short"},
        {std::string(200, 'a'), 200, std::string(200, 'a')},
        {std::string(201, 'a'), 200, std::string(200, 'a')},
        {euros, 6, euros},
        {euros, 5, "\xe2\x82\xac"},
        {euros, 4, "\xe2\x82\xac"},
        {euros, 3, "\xe2\x82\xac"},
        {euros, 2, ""},
        // Stray continuation bytes are no character: at most three are given back.
        {"ab" + std::string(10, '\x80'), 8, "ab\x80\x80\x80"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(audit_line_cut(c.text, c.max), c.kept) << c.text.size() << " to " << c.max;
}

// Each event as the logger receives it, for the fake user alice.
TEST(AuditLog, EachEventsLine) {
    FakeMachine fm;
    fm.audit_on();
    const AuditLog& log = fm.machine.audit;
    char name[21] = "Caf\x82 \xab";  // code page 437: "Café ½"
    const AuditEntry entry{{name, sizeof name}, 0, 2};
    audit_session_start(log, "/home/alice/.config/vantrelo/MENULIST.DAT", true);
    audit_launch(log, entry, {"/usr/bin/nano", "/home/alice/my notes"}, "-w \"a b\"");
    audit_end(log, entry, {3, 0, ""}, 1'250'000'000);
    audit_end(log, entry, {0, 11, "SIGSEGV"}, 400'000'000);
    audit_launch_failed(log, entry, {"/usr/bin/gone", "No such file or directory"});
    audit_refused_maintenance(log);
    audit_refused_command(log, "scp -t /tmp\n" + std::string(300, 'x'));
    audit_refused_confined_setuid(log, "/usr/bin/passwd");
    audit_session_end(log, SessionEndReason::Idle, 61'000'000'000);
    audit_saved(log, "/home/alice/.config/vantrelo/MENULIST.DAT");
    audit_import(log, "/etc/xdg/vantrelo/MENULIST.DAT", false);
    const std::string cafe = "entry=\"Caf\xc3\xa9 \xc2\xbd\"";
    EXPECT_EQ(fm.log.lines,
              (std::vector<std::string>{
                  "session-start user=alice uid=1000 tty=/dev/pts/3 client=192.0.2.7 "
                  "menu=/home/alice/.config/vantrelo/MENULIST.DAT login=yes",
                  "launch user=alice " + cafe +
                      " page=1 slot=3 program=/usr/bin/nano directory=\"/home/alice/my notes\" "
                      "arguments=\"-w \\\"a b\\\"\"",
                  "end user=alice " + cafe + " status=3 seconds=1.3",
                  "end user=alice " + cafe + " signal=SIGSEGV seconds=0.4",
                  "launch-failed user=alice " + cafe +
                      " program=/usr/bin/gone reason=\"No such file or directory\"",
                  "refused user=alice what=maintenance",
                  "refused user=alice what=command command=\"scp -t /tmp\\x0A" +
                      std::string(200 - 12, 'x') + "\"",
                  "refused user=alice what=confined-setuid program=/usr/bin/passwd",
                  "session-end user=alice reason=idle seconds=61.0",
                  "saved user=alice file=/home/alice/.config/vantrelo/MENULIST.DAT",
                  "import user=alice file=/etc/xdg/vantrelo/MENULIST.DAT result=unchanged",
              }));
}

TEST(AuditLog, NothingIsSentWhileTheLogIsOff) {
    FakeMachine fm;
    audit_session_start(fm.machine.audit, "/m", false);
    audit_refused_maintenance(fm.machine.audit);
    audit_session_end(fm.machine.audit, SessionEndReason::Leave, 0);
    audit_saved(fm.machine.audit, "/m");
    EXPECT_TRUE(fm.log.lines.empty());
}

}  // namespace
