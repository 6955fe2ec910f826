// The command-line parser over both programs' tables: what each command
// line asks for, the texts written on the two streams and the statuses.
#include "maint/command_line.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "platform/command_line.h"
#include "shell/command_line.h"
#include "tests/unit/memory_stream.h"

namespace {

// Closes the usage errors, after the line that names the problem. Where a refused `-c` is met
// instead, the expected text stops without this hint.
std::string try_help(const std::string& program) {
    return "Try '" + program + " --help' for more information.\n";
}

// One command line of either program, and what it must give.
struct Case {
    // Only "parvelin" picks Parvelin's parser in check(); any other text, a misspelt name
    // included, runs Kestravo's.
    std::string program;
    // The arguments without the program name, which check() puts in front. Only pointers are held,
    // so the texts must outlive the case; string literals do.
    std::vector<const char*> args;
    int status;  // -1: the program goes on
    // Left out, both texts are empty and still compared, so a row with only a status also claims
    // that nothing was written on either stream.
    std::string err = "";
    std::string out = "";
    // What the options ask for when the program goes on, as one text:
    // "menu-list=PATH" and the command with its file, blank-separated.
    std::string asks = "";
};

// The options of a program that goes on, as a Case's asks.
std::string asks_of(const ParvelinOptions& o) {
    // Each later piece brings its own leading blank, so without a menu list the text starts with
    // one: `--show-settings` alone gives " show-settings", blank included, and the rows must spell
    // it that way.
    std::string text = o.menu_list ? "menu-list=" + *o.menu_list : "";
    if (o.settings_command == SettingsCommand::Show)
        text += " show-settings";
    // The file is shown for Check only, and a missing one would leave a bare " check-settings=".
    if (o.settings_command == SettingsCommand::Check)
        text += " check-settings=" + o.settings_file;
    return text;
}

// The pieces come in a fixed order, not the order typed: `--dry-run --import=m` gives " import=m
// dry-run". Rows can therefore vary the order of arguments without the expected text changing with
// it.
std::string asks_of(const KestravoOptions& o) {
    std::string text = o.menu_list ? "menu-list=" + *o.menu_list : "";
    // Indexed by the numeric value of TextCommand, so the entries must stay in the order of its
    // enumerators. A new enumerator needs an entry here, or the index runs past the end. The empty
    // first entry keeps the others in step.
    const char* names[] = {"", " export=", " import=", " check="};
    // The equals sign is written even when there is no file, which tells `--export` alone ("
    // export=") from no command at all ("").
    if (o.text_command != TextCommand::None)
        text += names[static_cast<int>(o.text_command)] + o.text_file;
    if (o.dry_run)
        text += " dry-run";
    return text;
}

// Runs the case's command line through its program's table.
void check(const Case& c) {
    // Parvelin gets the leading dash that a login puts before a shell's name. The expected
    // messages still begin "parvelin: ", so these rows also hold the parser to its own name rather
    // than argv[0].
    std::vector<const char*> argv{c.program == "parvelin" ? "-parvelin" : "kestravo"};
    // No null pointer is added after the last argument, so the parser has to go by the count it is
    // given and may not look for an end mark.
    argv.insert(argv.end(), c.args.begin(), c.args.end());
    // The label of a failure. The brackets keep empty and blank-holding arguments visible:
    // `--menu-list` with an empty value reads "parvelin [--menu-list] []".
    std::string what = c.program;
    for (const char* arg : c.args)
        what += std::string(" [") + arg + "]";
    // Two separate streams, so a text written on the wrong one fails both comparisons below.
    MemoryStream out, err;
    // The two parsers return different types, so what the checks need is brought into these common
    // variables inside each branch.
    std::optional<int> status;
    std::string asks;
    if (c.program == "parvelin") {
        // The version is handed in, which lets the rows expect "parvelin 9.8" whatever version the
        // build carries.
        ParvelinCommandLine line = parvelin_command_line(static_cast<int>(argv.size()), argv.data(),
                                                         "9.8", out.file(), err.file());
        status = line.end_status;
        asks = asks_of(line.options);
    } else {
        KestravoCommandLine line = kestravo_command_line(static_cast<int>(argv.size()), argv.data(),
                                                         "9.8", out.file(), err.file());
        status = line.end_status;
        asks = asks_of(line.options);
    }
    // An empty end_status means that the program goes on; it becomes the -1 the rows use for that.
    EXPECT_EQ(status.value_or(-1), c.status) << what;
    EXPECT_EQ(err.str(), c.err) << what;
    EXPECT_EQ(out.str(), c.out) << what;
    // Options count only when the program goes on. After an end they are not compared, so rows
    // with a status of 0 or more leave asks empty.
    if (!status) {
        EXPECT_EQ(asks, c.asks) << what;
    }
}

// Some rules only show when rows are compared. `--menu-list` must have a value and takes the next
// argument whatever it looks like, so `--version` becomes a path; the value of `--export` is
// optional, so a following `--menu-list` stays an option. Repeating an option is no conflict:
// `--menu-list=a --menu-list b` ends with b. A conflict names both options as typed and in the
// order typed.
TEST(CommandLine, WhatEachCommandLineAsksFor) {
    // Every usage error is one of these prefixes, the problem, and then the hint from try_help.
    const std::string p = "parvelin: ", k = "kestravo: ";
    const std::string tp = try_help("parvelin"), tk = try_help("kestravo");
    // Order of checks matters here too. The need of `--dry-run` for `--import` is judged after the
    // whole line is read, so `--dry-run --bogus` reports the unknown option. A refused `-c` goes
    // before every other problem, but after `--` it is a plain argument and gets status 2. Control
    // bytes in an argument are written as text, ESC as \x1B, so that a message cannot steer the
    // terminal.
    const Case cases[] = {
        {"parvelin", {}, -1},
        {"parvelin", {"--"}, -1},
        {"kestravo", {}, -1},
        {"parvelin", {"--version"}, 0, "", "parvelin 9.8\n"},
        {"kestravo", {"--version"}, 0, "", "kestravo 9.8\n"},
        // --help and --version stand alone.
        {"parvelin", {"-h", "extra"}, 2, p + "unexpected argument 'extra'\n" + tp},
        {"kestravo", {"-h", "extra"}, 2, k + "unexpected argument 'extra'\n" + tk},
        {"parvelin", {"--version", "extra"}, 2, p + "unexpected argument 'extra'\n" + tp},
        {"parvelin",
         {"--version", "--menu-list", "m"},
         2,
         p + "'--version' and '--menu-list' cannot be used together\n" + tp},
        {"kestravo",
         {"--check", "t", "-h"},
         2,
         k + "'--check' and '-h' cannot be used together\n" + tk},
        {"parvelin",
         {"--help", "--version"},
         2,
         p + "'--help' and '--version' cannot be used together\n" + tp},
        {"parvelin", {"--version", "--version"}, 0, "", "parvelin 9.8\n"},
        // One voice for what is not understood: the first problem decides.
        {"parvelin", {"--bogus"}, 2, p + "unknown option '--bogus'\n" + tp},
        {"kestravo", {"--bogus"}, 2, k + "unknown option '--bogus'\n" + tk},
        {"kestravo", {"--bogus=1", "-x"}, 2, k + "unknown option '--bogus'\n" + tk},
        {"parvelin", {"-hx"}, 2, p + "unknown option '-hx'\n" + tp},
        {"parvelin", {"--version=2"}, 2, p + "option '--version' takes no value\n" + tp},
        {"parvelin", {"MENU.DAT"}, 2, p + "unexpected argument 'MENU.DAT'\n" + tp},
        {"kestravo", {"a", "b"}, 2, k + "unexpected argument 'a'\n" + tk},
        {"parvelin", {"-"}, 2, p + "unexpected argument '-'\n" + tp},
        {"parvelin", {""}, 2, p + "unexpected argument ''\n" + tp},
        {"parvelin", {"\x1b[2J"}, 2, p + "unexpected argument '\\x1B[2J'\n" + tp},
        {"parvelin", {"--", "--help"}, 2, p + "unexpected argument '--help'\n" + tp},
        // Values.
        {"parvelin", {"--menu-list", "My Menus/M.DAT"}, -1, "", "", "menu-list=My Menus/M.DAT"},
        {"kestravo", {"--menu-list=/m/M.DAT"}, -1, "", "", "menu-list=/m/M.DAT"},
        {"parvelin", {"--menu-list", "--version"}, -1, "", "", "menu-list=--version"},
        {"parvelin", {"--menu-list", "-c"}, -1, "", "", "menu-list=-c"},
        {"parvelin", {"--menu-list=a", "--menu-list", "b"}, -1, "", "", "menu-list=b"},
        {"parvelin", {"--menu-list"}, 2, p + "option '--menu-list' needs a value\n" + tp},
        {"kestravo", {"--menu-list"}, 2, k + "option '--menu-list' needs a value\n" + tk},
        {"parvelin", {"--menu-list", ""}, 2, p + "option '--menu-list' needs a value\n" + tp},
        {"kestravo", {"--menu-list="}, 2, k + "option '--menu-list' needs a value\n" + tk},
        // Kestravo's text commands, one at a time.
        {"kestravo", {"--export"}, -1, "", "", " export="},
        {"kestravo",
         {"--export", "m.toml", "--menu-list", "M"},
         -1,
         "",
         "",
         "menu-list=M export=m.toml"},
        {"kestravo", {"--export", "--menu-list", "M"}, -1, "", "", "menu-list=M export="},
        {"kestravo", {"--export=m.toml"}, -1, "", "", " export=m.toml"},
        {"kestravo", {"--import", "m.toml"}, -1, "", "", " import=m.toml"},
        {"kestravo", {"--check=m.toml"}, -1, "", "", " check=m.toml"},
        {"kestravo", {"--import"}, 2, k + "option '--import' needs a value\n" + tk},
        {"kestravo", {"--check", ""}, 2, k + "option '--check' needs a value\n" + tk},
        {"kestravo",
         {"--import", "a", "--export"},
         2,
         k + "'--import' and '--export' cannot be used together\n" + tk},
        {"kestravo",
         {"--export", "a", "--import", "b"},
         2,
         k + "'--export' and '--import' cannot be used together\n" + tk},
        {"kestravo",
         {"--check", "a", "--import=b"},
         2,
         k + "'--check' and '--import' cannot be used together\n" + tk},
        {"kestravo",
         {"--export", "--check", "b"},
         2,
         k + "'--export' and '--check' cannot be used together\n" + tk},
        {"kestravo", {"--import", "-"}, -1, "", "", " import=-"},
        {"kestravo", {"--check", "-"}, -1, "", "", " check=-"},
        {"kestravo", {"--import", "-", "--dry-run"}, -1, "", "", " import=- dry-run"},
        {"kestravo", {"--dry-run", "--import=m"}, -1, "", "", " import=m dry-run"},
        // --dry-run only beside --import, whatever else is given.
        {"kestravo", {"--dry-run"}, 2, k + "option '--dry-run' needs '--import'\n" + tk},
        {"kestravo",
         {"--check", "m", "--dry-run"},
         2,
         k + "option '--dry-run' needs '--import'\n" + tk},
        {"kestravo", {"--dry-run", "--bogus"}, 2, k + "unknown option '--bogus'\n" + tk},
        {"kestravo",
         {"--dry-run", "--version"},
         2,
         k + "'--dry-run' and '--version' cannot be used together\n" + tk},
        {"kestravo", {"-l"}, 2, k + "unknown option '-l'\n" + tk},
        {"kestravo", {"-c", "ls"}, 2, k + "unknown option '-c'\n" + tk},
        // Parvelin as a login shell: -l changes nothing, -c is refused
        // wherever it stands, whatever else is wrong.
        {"parvelin", {"-l"}, -1},
        {"parvelin", {"--login", "--menu-list", "M"}, -1, "", "", "menu-list=M"},
        {"parvelin", {"-l", "-l"}, -1},
        {"parvelin", {"-c", "ls -l"}, 1, "parvelin: a menu runs no commands (-c)\n"},
        {"parvelin", {"-c"}, 1, "parvelin: a menu runs no commands (-c)\n"},
        {"parvelin", {"-lc", "ls"}, 1, "parvelin: a menu runs no commands (-c)\n"},
        {"parvelin", {"-cl"}, 1, "parvelin: a menu runs no commands (-c)\n"},
        {"parvelin", {"--bogus", "-c", "ls"}, 1, "parvelin: a menu runs no commands (-c)\n"},
        {"parvelin", {"--help", "-c", "ls"}, 1, "parvelin: a menu runs no commands (-c)\n"},
        {"parvelin", {"-l", "--", "-c"}, 2, p + "unexpected argument '-c'\n" + tp},
        {"parvelin", {"--login=yes"}, 2, p + "option '--login' takes no value\n" + tp},
        // The settings commands, one at a time.
        {"parvelin", {"--show-settings"}, -1, "", "", " show-settings"},
        {"parvelin", {"--check-settings", "s.toml"}, -1, "", "", " check-settings=s.toml"},
        {"parvelin", {"--check-settings"}, 2, p + "option '--check-settings' needs a value\n" + tp},
        {"parvelin",
         {"--show-settings", "--check-settings=s"},
         2,
         p + "'--show-settings' and '--check-settings' cannot be used together\n" + tp},
    };
    // check() uses only EXPECT macros, so one failing row does not hide the results of those after
    // it.
    for (const Case& c : cases)
        check(c);
}

// The command of a refused -c is handed back for the audit log: the
// argument after -c, as a shell takes it, whatever stands around it.
TEST(CommandLine, TheCommandOfARefusedDashC) {
    // The first `-c` wins: `-c a -c b` hands back "a". The letter may stand anywhere in a group,
    // so `-lc ls` and `-cl ls` both give "ls". An argument that looks like an option is still the
    // command, as with `-c --help`.
    const struct {
        std::vector<const char*> args;
        // Empty optional and empty text differ: nullopt says that no `-c` was refused, "" that one
        // was refused with nothing after it.
        std::optional<std::string> command;
    } cases[] = {
        {{"-c", "ls -l"}, "ls -l"},   {{"-c"}, ""},
        {{"-lc", "ls"}, "ls"},        {{"-cl", "ls"}, "ls"},
        {{"--bogus", "-c", "ls"}, "ls"}, {{"-c", "--help"}, "--help"},
        {{"-c", "a", "-c", "b"}, "a"}, {{"-l"}, std::nullopt},
        {{"--", "-c", "ls"}, std::nullopt},
    };
    for (const auto& c : cases) {
        std::vector<const char*> argv = {"parvelin"};
        argv.insert(argv.end(), c.args.begin(), c.args.end());
        // These only take the messages; their texts are compared in the table of the test above.
        MemoryStream out, err;
        const ParvelinCommandLine line = parvelin_command_line(
            static_cast<int>(argv.size()), argv.data(), "9.8", out.file(), err.file());
        EXPECT_EQ(line.refused_command, c.command) << testing::PrintToString(c.args);
    }
}

// Parvelin's help is compared as a whole, so any change of wording must be made here too.
// Descriptions start after 30 columns: 6 blanks, the 21 characters of `--check-settings FILE` and
// 3 blanks; continued lines are indented by the same 30.
TEST(CommandLine, HelpListsEveryOptionInItsColumns) {
    check({"parvelin",
           {"--help"},
           0,
           "",
           "Parvelin: a full-screen menu of up to three pages of five programs.\n"
           "Usage: parvelin [OPTIONS]\n"
           "\n"
           "Options:\n"
           "  -h, --help                  Print this help and exit\n"
           "      --version               Print the version and exit\n"
           "      --menu-list PATH        The menu list file of this run\n"
           "      --show-settings         Print the settings in force, and where each\n"
           "                              comes from, and exit\n"
           "      --check-settings FILE   Check a settings file, and exit\n"
           "  -l, --login                 Accepted from a login, changes nothing\n"
           "  -c COMMAND                  Refused (status 1): a menu runs no commands\n"
           "\n"
           "See the manual page parvelin(1).\n"});
    // Kestravo's help is checked in parts: its start, the beginnings of some lines, and the length
    // of its lines. Wording outside those parts may change freely.
    MemoryStream out, err;
    const char* argv[] = {"kestravo", "-h"};
    EXPECT_EQ(kestravo_command_line(2, argv, "9.8", out.file(), err.file()).end_status, 0);
    const std::string help = out.str();
    EXPECT_TRUE(
        help.starts_with("Kestravo: changes the pages, programs and colours of the "
                         "Parvelin menu.\nUsage: kestravo [OPTIONS]\n"))
        << help;
    // The leading line break ties each text to the start of a line, so the indentation and the
    // column of the description are checked with it. The brackets in `--export [FILE]` match the
    // parser, which accepts that option without a value.
    for (const char* line : {"\n  -h, --help                  Print this help",
                             "\n      --export [FILE]         Write the menu list as text",
                             "\n      --import FILE           Check the text in FILE",
                             "\n      --check FILE            Check the text in FILE without",
                             "\n      --dry-run               With --import: check as it does",
                             "\nSee the manual pages kestravo(1) and vantrelo-menu(5).\n"})
        EXPECT_NE(help.find(line), std::string::npos) << line;
    // Walks the text line by line: end is the next line break, and end - start the length without
    // it. At most 79 bytes keeps a line clear of the last column of an 80-column terminal.
    size_t start = 0;
    for (size_t end; (end = help.find('\n', start)) != std::string::npos; start = end + 1)
        EXPECT_LE(end - start, 79u) << help.substr(start, end - start);
    // Help that was asked for is ordinary output, so the error stream stays empty.
    EXPECT_EQ(err.str(), "");
}

// /dev/full opens normally but refuses what is written to it. As stdio buffers the text, the
// failure may not show before a flush, so the parser has to flush and check the stream before it
// decides on its status.
TEST(CommandLine, AHelpThatCannotBeWrittenIsNoSuccess) {
    std::FILE* full = std::fopen("/dev/full", "w");
    // Stops the test here, because the parser would otherwise be handed a null stream.
    ASSERT_NE(full, nullptr);
    MemoryStream err;
    const char* argv[] = {"parvelin", "--version"};
    // The status is 1, not the 2 of a usage error: the command line itself was right.
    EXPECT_EQ(parvelin_command_line(2, argv, "9.8", full, err.file()).end_status, 1);
    std::fclose(full);
    EXPECT_EQ(err.str(), "parvelin: cannot write to standard output\n");
}

}  // namespace
