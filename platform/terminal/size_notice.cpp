// The notice of a terminal smaller than the screen.
#include "platform/terminal/size_notice.h"

#include <string_view>

#include "platform/terminal/display_memory.h"

namespace {

// "W x H" and the punctuation after it, as one word.
std::string size_word(int cols, int rows, std::string_view after) {
    std::string word = std::to_string(cols);
    word += " x ";
    word += std::to_string(rows);
    word += after;
    return word;
}

}  // namespace

std::vector<std::string> size_notice(int rows, int cols, int rows_needed, bool esc_leaves) {
    std::vector<std::string> words = {"Make", "the",   "terminal",
                                      "at",   "least", size_word(kScreenCols, rows_needed, ";"),
                                      "it",   "is",    size_word(cols, rows, ".")};
    if (esc_leaves) {
        words.emplace_back("Esc");
        words.emplace_back("leaves.");
    }
    return words;
}

std::vector<std::string> notice_lines(const std::vector<std::string>& notice_words, int rows,
                                      int cols) {
    std::vector<std::string> out_lines;
    if (rows <= 0 || cols <= 0)
        return out_lines;
    const auto width = static_cast<std::size_t>(cols);
    // A word of several wider than the terminal is taken apart at its blanks.
    std::vector<std::string_view> words;
    for (std::string_view word : notice_words) {
        if (word.size() <= width) {
            words.push_back(word);
            continue;
        }
        for (std::size_t blank = word.find(' '); blank != std::string_view::npos;
             blank = word.find(' ')) {
            words.push_back(word.substr(0, blank));
            word.remove_prefix(blank + 1);
        }
        words.push_back(word);
    }
    std::string line;
    // Ends the line being filled; false once the rows are full.
    auto end_line = [&] {
        out_lines.push_back(line);
        line.clear();
        return static_cast<int>(out_lines.size()) < rows;
    };
    for (std::string_view word : words) {
        if (!line.empty() && line.size() + 1 + word.size() > width && !end_line())
            return out_lines;
        // A word wider than the terminal is broken at its width.
        while (word.size() > width - (line.empty() ? 0 : line.size() + 1)) {
            if (!line.empty() && !end_line())
                return out_lines;
            line = std::string(word.substr(0, width));
            word.remove_prefix(width);
            if (word.empty())
                break;
            if (!end_line())
                return out_lines;
        }
        if (word.empty())
            continue;
        if (!line.empty())
            line += ' ';
        line += word;
    }
    if (!line.empty())
        out_lines.push_back(line);
    return out_lines;
}
