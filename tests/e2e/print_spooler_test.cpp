// F10 through a real print spooler: a CUPS scheduler of the test's own (its
// configuration, socket, spool, state and logs in the test's folder), with a
// PDF printer (the cups-pdf backend, writing into that folder) as its default
// queue, and Parvelin printing with the default command, lp. The order form
// must come out as one page that is not blank. Skipped where that scheduler
// cannot be started.
#include <fcntl.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "tests/e2e/exec_strings.h"
#include "tests/e2e/menu_fixture.h"
#include "tests/e2e/program_run.h"
#include "tests/e2e/pty_screen.h"

extern char** environ;

namespace e2e {
namespace {

namespace fs = std::filesystem;

const std::string kCupsd = "/usr/sbin/cupsd";
const std::string kLpadmin = "/usr/sbin/lpadmin";
const std::string kLpstat = "/usr/bin/lpstat";
const std::string kPdfBackend = "/usr/lib/cups/backend/cups-pdf";
const std::string kPdfPpd = "/usr/share/ppd/cups-pdf/CUPS-PDF_opt.ppd";
// The PDF backend reads this fixed file; the scheduler's mount namespace
// has the test's own in its place.
const std::string kPdfBackendConf = "/etc/cups/cups-pdf.conf";
const std::string kPdfInfo = "/usr/bin/pdfinfo";
const std::string kPdfToPpm = "/usr/bin/pdftoppm";
const std::string kQueue = "vantrelo-pdf";

// The whole text of a file; empty when it cannot be read.
std::string read_text(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

// The last line of a text that holds anything, for a one-line message.
std::string last_line(std::string text) {
    while (!text.empty() && text.back() == '\n')
        text.pop_back();
    return text.substr(text.rfind('\n') + 1);
}

// True when something accepts connections on the Unix socket.
bool accepts(const std::string& socket_path) {
    const int fd = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd < 0)
        return false;
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    socket_path.copy(address.sun_path, sizeof address.sun_path - 1);
    const bool ok = connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0;
    close(fd);
    return ok;
}

// A CUPS scheduler of the test's own in a fresh folder, in a mount
// namespace of its own where the PDF backend's configuration is the
// folder's file. It is stopped, waited for and its folder removed with the
// object.
class PrivateCups {
  public:
    PrivateCups() {
        why_not_ = missing_part();
        if (why_not_.empty())
            why_not_ = start();
    }
    ~PrivateCups() {
        if (pid_ > 0) {
            kill(pid_, SIGTERM);
            waitpid(pid_, nullptr, 0);
        }
        std::error_code ec;
        if (!folder_.empty())
            fs::remove_all(folder_, ec);
    }
    PrivateCups(const PrivateCups&) = delete;
    PrivateCups& operator=(const PrivateCups&) = delete;

    // Why the scheduler is not running; empty when it is.
    const std::string& why_not() const { return why_not_; }
    // The socket that clients name as CUPS_SERVER or with -h.
    std::string socket() const { return folder_ + "/socket/cups.sock"; }
    // Where the PDF printer writes its files.
    std::string pdf_folder() const { return folder_ + "/pdf"; }
    // The scheduler's and the backend's logs, for failure messages.
    std::string logs() const {
        return read_text(folder_ + "/log/error_log") + read_text(folder_ + "/log/cupsd.out") +
               read_text(folder_ + "/log/cups-pdf-" + kQueue + "_log");
    }

    // Runs a CUPS client program against the scheduler; its output, or the
    // reason it failed.
    ProgramRun client(std::vector<std::string> argv) const {
        argv.insert(argv.begin() + 1, {"-h", socket()});
        return run_program(RunOptions{.argv = argv,
                                      .env = environment_strings({{"PATH", "/usr/bin:/bin"}}),
                                      .terminal = false});
    }

  private:
    // What this machine lacks to run the scheduler; empty when nothing.
    static std::string missing_part() {
        if (geteuid() != 0)
            return "CUPS's PDF backend runs only as root, and the tests run as another user";
        for (const std::string& path :
             {kCupsd, kLpadmin, kLpstat, kPdfBackend, kPdfPpd, kPdfBackendConf, kPdfInfo, kPdfToPpm,
              std::string("/usr/bin/unshare"), std::string("/usr/bin/lp")})
            if (access(path.c_str(), F_OK) != 0)
                return path +
                       " is missing (Debian packages cups, cups-client, "
                       "printer-driver-cups-pdf, poppler-utils)";
        return {};
    }

    // Writes the configuration, starts the scheduler and waits until it
    // takes connections; the reason it is not running, or empty.
    std::string start() {
        std::string tmpl = (fs::temp_directory_path() / "vantrelo-cups-XXXXXX").string();
        if (mkdtemp(tmpl.data()) == nullptr)
            return "no folder for it";
        folder_ = tmpl;
        for (const char* dir : {"conf", "spool", "spool/tmp", "state", "cache", "log", "pdf",
                                "pdf-spool", "ssl", "socket"})
            fs::create_directories(folder_ + "/" + dir);
        // The scheduler runs its filters as lp, who must reach the folder;
        // only root reaches the socket.
        for (const auto& entry : fs::recursive_directory_iterator(folder_))
            chmod(entry.path().c_str(), 0755);
        chmod(folder_.c_str(), 0755);
        chmod((folder_ + "/socket").c_str(), 0700);
        // One socket, no network, no browsing; every operation allowed to
        // whoever reaches the socket.
        std::ofstream(folder_ + "/conf/cupsd.conf")
            << "LogLevel debug\n"
               "Listen "
            << socket()
            << "\n"
               "Browsing No\n"
               "BrowseLocalProtocols none\n"
               "DefaultAuthType None\n"
               "WebInterface No\n"
               "<Location />\n  Order allow,deny\n  Allow all\n</Location>\n"
               "<Policy default>\n"
               "  JobPrivateAccess all\n  JobPrivateValues none\n"
               "  SubscriptionPrivateAccess all\n  SubscriptionPrivateValues none\n"
               "  <Limit All>\n    Order deny,allow\n  </Limit>\n"
               "</Policy>\n";
        std::ofstream(folder_ + "/conf/cups-files.conf")
            << "ServerRoot " << folder_ << "/conf\n"
            << "RequestRoot " << folder_ << "/spool\n"
            << "TempDir " << folder_ << "/spool/tmp\n"
            << "StateDir " << folder_ << "/state\n"
            << "CacheDir " << folder_ << "/cache\n"
            << "ErrorLog " << folder_ << "/log/error_log\n"
            << "AccessLog " << folder_ << "/log/access_log\n"
            << "PageLog " << folder_ << "/log/page_log\n"
            << "ServerKeychain " << folder_ << "/ssl\n"
            << "CreateSelfSignedCerts no\n"
            << "SystemGroup root\n";
        std::ofstream(folder_ + "/cups-pdf.conf") << "Out " << pdf_folder() << "\n"
                                                  << "AnonDirName " << pdf_folder() << "\n"
                                                  << "Spool " << folder_ << "/pdf-spool\n"
                                                  << "Log " << folder_ << "/log\n"
                                                  << "GSTmp " << folder_ << "/spool/tmp\n"
                                                  << "UserUMask 0022\n";

        const std::string script = "mount --bind \"$1\" " + kPdfBackendConf + " && exec " + kCupsd +
                                   " -f -c \"$2\" -s \"$3\"";
        std::vector<std::string> argv = {"/usr/bin/unshare",
                                         "--mount",
                                         "--propagation",
                                         "private",
                                         "--",
                                         "/bin/sh",
                                         "-c",
                                         script,
                                         "sh",
                                         folder_ + "/cups-pdf.conf",
                                         folder_ + "/conf/cupsd.conf",
                                         folder_ + "/conf/cups-files.conf"};
        const int out = open((folder_ + "/log/cupsd.out").c_str(),
                             O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
        const int in = open("/dev/null", O_RDONLY | O_CLOEXEC);
        std::vector<char*> args = c_strings(argv);
        pid_ = fork();
        if (pid_ == 0) {
            // The scheduler ends with the test, however the test ends.
            prctl(PR_SET_PDEATHSIG, SIGTERM);
            dup2(in, 0);
            dup2(out, 1);
            dup2(out, 2);
            execve(args[0], args.data(), environ);
            _exit(127);
        }
        close(in);
        close(out);
        if (pid_ < 0)
            return "unshare cannot be started";
        for (int i = 0; i < 200; ++i) {
            if (accepts(socket()))
                return {};
            if (waitpid(pid_, nullptr, WNOHANG) == pid_) {
                pid_ = -1;
                return "cupsd did not start: " + last_line(logs());
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
        }
        return "cupsd took no connection within 10 seconds: " + last_line(logs());
    }

    std::string folder_;
    pid_t pid_ = -1;
    std::string why_not_;
};

// The PDF files in the folder.
std::vector<std::string> pdf_files(const std::string& folder) {
    std::vector<std::string> files;
    for (const auto& entry : fs::directory_iterator(folder))
        if (entry.path().extension() == ".pdf")
            files.push_back(entry.path());
    return files;
}

// The page count pdfinfo gives, or -1.
int pages_of(const std::string& pdf) {
    const ProgramRun info =
        run_program(RunOptions{.argv = {kPdfInfo, pdf}, .env = {}, .terminal = false});
    const size_t at = info.out.find("\nPages:");
    return at == std::string::npos ? -1 : std::atoi(info.out.c_str() + at + 7);
}

// The rows, from the top, of the first page rendered in grey at a low
// resolution, in which some pixel is dark; with the number of rows in all.
// The text-to-PDF fonts carry no text map, so the page is looked at, not read.
std::pair<std::vector<int>, int> dark_rows(const std::string& pdf, const std::string& prefix) {
    run_program(RunOptions{.argv = {kPdfToPpm, "-q", "-gray", "-r", "30", "-f", "1", "-l", "1",
                                    "-singlefile", pdf, prefix},
                           .env = {},
                           .terminal = false});
    std::istringstream in(read_text(prefix + ".pgm"));
    std::string magic;
    int width = 0, height = 0, max = 0;
    in >> magic >> width >> height >> max;
    in.get();
    std::vector<int> rows;
    if (magic != "P5" || width <= 0 || height <= 0 || max != 255)
        return {rows, 0};
    std::string line(static_cast<size_t>(width), '\0');
    for (int y = 0; y < height && in.read(line.data(), width); ++y)
        if (std::any_of(line.begin(), line.end(),
                        [](char c) { return static_cast<unsigned char>(c) < 128; }))
            rows.push_back(y);
    return {rows, height};
}

TEST(PrintSpooler, F10PrintsTheOrderFormOnOnePageOfTheDefaultQueue) {
    TempHome home;
    PrivateCups cups;
    if (!cups.why_not().empty())
        GTEST_SKIP() << "no CUPS scheduler of the test's own: " << cups.why_not();
    const ProgramRun added =
        cups.client({kLpadmin, "-p", kQueue, "-E", "-v", "cups-pdf:/", "-P", kPdfPpd});
    ASSERT_EQ(added.status, ExitStatus::exited(0)) << added.err << cups.logs();
    const ProgramRun made_default = cups.client({kLpadmin, "-d", kQueue});
    ASSERT_EQ(made_default.status, ExitStatus::exited(0)) << made_default.err;

    // Parvelin with no printer set: the command lp, on the scheduler's
    // default queue.
    home.write_menu(menu_file_bytes({1, 14, 15, 4, 11, 10, 12}, {{{"Editor", "Z:\\BIN\\TRUE"}}}));
    PtyOptions o = home.options_for(kParvelinPath);
    o.env["CUPS_SERVER"] = cups.socket();
    PtyScreen s(o);
    ASSERT_TRUE(s.wait_for_text(4, 30, "Editor"));
    s.send(key::F10);
    ASSERT_TRUE(s.wait_until(
        [&] {
            return !pdf_files(cups.pdf_folder()).empty() &&
                   cups.client({kLpstat, "-W", "not-completed", "-o"}).out.empty();
        },
        "the job printed", Millis(60000)))
        << cups.logs();
    s.send(key::Esc);
    EXPECT_EQ(s.wait_exit(), ExitStatus::exited(1));
    EXPECT_FALSE(fs::exists(home.path() + "/PRN")) << "the job went to the printer";

    const std::vector<std::string> pdfs = pdf_files(cups.pdf_folder());
    ASSERT_EQ(pdfs.size(), 1u);
    EXPECT_EQ(pages_of(pdfs[0]), 1) << "no blank page before or after the form";
    // The form's lines run from the top of the page to below its middle.
    const auto [rows, height] = dark_rows(pdfs[0], home.path() + "/page");
    ASSERT_GT(height, 0) << "the page could not be rendered";
    ASSERT_GT(rows.size(), 30u) << "a blank page";
    EXPECT_LT(rows.front(), height / 5) << "the title near the top";
    EXPECT_GT(rows.back(), height / 2) << "the signature lines in the lower half";
}

}  // namespace
}  // namespace e2e
