// Splitting a DOS command line into program arguments.
#include "platform/command_tail.h"

// Each outer round skips blanks and reads one argument. A pair of quotes alone still enters the
// inner loop, so it gives an empty argument, while trailing blanks give none.
std::vector<std::string> command_tail_split(std::string_view line) {
    std::vector<std::string> args;
    size_t i = 0;
    while (true) {
        while (i < line.size() && (line[i] == ' ' || line[i] == '\t'))
            ++i;
        if (i == line.size())
            return args;
        std::string arg;
        bool quoted = false;
        // A quote left open takes the rest of the line, blanks included.
        while (i < line.size() && (quoted || (line[i] != ' ' && line[i] != '\t'))) {
            size_t backslashes = 0;
            while (i < line.size() && line[i] == '\\') {
                ++backslashes;
                ++i;
            }
            if (i < line.size() && line[i] == '"') {
                // Three backslashes before a quote give one backslash and a literal quote; two
                // give one and switch quoting.
                arg.append(backslashes / 2, '\\');
                if (backslashes % 2 == 1) {
                    arg += '"';
                } else {
                    quoted = !quoted;
                }
                ++i;
            } else if (backslashes > 0) {
                arg.append(backslashes, '\\');
            } else {
                arg += line[i++];
            }
        }
        args.push_back(std::move(arg));
    }
}
