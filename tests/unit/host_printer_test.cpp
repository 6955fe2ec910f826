// The host printer: jobs to a file, to a command (as a spooler takes them),
// and to PRN when the target cannot take them, never through a link another
// user planted.
#include "platform/host_printer.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <map>

#include "tests/unit/temp_tree.h"
#include "tests/unit/unprivileged.h"

namespace {

// A printer over the environment table, with PRN in cfg/ of the tree.
class HostPrinterTest : public ::testing::Test {
  protected:
    // Commands are found on a PATH that holds the helper programs, since a
    // setting that starts with `/` names a file.
    HostPrinterTest() : prn(tree.at("cfg/vantrelo/PRN")), capture(tree.at("captured")) {
        vars["PATH"] = search_path;
    }

    // Sends one job of the text and gives what reached the screen (the
    // test's standard output and error) meanwhile.
    std::string print(const std::string& text) {
        Environment env = [this](const char* name) -> const char* {
            auto it = vars.find(name);
            return it == vars.end() ? nullptr : it->second.c_str();
        };
        HostPrinter printer(env, prn);
        std::string screen = tree.at("screen");
        fflush(stdout);
        fflush(stderr);
        int out = dup(1), err = dup(2);
        int fd = open(screen.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        dup2(fd, 1);
        dup2(fd, 2);
        close(fd);
        for (char c : text)
            printer.put_byte(static_cast<uint8_t>(c));
        printer.end_job();
        dup2(out, 1);
        dup2(err, 2);
        close(out);
        close(err);
        return TempTree::read(screen);
    }

    TempTree tree;
    std::string prn;
    std::string capture;
    std::string helper = std::string(TEST_HELPERS_DIR) + "/capture_stdin";
    std::string search_path = std::string(std::getenv("PATH")) + ":" + TEST_HELPERS_DIR;
    std::map<std::string, std::string> vars;
};

// Every byte value, as an order form sends code page 437 text with control bytes.
std::string all_bytes() {
    std::string text;
    for (int i = 0; i < 256; ++i)
        text.push_back(static_cast<char>(i));
    return text;
}

// A file or device gets the printer stream exactly, page breaks and all.
TEST_F(HostPrinterTest, FileTargetIsAppendedToJobByJob) {
    vars["VANTRELO_PRINTER"] = tree.write_file("lpt1", "before|");
    EXPECT_EQ(print(" \f" + all_bytes()), "");
    EXPECT_EQ(print("second\f"), "");
    EXPECT_EQ(TempTree::read(tree.at("lpt1")), "before| \f" + all_bytes() + "second\f");
    EXPECT_FALSE(TempTree::exists(prn));
}

// A print command gets the job as a spooler takes it: no zero bytes, no page
// breaks at its ends.
TEST_F(HostPrinterTest, CommandTargetGetsTheSpoolersJobOnItsInputAndNothingReachesTheScreen) {
    vars["VANTRELO_PRINTER"] = "capture_stdin \"" + capture + "\"";
    std::string without_zero = all_bytes().substr(1);
    EXPECT_EQ(print(" \f" + all_bytes() + "\f\f"), "");
    EXPECT_EQ(TempTree::read(capture), without_zero);
    EXPECT_FALSE(TempTree::exists(prn));
}

TEST_F(HostPrinterTest, UnsetPrintsWithLpFoundOnPath) {
    std::string bin = tree.make_dir("bin");
    ASSERT_EQ(symlink(helper.c_str(), (bin + "/lp").c_str()), 0);
    vars["PATH"] = tree.at("nothing") + ":" + bin;
    setenv("CAPTURE_STDIN_FILE", capture.c_str(), 1);
    EXPECT_EQ(print("job\r\n"), "");
    unsetenv("CAPTURE_STDIN_FILE");
    EXPECT_EQ(TempTree::read(capture), "job\r\n");
    EXPECT_FALSE(TempTree::exists(prn));
}

TEST_F(HostPrinterTest, JobsThePrinterCannotTakeGoToPrn) {
    struct Case {
        const char* what;
        std::optional<std::string> setting;
        std::string path;
    } cases[] = {
        {"command fails", "capture_stdin " + capture + " 3", search_path},
        {"command missing", std::string("no-such-print-command-here -d x"), search_path},
        {"command path missing", std::string("./no/such/printer"), search_path},
        {"empty command", std::string(""), search_path},
        {"file cannot be opened", tree.at("no/such/dir/lpt1"), search_path},
        {"no lp on PATH", std::nullopt, tree.make_dir("empty-bin")},
    };
    for (const Case& c : cases) {
        if (c.setting) {
            vars["VANTRELO_PRINTER"] = *c.setting;
        } else {
            vars.erase("VANTRELO_PRINTER");
        }
        vars["PATH"] = c.path;
        EXPECT_EQ(print(std::string(c.what) + "\n\f"), "") << c.what;
    }
    // The command ran, got the spooler's job and failed; PRN has the
    // stream as it was, as a printer on a port would.
    EXPECT_EQ(TempTree::read(capture), "command fails\n");
    EXPECT_EQ(TempTree::read(prn),
              "command fails\n\fcommand missing\n\fcommand path missing\n\fempty command\n\f"
              "file cannot be opened\n\fno lp on PATH\n\f");
}

TEST_F(HostPrinterTest, PrnIsNeverWrittenThroughALinkAnotherUserMadeInASharedFolder) {
    if (geteuid() != 0)
        GTEST_SKIP() << "needs root to give a link to another user";
    struct Case {
        const char* what;
        std::string link;      // the link in the shared folder, to the private folder or file
        std::string fallback;  // the printer's fallback file
        uid_t link_owner;
        bool followed;
    } cases[] = {
        {"another user's link at PRN", "shared/PRN", "shared/PRN", kUnprivilegedUid, false},
        {"another user's link to PRN's folder", "shared/cfg", "shared/cfg/PRN", kUnprivilegedUid,
         false},
        {"the user's own link at PRN", "shared/PRN", "shared/PRN", 0, true},
    };
    vars["VANTRELO_PRINTER"] = tree.at("no/such/dir/lpt1");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const std::string victim = tree.write_file("private/PRN", "root's own|");
        const std::string shared = tree.make_dir("shared");
        ASSERT_EQ(chmod(shared.c_str(), 01777), 0);
        const std::string link = tree.at(c.link);
        const bool to_folder = !c.link.ends_with("PRN");
        ASSERT_EQ(symlink(to_folder ? tree.at("private").c_str() : victim.c_str(), link.c_str()),
                  0);
        ASSERT_EQ(lchown(link.c_str(), c.link_owner, static_cast<gid_t>(-1)), 0);
        prn = tree.at(c.fallback);
        EXPECT_EQ(print("job\n"), "");
        EXPECT_EQ(TempTree::read(victim), c.followed ? "root's own|job\n" : "root's own|");
        EXPECT_TRUE(TempTree::exists(link)) << "the link stays";
        ASSERT_EQ(unlink(link.c_str()), 0);
    }
}

TEST_F(HostPrinterTest, AnEmptyJobGoesNowhere) {
    vars["VANTRELO_PRINTER"] = tree.at("no/such/dir/lpt1");
    EXPECT_EQ(print(""), "");
    EXPECT_FALSE(TempTree::exists(prn));
}

}  // namespace
