// Splitting a DOS command line into program arguments.
#include "platform/dos/command_tail.h"

// The run of backslashes is counted before anything is written, because its meaning depends on
// whether a quote follows it. Quotes only toggle the blank handling, so a quoted part may sit in
// the middle of an argument.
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
        while (i < line.size() && (quoted || (line[i] != ' ' && line[i] != '\t'))) {
            size_t backslashes = 0;
            while (i < line.size() && line[i] == '\\') {
                ++backslashes;
                ++i;
            }
            if (i < line.size() && line[i] == '"') {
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

std::string command_tail_quote(std::string_view arg) {
    // An empty argument must be quoted, or splitting would lose it. Backslashes alone need no
    // quotes, as no quote follows them.
    if (!arg.empty() && arg.find_first_of(" \t\"") == std::string_view::npos)
        return std::string(arg);
    std::string out = "\"";
    size_t backslashes = 0;
    for (char c : arg) {
        if (c == '\\') {
            ++backslashes;
            continue;
        }
        // Backslashes count only before a quote: there each stands doubled.
        out.append(c == '"' ? 2 * backslashes + 1 : backslashes, '\\');
        // For a\"b the one pending backslash becomes three before the quote, which splitting reads
        // as one backslash and a literal quote.
        out += c;
        backslashes = 0;
    }
    out.append(2 * backslashes, '\\');
    out += '"';
    return out;
}
