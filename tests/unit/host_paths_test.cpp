// The host paths of the menu list file (its places from the option, the
// environment and the settings, and the file to read among them), the
// settings files' places (the XDG search ending at the fixed file), PRN and
// the sibling program.
#include "platform/files/host_paths.h"

#include <gtest/gtest.h>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <map>
#include <optional>
#include <utility>
#include <vector>

#include "tests/unit/fake_machine.h"
#include "tests/unit/temp_tree.h"

namespace {

// Gives an empty string when getcwd fails; the expected path for "rel/M.DAT" would then be
// "/rel/M.DAT", so the relative-name cases would no longer describe the real working directory.
std::string working_directory() {
    char cwd[PATH_MAX];
    return getcwd(cwd, sizeof cwd) != nullptr ? cwd : "";
}

// The cases pin an order of precedence: a non-empty option, then a non-empty VANTRELO_MENULIST,
// then an absolute XDG_CONFIG_HOME, then an absolute HOME, then the password database. An empty or
// relative directory falls through to the next source, whereas a relative file name is kept and
// joined to the working directory.
TEST(HostPaths, MenuListPlacesFromTheOptionAndTheEnvironment) {
    const std::string cwd = working_directory();
    // The leading slash lets this be appended to a directory without its trailing slashes:
    // "/cfg//" must give "/cfg/vantrelo/MENULIST.DAT". For the root directory it is already the
    // whole path.
    const std::string kUnder = "/vantrelo/MENULIST.DAT";
    const std::string kHomeFile = "/home/u/.config" + kUnder;
    // Expected when XDG_CONFIG_DIRS is unset or empty. A value with only relative entries, such as
    // "rel:other", gives no system places at all instead of this default, while "/a:rel:/b/::/"
    // keeps /a, /b and the root in that order.
    const std::vector<std::string> kEtc = {"/etc/xdg" + kUnder};
    // A relative HOME counts as unset: the password database's home holds.
    const passwd* user = getpwuid(getuid());
    // getpwuid returns null when the user has no entry, and a std::string must not be built from
    // null. The directory is copied at once because the record may lie in static storage that a
    // later lookup overwrites.
    const std::string kDatabaseFile = std::string(user ? user->pw_dir : "") + "/.config" + kUnder;
    // An absent option and an empty one are separate inputs with the same expected outcome: both
    // leave the choice to the environment.
    struct Case {
        std::map<std::string, std::string> vars;
        std::optional<std::string> option;
        std::string named;
        std::string own;
        std::vector<std::string> system;
    } cases[] = {
        {{{"HOME", "/home/u"}}, {}, "", kHomeFile, kEtc},
        {{{"HOME", "/home/u"}, {"XDG_CONFIG_HOME", "/cfg"}}, {}, "", "/cfg" + kUnder, kEtc},
        {{{"HOME", "/home/u"}, {"XDG_CONFIG_HOME", "/cfg//"}}, {}, "", "/cfg" + kUnder, kEtc},
        {{{"HOME", "/home/u"}, {"XDG_CONFIG_HOME", "rel"}}, {}, "", kHomeFile, kEtc},
        {{{"HOME", "home/u"}}, {}, "", kDatabaseFile, kEtc},
        {{{"HOME", ""}}, {}, "", kDatabaseFile, kEtc},
        {{{"HOME", "/home/u"}, {"XDG_CONFIG_HOME", ""}}, {}, "", kHomeFile, kEtc},
        // A file named for the run is the only place: no system menu then.
        {{{"HOME", "/home/u"}, {"XDG_CONFIG_HOME", "/cfg"}, {"VANTRELO_MENULIST", "/m/LIST.DAT"}},
         {},
         "/m/LIST.DAT",
         "/m/LIST.DAT",
         {}},
        {{{"HOME", "/home/u"}, {"VANTRELO_MENULIST", ""}}, {}, "", kHomeFile, kEtc},
        {{{"HOME", "/home/u"}, {"VANTRELO_MENULIST", "/m/LIST.DAT"}},
         "/o/M.DAT",
         "/o/M.DAT",
         "/o/M.DAT",
         {}},
        {{{"HOME", "/home/u"}, {"VANTRELO_MENULIST", "/m/LIST.DAT"}},
         "",
         "/m/LIST.DAT",
         "/m/LIST.DAT",
         {}},
        {{{"HOME", "/home/u"}}, "/o/M.DAT", "/o/M.DAT", "/o/M.DAT", {}},
        // Relative names hold from the working directory of the start.
        {{{"HOME", "/home/u"}}, "rel/M.DAT", cwd + "/rel/M.DAT", cwd + "/rel/M.DAT", {}},
        {{{"HOME", "/home/u"}, {"VANTRELO_MENULIST", "L.DAT"}},
         {},
         cwd + "/L.DAT",
         cwd + "/L.DAT",
         {}},
        {{{"HOME", "/home/u"}, {"XDG_CONFIG_DIRS", "/a:rel:/b/::/"}},
         {},
         "",
         kHomeFile,
         {"/a" + kUnder, "/b" + kUnder, kUnder}},
        {{{"HOME", "/home/u"}, {"XDG_CONFIG_DIRS", ""}}, {}, "", kHomeFile, kEtc},
        {{{"HOME", "/home/u"}, {"XDG_CONFIG_DIRS", "rel:other"}}, {}, "", kHomeFile, {}},
    };
    for (const Case& c : cases) {
        MenuListPlaces places = host_paths_menu_list_places(environment_of(c.vars), c.option);
        // The cases carry no names, so the option and the variables are spelled out to tell which
        // one failed.
        std::string what = c.option ? "option " + *c.option : "no option";
        for (const auto& [name, value] : c.vars)
            what += ", " + name + "=" + value;
        EXPECT_EQ(places.named, c.named) << what;
        EXPECT_EQ(places.own, c.own) << what;
        EXPECT_EQ(places.system, c.system) << what;
    }
}

TEST(HostPaths, TheFileToReadIsTheUsersOwnWhileThereIsOneElseTheFirstSystemMenu) {
    struct Case {
        const char* what;
        std::vector<std::string> files;                          // made, relative to the tree
        std::vector<std::pair<std::string, std::string>> links;  // link, target
        std::string expected;
    } cases[] = {
        {"no file anywhere", {}, {}, "own/vantrelo/M"},
        {"only the own file", {"own/vantrelo/M"}, {}, "own/vantrelo/M"},
        {"only the second system file", {"sys2/vantrelo/M"}, {}, "sys2/vantrelo/M"},
        {"both system files", {"sys1/vantrelo/M", "sys2/vantrelo/M"}, {}, "sys1/vantrelo/M"},
        {"the own and a system file", {"own/vantrelo/M", "sys1/vantrelo/M"}, {}, "own/vantrelo/M"},
        {"a system folder without the file", {"sys1/vantrelo/OTHER"}, {}, "own/vantrelo/M"},
        // A link whose target is missing is there: its read fails and says so,
        // and no system menu takes its place.
        {"the own file a dangling link",
         {"sys1/vantrelo/M"},
         {{"own/vantrelo/M", "nowhere"}},
         "own/vantrelo/M"},
        // Not "no such file": the read says what is wrong, never hidden.
        {"a file where the own folder should be",
         {"own/vantrelo", "sys1/vantrelo/M"},
         {},
         "own/vantrelo/M"},
    };
    for (const Case& c : cases) {
        TempTree tree;
        for (const std::string& file : c.files)
            tree.write_file(file, "x");
        for (const auto& [link, target] : c.links) {
            tree.make_dir(link.substr(0, link.rfind('/')));
            ASSERT_EQ(symlink(target.c_str(), tree.at(link).c_str()), 0) << c.what;
        }
        MenuListPlaces places{"",
                              tree.at("own/vantrelo/M"),
                              {tree.at("sys1/vantrelo/M"), tree.at("sys2/vantrelo/M")}};
        EXPECT_EQ(host_paths_menu_list_to_read(places), tree.at(c.expected)) << c.what;
    }
}

TEST(HostPaths, WithoutTheOwnMenuListTheSystemFoldersMenuHoldsButANamedFileToo) {
    const Environment env = environment_of({{"HOME", "/home/u"},
                                            {"XDG_CONFIG_DIRS", "/a:/b"},
                                            {"VANTRELO_MENULIST", "/home/u/mine/MENULIST.DAT"}});
    // Neither the variable nor the XDG folders, which the user may set, count.
    const MenuListPlaces fixed = host_paths_menu_list_places(env, std::nullopt, false, "/s");
    EXPECT_TRUE(fixed.own_skipped);
    EXPECT_EQ(fixed.named, "");
    EXPECT_EQ(fixed.own, "/home/u/.config/vantrelo/MENULIST.DAT");
    EXPECT_EQ(fixed.system, std::vector<std::string>{"/s/MENULIST.DAT"});
    // The option is given by whoever starts the program, never by a login.
    const MenuListPlaces named = host_paths_menu_list_places(env, "/m/LIST.DAT", false, "/s");
    EXPECT_FALSE(named.own_skipped);
    EXPECT_EQ(named.own, "/m/LIST.DAT");
    // With the own menu list on, the variable is the file.
    EXPECT_EQ(host_paths_menu_list_places(env, std::nullopt, true, "/s").named,
              "/home/u/mine/MENULIST.DAT");
    // The system menus others read, known to a run with a named file too:
    // the system folder's among them once.
    EXPECT_EQ(host_paths_system_menu_lists(env, "/s"),
              (std::vector<std::string>{"/a/vantrelo/MENULIST.DAT", "/b/vantrelo/MENULIST.DAT",
                                        "/s/MENULIST.DAT"}));
    EXPECT_EQ(host_paths_system_menu_lists(environment_of({}), "/etc/xdg/vantrelo"),
              std::vector<std::string>{"/etc/xdg/vantrelo/MENULIST.DAT"});

    struct Case {
        const char* what;
        std::vector<std::string> files;
        std::vector<std::string> system;
        std::string expected;  // relative to the tree; "" for none
    } cases[] = {
        {"the own file and a system menu", {"own/M", "sys1/M"}, {"sys1/M", "sys2/M"}, "sys1/M"},
        {"only the own file", {"own/M"}, {"sys1/M", "sys2/M"}, "sys1/M"},
        {"the second system menu", {"own/M", "sys2/M"}, {"sys1/M", "sys2/M"}, "sys2/M"},
        {"no system place at all", {"own/M"}, {}, ""},
    };
    for (const Case& c : cases) {
        TempTree tree;
        for (const std::string& file : c.files)
            tree.write_file(file, "x");
        MenuListPlaces places{"", tree.at("own/M"), {}, true};
        for (const std::string& file : c.system)
            places.system.push_back(tree.at(file));
        EXPECT_EQ(host_paths_menu_list_to_read(places),
                  c.expected.empty() ? "" : tree.at(c.expected))
            << c.what;
    }
}

TEST(HostPaths, SettingsPlacesFollowTheConfigurationDirectories) {
    struct Case {
        std::map<std::string, std::string> vars;
        std::string user;
        std::vector<std::string> xdg;
    } cases[] = {
        {{{"HOME", "/home/u"}},
         "/home/u/.config/vantrelo/settings.toml",
         {"/etc/xdg/vantrelo/settings.toml"}},
        {{{"HOME", "/home/u"}, {"XDG_CONFIG_HOME", "/cfg/"}, {"XDG_CONFIG_DIRS", "/a:rel:/b/"}},
         "/cfg/vantrelo/settings.toml",
         {"/a/vantrelo/settings.toml", "/b/vantrelo/settings.toml"}},
        // A file named for the menu list changes nothing here.
        {{{"HOME", "/home/u"}, {"XDG_CONFIG_HOME", "rel"}, {"VANTRELO_MENULIST", "/m/L.DAT"}},
         "/home/u/.config/vantrelo/settings.toml",
         {"/etc/xdg/vantrelo/settings.toml"}},
    };
    for (const Case& c : cases) {
        const SettingsPlaces places =
            host_paths_settings_places(environment_of(c.vars), "/nowhere/vantrelo");
        EXPECT_EQ(places.fixed, "/nowhere/vantrelo/settings.toml");
        EXPECT_EQ(places.user, c.user);
        EXPECT_EQ(places.xdg, c.xdg);
    }
    // The build's own system folder by default, one it was configured with.
    EXPECT_EQ(host_paths_settings_places(environment_of({})).fixed,
              host_paths_system_folder() + "/settings.toml");
    EXPECT_TRUE(host_paths_system_folder().starts_with('/'));
}

TEST(HostPaths, TheXdgSearchEndsAtTheFixedFileHoweverItsPathIsSpelt) {
    struct Case {
        const char* what;
        std::string dirs;              // XDG_CONFIG_DIRS, "@" standing for the tree's root
        std::vector<std::string> xdg;  // relative to the tree
        bool fixed_file = true;        // the fixed file exists
    } cases[] = {
        {"another file first", "@/other:@/etc/xdg", {"other/vantrelo/settings.toml"}},
        {"the fixed file's own folder", "@/etc/xdg:@/other", {}},
        {"a missing place before it", "@/none:@/etc/xdg", {"none/vantrelo/settings.toml"}},
        {"through a link to its folder", "@/alias:@/other", {}},
        {"another spelling", "@/etc/./xdg//:@/other", {}},
        {"a hard link to it", "@/hard:@/other", {}},
        // Nothing to compare by: the same path text still ends the search.
        {"a missing fixed file", "@/etc/xdg:@/other", {}, false},
        {"a missing fixed file spelt otherwise",
         "@/etc/./xdg:@/other",
         {"etc/./xdg/vantrelo/settings.toml", "other/vantrelo/settings.toml"},
         false},
    };
    for (const Case& c : cases) {
        TempTree tree;
        if (c.fixed_file)
            tree.write_file("etc/xdg/vantrelo/settings.toml", "[allow]\n");
        else
            tree.make_dir("etc/xdg/vantrelo");
        tree.write_file("other/vantrelo/settings.toml", "[allow]\n");
        ASSERT_EQ(symlink(tree.at("etc/xdg").c_str(), tree.at("alias").c_str()), 0);
        if (c.fixed_file) {
            tree.make_dir("hard/vantrelo");
            ASSERT_EQ(link(tree.at("etc/xdg/vantrelo/settings.toml").c_str(),
                           tree.at("hard/vantrelo/settings.toml").c_str()),
                      0);
        }
        std::string dirs = c.dirs;
        for (size_t at = dirs.find('@'); at != std::string::npos; at = dirs.find('@'))
            dirs.replace(at, 1, tree.root());
        const SettingsPlaces places = host_paths_settings_places(
            environment_of({{"HOME", "/home/u"}, {"XDG_CONFIG_DIRS", dirs}}),
            tree.at("etc/xdg/vantrelo"));
        std::vector<std::string> expected;
        for (const std::string& place : c.xdg)
            expected.push_back(tree.at(place));
        EXPECT_EQ(places.xdg, expected) << c.what;
    }
}

// Only the last component of the menu list's path is replaced. A bare file name has no directory,
// so the result is the relative "PRN" and not "/PRN".
TEST(HostPaths, PrinterFileLiesBesideTheMenuList) {
    EXPECT_EQ(host_paths_printer_file("/home/u/.config/vantrelo/MENULIST.DAT"),
              "/home/u/.config/vantrelo/PRN");
    EXPECT_EQ(host_paths_printer_file("LIST.DAT"), "PRN");
}

TEST(HostPaths, SiblingProgramIsInTheRunningProgramsDirectory) {
    // The test program is its own sibling: the path must name this very file.
    std::string self = host_paths_sibling_program(program_invocation_short_name);
    // The name passed in has no directory part, so a leading slash shows that the directory was
    // found by the lookup.
    ASSERT_EQ(self.front(), '/');
    struct stat found, running;
    ASSERT_EQ(stat(self.c_str(), &found), 0) << self;
    // stat follows this link to the executable of the running process. Both calls must succeed
    // before the comparison, since a failed one leaves its struct unset.
    ASSERT_EQ(stat("/proc/self/exe", &running), 0);
    // Inode numbers are compared instead of path strings, so a different spelling of the same
    // file, for instance through a symbolic link, still passes.
    EXPECT_EQ(found.st_ino, running.st_ino);
}

}  // namespace
