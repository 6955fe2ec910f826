// The one command-line parser of both programs, over a table of options.
// A program that includes <iostream> sets up the standard streams and their
// locale before main: measured, that start-up alone lifted each program's
// peak resident memory by most of a megabyte, above its goal of no more
// than `dialog --menu` takes. The programs' few options need no more than a
// table, and the texts go out through stdio.
#include "platform/command_line.h"

#include <algorithm>
#include <string_view>

#include "platform/base/quoted_text.h"

namespace {

// The column at which the options' help starts.
constexpr size_t kHelpColumn = 30;

// Whether one of the option's names ("-h,--help") is name.
bool has_name(const OptionEntry& option, std::string_view name) {
    std::string_view names = option.names;
    for (;;) {
        const size_t comma = names.find(',');
        if (names.substr(0, comma) == name)
            return true;
        if (comma == std::string_view::npos)
            return false;
        names.remove_prefix(comma + 1);
    }
}

// The option one of whose names is name, or nullptr.
const OptionEntry* find_option(const CommandLineTable& table, std::string_view name) {
    for (const OptionEntry& option : table.options)
        if (has_name(option, name))
            return &option;
    return nullptr;
}

// Whether the option ends the program with a text of its own, alone on the
// command line.
bool stands_alone(const OptionEntry& option) {
    return option.kind == OptionKind::Help || option.kind == OptionKind::Version;
}

// The option's names as the help shows them, in the GNU layout: a short
// name, then ", " and the long one ("-h, --help"); a long name alone stands
// where the long names of the others do ("    --version").
std::string shown_names(const OptionEntry& option) {
    const std::string_view names = option.names;
    const bool short_first = names.size() >= 2 && names[0] == '-' && names[1] != '-';
    std::string shown = short_first ? "" : "    ";
    for (const char ch : names) {
        shown += ch;
        if (ch == ',')
            shown += ' ';
    }
    return shown;
}

// Writes the text and gives the status to end with: 0 when the text got
// out, 1 when it could not be written (a full disk or a closed output must
// not pass for success), said on err.
int print_and_end(const char* program, const std::string& text, std::FILE* out, std::FILE* err) {
    const bool written = std::fputs(text.c_str(), out) >= 0 && std::fflush(out) == 0;
    if (written && std::ferror(out) == 0)
        return 0;
    std::fprintf(err, "%s: cannot write to standard output\n", program);
    return 1;
}

// The reading of one command line: the options given with the names they
// were written with, the first thing not understood, and a refused option.
class Reader {
  public:
    explicit Reader(const CommandLineTable& table) : table_(table) {}

    // Takes the option as given under the name written, with its value.
    void give(const OptionEntry& option, std::string_view written,
              std::optional<std::string> value) {
        if (option.kind == OptionKind::Refused) {
            if (refused_ == nullptr) {
                refused_ = &option;
                refused_given_ = GivenOption{option.id, std::move(value)};
            }
            return;
        }
        if (value && value->empty()) {
            fail("option " + quoted_word(written) + " needs a value");
            return;
        }
        for (size_t i = 0; i < given_.size(); ++i) {
            const OptionEntry& before = *given_options_[i];
            if (&before == &option)
                continue;
            const bool one_group = option.group != 0 && option.group == before.group;
            if (one_group || stands_alone(option) || stands_alone(before)) {
                fail(quoted_word(written_[i]) + " and " + quoted_word(written) +
                     " cannot be used together");
                return;
            }
        }
        given_.push_back(GivenOption{option.id, std::move(value)});
        given_options_.push_back(&option);
        written_.emplace_back(written);
    }

    // Keeps the first problem of the command line; later ones are not said.
    void fail(std::string problem) {
        if (!problem_)
            problem_ = std::move(problem);
    }

    // The command line as read, once every argument has been taken.
    ParsedCommandLine finish(const char* version, std::FILE* out, std::FILE* err) {
        check_needs();
        ParsedCommandLine result;
        if (refused_ != nullptr) {
            std::fprintf(err, "%s\n", refused_->refusal);
            result.end_status = 1;
            result.refused = std::move(refused_given_);
        } else if (problem_) {
            std::fprintf(err, "%s: %s\nTry '%s --help' for more information.\n", table_.program,
                         problem_->c_str(), table_.program);
            result.end_status = command_line_usage_status;
        } else if (!given_options_.empty() && given_options_[0]->kind == OptionKind::Help) {
            result.end_status = print_and_end(table_.program, command_line_help(table_), out, err);
        } else if (!given_options_.empty() && given_options_[0]->kind == OptionKind::Version) {
            result.end_status = print_and_end(
                table_.program, std::string(table_.program) + " " + version + "\n", out, err);
        } else {
            result.given = std::move(given_);
        }
        return result;
    }

  private:
    // Each option given that needs another one fails without it.
    void check_needs() {
        for (size_t i = 0; i < given_options_.size(); ++i) {
            const char* needed = given_options_[i]->needs;
            if (needed == nullptr)
                continue;
            const bool given =
                std::any_of(given_options_.begin(), given_options_.end(),
                            [&](const OptionEntry* other) { return has_name(*other, needed); });
            if (!given)
                fail("option " + quoted_word(written_[i]) + " needs " + quoted_word(needed));
        }
    }

    const CommandLineTable& table_;
    std::vector<GivenOption> given_;
    std::vector<const OptionEntry*> given_options_;
    std::vector<std::string> written_;
    std::optional<std::string> problem_;
    const OptionEntry* refused_ = nullptr;
    std::optional<GivenOption> refused_given_;
};

}  // namespace

ParsedCommandLine parse_command_line(const CommandLineTable& table, int argc,
                                     const char* const* argv, const char* version, std::FILE* out,
                                     std::FILE* err) {
    Reader reader(table);
    bool options_ended = false;
    for (int i = 1; i < argc; ++i) {
        const std::string_view arg = argv[i];
        // The argument after this one, taken as a value.
        auto next_value = [&]() -> std::optional<std::string> {
            if (i + 1 >= argc)
                return std::nullopt;
            return std::string(argv[++i]);
        };
        if (!options_ended && arg == "--") {
            options_ended = true;
        } else if (options_ended || arg.size() < 2 || arg[0] != '-') {
            reader.fail("unexpected argument " + quoted_word(arg));
        } else if (arg.starts_with("--")) {
            // A long option may carry its value after '='.
            const size_t equals = arg.find('=');
            const std::string_view name = arg.substr(0, equals);
            std::optional<std::string> value;
            if (equals != std::string_view::npos)
                value = std::string(arg.substr(equals + 1));
            const OptionEntry* option = find_option(table, name);
            if (option == nullptr) {
                reader.fail("unknown option " + quoted_word(name));
                continue;
            }
            switch (option->kind) {
                case OptionKind::Value:
                    if (!value)
                        value = next_value();
                    if (!value) {
                        reader.fail("option " + quoted_word(name) + " needs a value");
                        continue;
                    }
                    break;
                case OptionKind::OptionalValue:
                    if (!value && i + 1 < argc && argv[i + 1][0] != '-')
                        value = next_value();
                    break;
                default:
                    if (value) {
                        reader.fail("option " + quoted_word(name) + " takes no value");
                        continue;
                    }
                    break;
            }
            reader.give(*option, name, std::move(value));
        } else {
            // Short options, one letter each, may share one argument; one
            // with a value takes the rest of it, or the next argument.
            for (size_t at = 1; at < arg.size(); ++at) {
                const char name[] = {'-', arg[at], '\0'};
                const OptionEntry* option = find_option(table, name);
                if (option == nullptr) {
                    reader.fail("unknown option " + quoted_word(arg));
                    continue;
                }
                // A refused option's value is the next argument, as a
                // shell's -c takes its command; the letters after it in
                // this argument are options of their own ("-cl CMD").
                if (option->kind == OptionKind::Refused && option->value_name != nullptr) {
                    reader.give(*option, name, next_value());
                    continue;
                }
                if (option->kind == OptionKind::Value ||
                    option->kind == OptionKind::OptionalValue) {
                    std::optional<std::string> value;
                    if (at + 1 < arg.size())
                        value = std::string(arg.substr(at + 1));
                    else if (option->kind == OptionKind::Value)
                        value = next_value();
                    if (!value && option->kind == OptionKind::Value)
                        reader.fail("option " + quoted_word(name) + " needs a value");
                    else
                        reader.give(*option, name, std::move(value));
                    break;
                }
                reader.give(*option, name, std::nullopt);
            }
        }
    }
    return reader.finish(version, out, err);
}

std::string command_line_help(const CommandLineTable& table) {
    std::string text =
        std::string(table.summary) + "\nUsage: " + table.program + " [OPTIONS]\n\nOptions:\n";
    for (const OptionEntry& option : table.options) {
        std::string line = "  " + shown_names(option);
        if (option.value_name != nullptr)
            line += std::string(" ") + option.value_name;
        line.resize(std::max(line.size() + 1, kHelpColumn), ' ');
        for (const char ch : std::string_view(option.help)) {
            line += ch;
            if (ch == '\n')
                line.append(kHelpColumn, ' ');
        }
        text += line + "\n";
    }
    return text + "\n" + table.footer;
}
