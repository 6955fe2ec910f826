// DOS path resolution over a temporary tree with mixed-case names, the
// drive map from the environment, the start drive from a working directory,
// and HostDos's drive and directory operations.
#include "platform/dos/dos_path.h"

#include <gtest/gtest.h>

#include <map>

#include "platform/dos/host_dos.h"
#include "tests/unit/fake_machine.h"
#include "tests/unit/temp_tree.h"

namespace {

// Resolves DOS texts against host folders and checks the outcome as DOS text, host path or file
// content, first through DosPaths alone and then through HostDos. Drives are numbers counted from
// A: as 0, so C: is 2 and Z: is 25, and an empty root means there is no such drive. Each drive has
// its own current directory, and one drive is the current one. Most expectations therefore rest on
// the calls made earlier in the same test, whose order matters. The fixture builds a new tree for
// each test, so nothing carries over between them.
constexpr int drive_c = 2;
constexpr int drive_d = 3;

// Drives C: and D: over two directories of a tree; `outside` lies beside
// them, where no path may reach.
class DosPathTest : public ::testing::Test {
  protected:
    DosPathTest() {
        tree.write_file("c/Projects/Web/index.html", "<html>");
        tree.make_dir("c/Projects/Web/Sub");
        // These three names differ only in case, so the tree must lie on a case-sensitive file
        // system; elsewhere the three writes would land in one file.
        tree.write_file("c/Mixed/README", "upper");
        tree.write_file("c/Mixed/ReadMe", "mixed");
        tree.write_file("c/Mixed/readme", "lower");
        tree.make_dir("c/Docs");
        tree.make_dir("d/Work");
        // This file really exists, so "missing" for a path to it shows that the drive's root held,
        // not that there was nothing to find.
        tree.write_file("outside/secret", "no");
        roots[drive_c] = tree.at("c");
        roots[drive_d] = tree.at("d");
    }

    // The DOS form of what the text resolves to, or "missing".
    std::string resolved(const DosPaths& paths, const std::string& text) {
        // The DOS text is made from the location found, so it shows names as they are on disk:
        // "C:\PROJECTS\WEB" comes back as "C:\Projects\Web".
        auto where = paths.resolve(text);
        return where ? paths.dos_text(*where) : "missing";
    }

    TempTree tree;
    DriveRoots roots;
};

TEST_F(DosPathTest, ResolvesFromTheRootOfTheCurrentDrive) {
    // The working directory is C:'s own root, so C: is current and texts without a drive or a
    // leading slash start there too.
    DosPaths paths(roots, tree.at("c"));
    // A `..` at the root is dropped and the rest is still looked up: "C:\..\..\Projects" finds
    // C:\Projects, while "C:\..\outside\secret" looks for "outside" inside C: and fails. Blanks at
    // the end of a name are ignored, in the middle of a path as well.
    struct Case {
        const char* text;
        const char* expected;
    } cases[] = {
        {"C:\\PROJECTS\\WEB", "C:\\Projects\\Web"},
        {"c:/projects/web/INDEX.HTML", "C:\\Projects\\Web\\index.html"},
        {"\\Projects", "C:\\Projects"},
        {"/projects/web/sub", "C:\\Projects\\Web\\Sub"},
        {"Projects\\Web", "C:\\Projects\\Web"},
        {"C:\\Projects\\.\\Web\\..\\Web\\.", "C:\\Projects\\Web"},
        {"C:\\Projects\\Web   ", "C:\\Projects\\Web"},
        {"C:\\Projects  \\Web", "C:\\Projects\\Web"},
        {"C:", "C:\\"},
        {"D:\\WORK", "D:\\Work"},
        {"C:\\Nope", "missing"},
        {"C:\\Projects\\Web\\index.html\\x", "missing"},
        {"E:\\", "missing"},
        {"1:\\", "missing"},
        // `..` stays at a drive's root: nothing beside the drive is reached.
        {"C:\\..\\..\\Projects", "C:\\Projects"},
        {"C:\\..\\outside\\secret", "missing"},
        {"..\\..\\d", "missing"},
        {"D:\\..\\c", "missing"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(resolved(paths, c.text), c.expected) << c.text;
}

// "rEADME" matches no name exactly, so the sorted order decides: 'E' (0x45) comes before 'e'
// (0x65), which puts README first. Sorting keeps the choice independent of the order in which the
// host lists a directory.
TEST_F(DosPathTest, ExactNameWinsElseFirstInSortedOrder) {
    DosPaths paths(roots, tree.at("c"));
    struct Case {
        const char* text;
        const char* content;
    } cases[] = {
        {"\\Mixed\\README", "upper"},
        {"\\Mixed\\ReadMe", "mixed"},
        {"\\Mixed\\readme", "lower"},
        {"\\Mixed\\rEADME", "upper"},  // "README" sorts before "ReadMe" and "readme"
    };
    for (const Case& c : cases) {
        auto where = paths.resolve(c.text);
        ASSERT_TRUE(where) << c.text;
        // The content tells which of the three files was reached.
        EXPECT_EQ(TempTree::read(paths.host_path(*where)), c.content) << c.text;
    }
}

TEST_F(DosPathTest, RelativePathsStartAtTheDrivesOwnCurrentDirectory) {
    DosPaths paths(roots, tree.at("c"));
    // The location carries its drive, so the next call sets D:'s directory and leaves C: the
    // current drive.
    paths.set_current_directory(*paths.resolve("C:\\Projects"));
    paths.set_current_directory(*paths.resolve("D:\\Work"));
    EXPECT_EQ(resolved(paths, "web"), "C:\\Projects\\Web");
    EXPECT_EQ(resolved(paths, "..\\Docs"), "C:\\Docs");
    // Without a slash after the colon the path is relative: from C:\Projects this leads to
    // C:\Projects\Web\Sub.
    EXPECT_EQ(resolved(paths, "C:Web\\Sub"), "C:\\Projects\\Web\\Sub");
    EXPECT_EQ(resolved(paths, "D:.."), "D:\\");
    EXPECT_EQ(resolved(paths, "D:"), "D:\\Work");
    EXPECT_EQ(paths.host_path(*paths.resolve("web\\sub")), tree.at("c/Projects/Web/Sub"));
}

// Serves names that need not exist: "New File.TXT" is not in the tree, yet its directory is found.
// Blanks at the end of the name go, the one inside stays. A text ending in a slash has no last
// name and fails, as does one whose directory or drive is not there.
TEST_F(DosPathTest, DirectoryPartResolvesAndLastNameStaysAsWritten) {
    DosPaths paths(roots, tree.at("c"));
    auto split = paths.resolve_directory_part("c:\\projects\\WEB\\New File.TXT  ");
    ASSERT_TRUE(split);
    EXPECT_EQ(paths.dos_text(split->directory), "C:\\Projects\\Web");
    EXPECT_EQ(split->last_name, "New File.TXT");
    EXPECT_FALSE(paths.resolve_directory_part("C:\\Projects\\"));
    EXPECT_FALSE(paths.resolve_directory_part("C:\\Nope\\X.EXE"));
    EXPECT_FALSE(paths.resolve_directory_part("E:\\X.EXE"));
}

// For "/h/work/src" the roots "/", "/h" and "/h/work" all fit; the longest wins, so the start is
// D: at \src. The test makes none of these folders, so the answer must come from the texts alone.
TEST(DosPathStart, CurrentDriveIsTheLongestPrefixOfTheWorkingDirectory) {
    DriveRoots roots;
    roots[drive_c] = "/h";
    roots[drive_d] = "/h/work";
    roots[25] = "/";
    struct Case {
        const char* cwd;
        const char* expected;
    } cases[] = {
        {"/h", "C:\\"},         {"/h/work/src", "D:\\src"}, {"/h/other/x", "C:\\other\\x"},
        {"/hx/y", "Z:\\hx\\y"},  // "/h" is no prefix of "/hx": names are whole
        {"/", "Z:\\"},
    };
    for (const Case& c : cases) {
        DosPaths paths(roots, c.cwd);
        EXPECT_EQ(paths.dos_text(paths.current_directory(paths.current_drive())), c.expected)
            << c.cwd;
        // The other drives start at their roots.
        EXPECT_TRUE(paths.current_directory(paths.current_drive() == drive_c ? drive_d : drive_c)
                        .names.empty());
    }
    // When no root holds the working directory, the start is the root of C:.
    DriveRoots c_only;
    c_only[drive_c] = "/h";
    DosPaths paths(c_only, "/elsewhere");
    EXPECT_EQ(paths.dos_text(paths.current_directory(paths.current_drive())), "C:\\");
}

TEST(DosPathText, IsCutAtEightyCharacters) {
    DriveRoots roots;
    roots[drive_c] = "/h";
    DosPaths paths(roots, "/h");
    // The full text would have 3 + 50 + 1 + 50 = 104 characters. The cut at 80 leaves the first
    // name whole and 26 characters of the second.
    std::string text =
        paths.dos_text(DosLocation{drive_c, {std::string(50, 'a'), std::string(50, 'b')}});
    EXPECT_EQ(text.size(), 80u);
    EXPECT_EQ(text.substr(0, 4), "C:\\a");
}

TEST(DosPathDrives, MapLettersFromTheEnvironment) {
    TempTree tree;
    std::string home = tree.make_dir("home");
    std::string data = tree.make_dir("data");
    std::string file = tree.write_file("file", "x");
    ASSERT_EQ(symlink(data.c_str(), tree.at("link").c_str()), 0);

    // With only HOME set, C: is the home directory, Z: is the host's root and the other letters
    // have no drive.
    DriveRoots plain = dos_path_drive_roots(environment_of({{"HOME", home}}));
    for (int drive = 0; drive < dos_drive_count; ++drive) {
        const char* expected = drive == drive_c ? home.c_str() : drive == 25 ? "/" : "";
        EXPECT_EQ(plain[drive], expected) << char('A' + drive);
    }

    // One letter for each kind of value: a plain folder, a trailing slash, a relative path, a
    // folder that does not exist, a file, a link, and Z: in place of its default.
    DriveRoots set =
        dos_path_drive_roots(environment_of({{"HOME", home},
                                             {"VANTRELO_DRIVE_C", data},
                                             {"VANTRELO_DRIVE_D", data + "/"},
                                             {"VANTRELO_DRIVE_E", "relative/dir"},
                                             {"VANTRELO_DRIVE_F", tree.at("none") + "//"},
                                             {"VANTRELO_DRIVE_G", file},
                                             {"VANTRELO_DRIVE_L", tree.at("link")},
                                             {"VANTRELO_DRIVE_Z", home}}));
    EXPECT_EQ(set[drive_c], data);
    EXPECT_EQ(set[drive_d], data);
    // A relative path gives no drive at all, unlike a missing folder, which keeps its letter.
    EXPECT_EQ(set[4], "");
    // Not ready: kept as written, without its trailing slashes.
    EXPECT_EQ(set[5], tree.at("none"));
    // A path to a plain file is kept as well.
    EXPECT_EQ(set[6], file);
    EXPECT_EQ(set['L' - 'A'], data);  // links resolved, so working directories match
    EXPECT_EQ(set[25], home);
}

// HostDos's drive and directory operations over the same tree.
class HostDosDirectoryTest : public DosPathTest {
  protected:
    // The base class is constructed first, so the tree and roots are filled by the time this
    // initializer uses them.
    HostDos dos{DosPaths(roots, tree.at("c")), nullptr};
};

TEST_F(HostDosDirectoryTest, SelectDriveIgnoresNumbersNamingNoDrive) {
    // D: is selected first so that a wrong fall back to C: would show.
    dos.select_drive(drive_d);
    EXPECT_EQ(dos.get_current_directory(), "D:\\");
    // 0 and 4 are A: and E:, which have no root here; -1 and 26 lie outside the letters, and 'C'
    // is a character code (67), not a drive number.
    for (int number : {-1, 0, 4, 26, int{'C'}}) {
        dos.select_drive(number);
        EXPECT_EQ(dos.get_current_directory(), "D:\\") << number;
    }
    dos.select_drive(drive_c);
    EXPECT_EQ(dos.get_current_directory(), "C:\\");
}

TEST_F(HostDosDirectoryTest, ChangeDirectoryOnAnotherDriveDoesNotSelectIt) {
    EXPECT_TRUE(dos.change_directory("D:\\WORK   "));
    EXPECT_EQ(dos.get_current_directory(), "C:\\");
    // Only now does the change made on D: become visible.
    dos.select_drive(drive_d);
    EXPECT_EQ(dos.get_current_directory(), "D:\\Work");
}

TEST_F(HostDosDirectoryTest, ChangeDirectoryKeepsNamesAsOnDisk) {
    EXPECT_TRUE(dos.change_directory("C:\\PROJECTS"));
    EXPECT_TRUE(dos.change_directory("web\\SUB\\.."));
    EXPECT_EQ(dos.get_current_directory(), "C:\\Projects\\Web");
}

// A drive letter alone names that drive's current directory, not its root:
// changing to it changes nothing and succeeds.
TEST_F(HostDosDirectoryTest, DriveLetterAloneNamesTheDrivesCurrentDirectory) {
    ASSERT_TRUE(dos.change_directory("D:\\WORK"));
    // Both drives now stand below their roots, so a letter alone that led to the root would be
    // noticed.
    ASSERT_TRUE(dos.change_directory("C:\\PROJECTS\\WEB"));
    for (const char* text : {"D:", "D:.", "D:    ", "D:.   ", "d:", "C:", "C:.  "}) {
        SCOPED_TRACE(text);
        EXPECT_TRUE(dos.change_directory(text));
        EXPECT_EQ(dos.get_current_directory(), "C:\\Projects\\Web");
        dos.select_drive(drive_d);
        EXPECT_EQ(dos.get_current_directory(), "D:\\Work");
        // Back to C:, so that the next text starts from the same state.
        dos.select_drive(drive_c);
    }
    EXPECT_FALSE(dos.change_directory("Q:"));
}

// A host path is a folder as written, current over the drives until a drive
// is selected or the current drive's directory changes; no drive changes.
TEST_F(HostDosDirectoryTest, AHostFolderStandsOverTheDrivesUntilOneIsUsed) {
    ASSERT_TRUE(dos.change_directory("D:\\WORK"));
    const std::string folder = tree.at("c/Projects/Web");
    EXPECT_TRUE(dos.directory_exists((folder + "   ").c_str()));
    EXPECT_EQ(dos.get_current_directory(), "C:\\") << "a look changes nothing";
    // A wrong case, a file and a path that does not exist. HostDos takes a text with a leading
    // slash as a host path and compares it exactly, while a leading backslash, as in "\Docs"
    // below, starts at the root of the current drive.
    for (const std::string& text : {tree.at("c/projects"), tree.at("c/Projects/Web/index.html"),
                                    std::string("/vantrelo-none")}) {
        EXPECT_FALSE(dos.directory_exists(text.c_str())) << text;
        EXPECT_FALSE(dos.change_directory(text.c_str())) << text << ": no case folding";
    }
    ASSERT_TRUE(dos.change_directory((folder + "  ").c_str()));
    EXPECT_EQ(dos.get_current_directory(), folder);
    // Another drive's directory changes under it; the current drive's ends it.
    ASSERT_TRUE(dos.change_directory("D:\\"));
    EXPECT_EQ(dos.get_current_directory(), folder);
    ASSERT_TRUE(dos.change_directory("\\Docs"));
    EXPECT_EQ(dos.get_current_directory(), "C:\\Docs");
    ASSERT_TRUE(dos.change_directory(folder.c_str()));
    dos.select_drive(drive_d);
    EXPECT_EQ(dos.get_current_directory(), "D:\\");
}

// A drive whose folder is missing is not ready: it cannot be selected or
// entered, and nothing on it is found, until the folder is there.
TEST_F(DosPathTest, ADriveNotReadyFailsEveryUseUntilItsFolderIsThere) {
    // The folder is not made yet. The root has to be set before HostDos is constructed, so this
    // test builds its own object and not the one of HostDosDirectoryTest.
    roots[4] = tree.at("share");
    HostDos dos(DosPaths(roots, tree.at("c")), nullptr);
    dos.select_drive(4);
    EXPECT_EQ(dos.get_current_directory(), "C:\\");
    for (const char* text : {"E:\\", "E:", "E:\\SUB"}) {
        EXPECT_FALSE(dos.directory_exists(text)) << text;
        EXPECT_FALSE(dos.change_directory(text)) << text;
    }
    EXPECT_FALSE(dos.program_exists("E:\\TOOL"));
    // The same object must now accept the drive, so whether it is ready has to be looked up at
    // each use and not remembered from the start.
    tree.make_dir("share/Sub");
    EXPECT_TRUE(dos.change_directory("E:\\SUB"));
    dos.select_drive(4);
    EXPECT_EQ(dos.get_current_directory(), "E:\\Sub");
}

TEST_F(HostDosDirectoryTest, ChangeDirectoryFailsAndChangesNothing) {
    ASSERT_TRUE(dos.change_directory("\\Docs"));
    // An empty or blank text is a failure and does not stand for the current directory. The last
    // path names a folder that exists beside the drive but cannot be reached.
    for (const char* text : {"C:\\Nope", "C:\\Projects\\Web\\index.html", "", "        ", "Q:\\",
                             "Q:", "C:\\..\\outside"}) {
        EXPECT_FALSE(dos.change_directory(text)) << text;
        EXPECT_EQ(dos.get_current_directory(), "C:\\Docs") << text;
    }
}

}  // namespace
