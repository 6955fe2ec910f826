// The job a print spooler gets of a printer stream: a table of streams and
// their jobs, and the order form's job, which begins with its first line and
// ends with its last.
#include "platform/spooler_job.h"

#include <gtest/gtest.h>

#include <string>

#include "shell/order_form.h"
#include "tests/unit/fake_machine.h"

namespace {

std::string job_of(const std::string& stream) {
    const std::vector<uint8_t> job =
        spooler_job(std::vector<uint8_t>(stream.begin(), stream.end()));
    return std::string(job.begin(), job.end());
}

TEST(SpoolerJob, LeavesOutZeroBytesAndThePageBreaksAtItsEnds) {
    using namespace std::string_literals;
    const struct {
        std::string stream;
        std::string job;
    } cases[] = {
        {""s, ""s},
        {"text\r\n"s, "text\r\n"s},
        {"\0t\0ext\0\r\n\0"s, "text\r\n"s},
        // Blanks and form feeds up to the outermost form feed at each end.
        {" \f \r\ntext\r\n\f\f"s, " \r\ntext\r\n"s},
        {"\f \f\f  text\r\n \f \f "s, "  text\r\n "s},
        // What follows the last form feed is text.
        {"text\r\n\f\r\n"s, "text\r\n\f\r\n"s},
        // Blanks with no form feed beyond them are text.
        {"  text  "s, "  text  "s},
        // Page breaks between the lines stay.
        {"one\r\n\ftwo\r\n"s, "one\r\n\ftwo\r\n"s},
        // A zero byte among the breaks is no text.
        {" \0\f\0text\r\n\0\f"s, "text\r\n"s},
        {" \f\f"s, ""s},
    };
    for (const auto& c : cases)
        EXPECT_EQ(job_of(c.stream), c.job) << testing::PrintToString(c.stream);
}

// The order form as a spooler gets it: from the blank of its first line to
// the CR LF of its last, the bold title without the zero byte after it.
TEST(SpoolerJob, TheOrderFormStartsAndEndsWithItsLines) {
    FakeMachine fm;
    ShellState s;
    s.machine = &fm.machine;
    print_order_form(s);
    const std::string job = job_of(fm.printer.bytes);
    EXPECT_EQ(job.substr(0, 3), " \r\n");
    EXPECT_TRUE(job.ends_with("by signing on the line provided.\r\n"))
        << job.substr(job.size() - 40);
    EXPECT_EQ(job.find('\0'), std::string::npos);
    EXPECT_EQ(job.find('\f'), std::string::npos);
    std::string stream = fm.printer.bytes;
    std::erase(stream, '\0');
    EXPECT_EQ(" \f" + job + "\f\f", stream) << "nothing else left out";
}

}  // namespace
