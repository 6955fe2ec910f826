// The notice of a terminal smaller than the screen: what it says (what is
// needed, what there is and the way out) and its lines on a terminal of that
// size.
#pragma once

#include <string>
#include <vector>

// What a terminal of rows x cols shows when the screen needs at least
// rows_needed x 80 (with esc_leaves, that Esc leaves), as the words its
// lines break between: a size such as "80 x 24;" is one word, so it is
// never split over two lines.
std::vector<std::string> size_notice(int rows, int cols, int rows_needed, bool esc_leaves);

// The lines of a notice on a terminal of the size: its words joined by
// blanks, a line broken between words, a word wider than the terminal
// taken apart at its own blanks or else broken at the width, and no more
// lines than the terminal has rows.
std::vector<std::string> notice_lines(const std::vector<std::string>& words, int rows, int cols);
