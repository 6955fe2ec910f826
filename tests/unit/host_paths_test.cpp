// The host paths of the menu list file, PRN and the sibling program.
#include "platform/host_paths.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cerrno>
#include <map>

namespace {

TEST(HostPaths, MenuListFileFromTheEnvironment) {
    struct Case {
        std::map<std::string, std::string> vars;
        const char* expected;
    } cases[] = {
        {{{"HOME", "/home/u"}}, "/home/u/.config/vantrelo/MENULIST.DAT"},
        {{{"HOME", "/home/u"}, {"XDG_CONFIG_HOME", "/cfg"}}, "/cfg/vantrelo/MENULIST.DAT"},
        {{{"HOME", "/home/u"}, {"XDG_CONFIG_HOME", "rel"}},
         "/home/u/.config/vantrelo/MENULIST.DAT"},
        {{{"HOME", "/home/u"}, {"XDG_CONFIG_HOME", ""}}, "/home/u/.config/vantrelo/MENULIST.DAT"},
        {{{"HOME", "/home/u"}, {"XDG_CONFIG_HOME", "/cfg"}, {"VANTRELO_MENULIST", "/m/LIST.DAT"}},
         "/m/LIST.DAT"},
        {{{"HOME", "/home/u"}, {"VANTRELO_MENULIST", ""}}, "/home/u/.config/vantrelo/MENULIST.DAT"},
    };
    for (const Case& c : cases) {
        Environment env = [&c](const char* name) -> const char* {
            auto it = c.vars.find(name);
            return it == c.vars.end() ? nullptr : it->second.c_str();
        };
        EXPECT_EQ(host_paths_menu_list(env), c.expected);
    }
}

TEST(HostPaths, PrinterFileLiesBesideTheMenuList) {
    EXPECT_EQ(host_paths_printer_file("/home/u/.config/vantrelo/MENULIST.DAT"),
              "/home/u/.config/vantrelo/PRN");
    EXPECT_EQ(host_paths_printer_file("LIST.DAT"), "PRN");
}

TEST(HostPaths, SiblingProgramIsInTheRunningProgramsDirectory) {
    // The test program is its own sibling: the path must name this very file.
    std::string self = host_paths_sibling_program(program_invocation_short_name);
    ASSERT_EQ(self.front(), '/');
    struct stat found, running;
    ASSERT_EQ(stat(self.c_str(), &found), 0) << self;
    ASSERT_EQ(stat("/proc/self/exe", &running), 0);
    EXPECT_EQ(found.st_ino, running.st_ino);
}

}  // namespace
