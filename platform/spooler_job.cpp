// The job a print spooler takes: a printer stream without its zero bytes
// and the page breaks at its ends.
#include "platform/spooler_job.h"

#include <algorithm>
#include <iterator>

namespace {

constexpr uint8_t kFormFeed = 0x0C;

bool is_page_break_byte(uint8_t byte) {
    return byte == kFormFeed || byte == ' ';
}

}  // namespace

std::vector<uint8_t> spooler_job(const std::vector<uint8_t>& stream) {
    std::vector<uint8_t> job;
    job.reserve(stream.size());
    std::copy_if(stream.begin(), stream.end(), std::back_inserter(job),
                 [](uint8_t byte) { return byte != 0; });
    // The leading run up to its last form feed, and the trailing run from
    // its first one; blanks with no form feed beyond them stay.
    const auto lead_end = std::find_if_not(job.begin(), job.end(), is_page_break_byte);
    const auto lead = std::find(std::make_reverse_iterator(lead_end), job.rend(), kFormFeed);
    job.erase(job.begin(), lead.base());
    const auto tail_start = std::find_if_not(job.rbegin(), job.rend(), is_page_break_byte).base();
    job.erase(std::find(tail_start, job.end(), kFormFeed), job.end());
    return job;
}
