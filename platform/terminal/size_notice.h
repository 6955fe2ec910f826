// The notice of a terminal smaller than the screen: what it says (what is
// needed and what there is) and its lines on a terminal of that size.
#pragma once

#include <string>
#include <string_view>
#include <vector>

// What a terminal of rows x cols that is smaller than the screen shows.
std::string size_notice(int rows, int cols);

// The lines of a notice on a terminal of the size: the text wrapped at
// blanks, a word wider than the terminal broken at its width, and no more
// lines than the terminal has rows.
std::vector<std::string> notice_lines(std::string_view text, int rows, int cols);
