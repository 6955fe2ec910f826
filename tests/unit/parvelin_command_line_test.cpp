// Parvelin's own command-line parser: what each command line asks for, and
// what it writes on the two streams.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "shell/command_line.h"
#include "tests/unit/memory_stream.h"

namespace {

// Ends the error text of every row below that expects status 2, so a change of this wording is
// made in one place.
const std::string kTryHelp = "Try 'parvelin --help' for more information.\n";

TEST(ParvelinCommandLine, WhatEachCommandLineAsksFor) {
    // The last three members have defaults, so a row names them only when it expects an option to
    // be set. A row that ends in an error therefore also checks that the options stay unset:
    // "--show-settings=1" must leave show_settings false.
    struct Case {
        std::vector<const char*> args;
        int status;  // -1: the program goes on
        std::string out;
        std::string err;
        std::string menu_list = "";  // the path the run names, if any
        bool show_settings = false;
        std::string check_settings = "";
    } cases[] = {
        {{}, -1, "", ""},
        {{"--"}, -1, "", ""},
        {{"--version"}, 0, "parvelin 9.8\n", ""},
        {{"--version", "--bogus"}, 0, "parvelin 9.8\n", ""},  // the first that ends decides
        {{"--bogus", "--version"}, 2, "", "parvelin: unknown option '--bogus'\n" + kTryHelp},
        {{"-hx"}, 2, "", "parvelin: unknown option '-hx'\n" + kTryHelp},
        {{"--version=2"}, 2, "", "parvelin: option '--version' takes no value\n" + kTryHelp},
        {{"MENU.DAT"}, 2, "", "parvelin: unexpected argument 'MENU.DAT'\n" + kTryHelp},
        {{"-"}, 2, "", "parvelin: unexpected argument '-'\n" + kTryHelp},
        {{""}, 2, "", "parvelin: unexpected argument ''\n" + kTryHelp},
        {{"--", "--help"}, 2, "", "parvelin: unexpected argument '--help'\n" + kTryHelp},
        {{"--menu-list", "My Menus/M.DAT"}, -1, "", "", "My Menus/M.DAT"},
        {{"--menu-list=/m/M.DAT"}, -1, "", "", "/m/M.DAT"},
        {{"--menu-list", "--version"}, -1, "", "", "--version"},  // a value, whatever it looks like
        {{"--menu-list=a", "--menu-list", "b"}, -1, "", "", "b"},  // the last one holds
        {{"--menu-list"}, 2, "", "parvelin: option '--menu-list' needs a value\n" + kTryHelp},
        {{"--menu-list", ""}, 2, "", "parvelin: --menu-list: the path is empty\n" + kTryHelp},
        {{"--menu-list="}, 2, "", "parvelin: --menu-list: the path is empty\n" + kTryHelp},
        {{"--show-settings"}, -1, "", "", "", true},
        {{"--show-settings=1"},
         2,
         "",
         "parvelin: option '--show-settings' takes no value\n" + kTryHelp},
        {{"--check-settings", "s.toml"}, -1, "", "", "", false, "s.toml"},
        {{"--check-settings"},
         2,
         "",
         "parvelin: option '--check-settings' needs a value\n" + kTryHelp},
    };
    for (const Case& c : cases) {
        // The rows leave out the program's name, which takes argv[0] here. Unlike the argv of
        // main, this array has no null pointer after its last entry, so the count alone marks the
        // end.
        std::vector<const char*> argv{"parvelin"};
        argv.insert(argv.end(), c.args.begin(), c.args.end());
        // Labels a failure with the first argument only. Several rows begin with "--menu-list", so
        // the expected values in the message tell them apart.
        std::string what = c.args.empty() ? "(none)" : c.args[0];
        // New streams for each row, so that the text compared below comes from one parse alone.
        MemoryStream out, err;
        ParvelinCommandLine line = parvelin_command_line(static_cast<int>(argv.size()), argv.data(),
                                                         "9.8", out.file(), err.file());
        // An empty end_status means the program goes on, and -1 stands for that in the table.
        EXPECT_EQ(line.end_status.value_or(-1), c.status) << what;
        EXPECT_EQ(out.text(), c.out) << what;
        EXPECT_EQ(err.text(), c.err) << what;
        // An unset path and an empty one look the same here. The rows that pass an empty path are
        // told apart by their status 2 and their message.
        EXPECT_EQ(line.options.menu_list.value_or(""), c.menu_list) << what;
        EXPECT_EQ(line.options.show_settings, c.show_settings) << what;
        EXPECT_EQ(line.options.check_settings.value_or(""), c.check_settings) << what;
    }
}

// Compares the whole text, so a new option or a changed description has to be entered here too.
// Each description starts 30 characters into its line.
TEST(ParvelinCommandLine, HelpListsEveryOptionInItsColumns) {
    for (const char* option : {"-h", "--help"}) {
        MemoryStream out, err;
        // The extra argument would be an error with status 2 by itself. Help comes first and ends
        // the parse, so the status is 0 and nothing reaches the error stream.
        const char* argv[] = {"parvelin", option, "ignored"};
        ParvelinCommandLine line = parvelin_command_line(3, argv, "9.8", out.file(), err.file());
        // Compared as an optional: an empty one does not equal 0, so a parse that lets the program
        // go on fails here.
        EXPECT_EQ(line.end_status, 0);
        EXPECT_EQ(out.text(),
                  "Parvelin: a full-screen menu of up to three pages of five programs.\n"
                  "Usage: parvelin [OPTIONS]\n"
                  "\n"
                  "Options:\n"
                  "  -h,--help                   Print this help and exit\n"
                  "  --version                   Print the version and exit\n"
                  "  --menu-list PATH            The menu list file of this run\n"
                  "  --show-settings             Print the settings in force and exit\n"
                  "  --check-settings FILE       Check a settings file and exit\n"
                  "\n"
                  "See the manual page parvelin(1).\n");
        EXPECT_EQ(err.text(), "");
    }
}

}  // namespace
