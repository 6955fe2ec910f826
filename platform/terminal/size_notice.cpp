// The notice of a terminal smaller than the screen.
#include "platform/terminal/size_notice.h"

#include "platform/terminal/display_memory.h"

std::string size_notice(int rows, int cols) {
    return "Make the terminal at least " + std::to_string(kScreenCols) + " x " +
           std::to_string(kScreenRows) + "; it is " + std::to_string(cols) + " x " +
           std::to_string(rows) + ".";
}

std::vector<std::string> notice_lines(std::string_view text, int rows, int cols) {
    std::vector<std::string> out_lines;
    if (rows <= 0 || cols <= 0)
        return out_lines;
    const auto width = static_cast<std::size_t>(cols);
    std::string line;
    // Ends the line being filled; false once the rows are full.
    auto end_line = [&] {
        out_lines.push_back(line);
        line.clear();
        return static_cast<int>(out_lines.size()) < rows;
    };
    std::size_t at = 0;
    while (at < text.size()) {
        if (text[at] == ' ') {
            ++at;
            continue;
        }
        std::size_t end = text.find(' ', at);
        if (end == std::string_view::npos)
            end = text.size();
        std::string_view word = text.substr(at, end - at);
        at = end;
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
