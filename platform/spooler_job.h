// The job a print spooler takes for a printer stream: what a printer on a
// port needs and a spooler does itself left out.
#pragma once

#include <cstdint>
#include <vector>

// The stream as a print command gets it: every zero byte left out (a
// spooler would take the job for raw data and print nothing of it), and the
// page breaks before the first line and after the last one, a run of blanks
// and form feeds at either end up to its outermost form feed (a spooler
// starts every job on a new page and ends it with that page, so each would
// be a blank page). Form feeds between the lines stay.
//   " \f \r\n" "Title\r\n" "\0" "...last line\r\n" "\f\f"
//   gives " \r\n" "Title\r\n" "...last line\r\n"
std::vector<uint8_t> spooler_job(const std::vector<uint8_t>& stream);
