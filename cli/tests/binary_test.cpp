// A few runs of the real program: the help text, a control list that starts
// with a minus sign, the locale's decimal separator in the reports, a write
// that fails half-way (a file size limit) leaving no half table, and input
// that would never end.

#include <gtest/gtest.h>

#include <cerrno>
#include <chrono>
#include <csignal>
#include <fstream>
#include <thread>
#include <vector>

#include <fcntl.h>
#include <pthread.h>
#include <sys/wait.h>
#include <unistd.h>

#include "cli_fixture.h"

using namespace cli_test;

namespace {

TEST(Binary, HelpShowsEveryOptionWithTheExamples)
{
    Scratch_folder folder;
    const auto run = Run_binary(folder, "--help");
    EXPECT_EQ(run.status, 0);
    for (const char* part : {"--control", "--controls", "--columns", "--test", "--format", "-o,--output", "--report",
                             "talvern-cli --control 100,15,100,15,.5,20 patients.csv",
                             "talvern-cli --controls controls.csv --test udt --format json -o results.json patients.csv",
                             "talvern-cli --control 100,15,100,15,.5,20 --report reports.txt patients.csv",
                             "talvern-cli --control=-12.5,3,40,8,-.2,12 patients.csv", "--extras", "--draws N",
                             "--seed N", "--prior PRIOR:{standard,calibrated}",
                             "talvern-cli --control 100,15,100,15,.5,20 --extras --prior calibrated --seed 42 "
                             "patients.csv"})
        EXPECT_NE(run.out.find(part), std::string::npos) << part;
}

TEST(Binary, AControlListStartingWithAMinusSign)
{
    Scratch_folder folder;
    folder.Write("p.csv", "x,y\n-20,35.5\n");
    const auto run = Run_binary(folder, "--control=-12.5,3,40,8,-.2,12 --format json p.csv");
    EXPECT_EQ(run.status, 0) << run.err;
    EXPECT_NE(run.out.find(R"({"control": {"mX":-12.5,"sX":3.0,"mY":40.0,"sY":8.0,"r":-0.2,"n":12})"),
              std::string::npos)
        << run.out;
    EXPECT_EQ(run.err, ""); // no progress: standard error is no terminal
}

TEST(Binary, ReportsTakeTheLocalesDecimalSeparator)
{
    Scratch_folder folder;
    folder.Write("p.csv", "x,y\n60,100\n");
    // C.UTF-8 always exists and has a point; a German locale, where
    // installed, a comma. Either way the table keeps its points.
    for (const auto& [locale, z] : {std::pair{"C.UTF-8", "-2.667"}, std::pair{"de_DE.UTF-8", "-2,667"}}) {
        SCOPED_TRACE(locale);
        if (std::string(locale) != "C.UTF-8" && !std::filesystem::exists("/usr/lib/locale/de_DE.utf8") &&
            std::system("locale -a 2>/dev/null | grep -qi '^de_DE.utf-\\?8$'") != 0)
            continue;
        const auto run = Run_binary(folder, "--control 100,15,100,15,.5,20 --report r.txt p.csv",
                                    std::string("LC_ALL=") + locale);
        EXPECT_EQ(run.status, 0) << run.err;
        EXPECT_NE(Read_bytes(folder / "r.txt").find(" Testergebnis der Person im Test X als z-Wert = " +
                                                    std::string(z) + "\r\n"),
                  std::string::npos);
        EXPECT_NE(run.out.find(",-2.6666666666666665,"), std::string::npos);
    }
}

// The desktop program's rule: the locale's name in the environment decides,
// generated on the machine or not (this one has only C and POSIX).
TEST(Binary, ReportsFollowTheDesktopsDecimalRule)
{
    Scratch_folder folder;
    folder.Write("p.csv", "x,y\n60,100\n");
    const std::pair<const char*, const char*> cases[] = {
        {"LANG=de_AT.UTF-8", "-2,667"},
        {"LANG=de_CH.UTF-8", "-2.667"},
        {"LC_NUMERIC=de_DE.UTF-8 LANG=en_US.UTF-8", "-2,667"},
        {"LC_ALL=C.UTF-8 LANG=de_DE.UTF-8", "-2.667"},
    };
    for (const auto& [environment, z] : cases) {
        SCOPED_TRACE(environment);
        const auto run = Run_binary(folder, "--control 100,15,100,15,.5,20 --report r.txt p.csv",
                                    std::string("unset LC_ALL LC_NUMERIC LANG; ") + environment);
        EXPECT_EQ(run.status, 0) << run.err;
        EXPECT_NE(Read_bytes(folder / "r.txt").find(" Testergebnis der Person im Test X als z-Wert = " +
                                                    std::string(z) + "\r\n"),
                  std::string::npos);
    }
}

TEST(Binary, AFailedWriteLeavesNoHalfFile)
{
    Scratch_folder folder;
    std::string patients = "x,y\n";
    for (int i = 0; i < 300; ++i) patients += std::to_string(40 + i % 60) + ",100\n";
    folder.Write("p.csv", patients);
    folder.Write("out.csv", "old table");
    // A file size limit of a few kilobytes: the write fails with EFBIG (the
    // ignored signal lets the program see the error), reported in words.
    const auto run =
        Run_binary(folder, "--control 100,15,100,15,.5,20 -o out.csv --report r.txt p.csv", "trap '' XFSZ; ulimit -f 8;");
    EXPECT_EQ(run.status, 1);
    EXPECT_NE(run.err.find(": the file would exceed the largest size allowed"), std::string::npos) << run.err;
    EXPECT_EQ(Read_bytes(folder / "out.csv"), "old table");
    EXPECT_EQ(folder.Names(), (std::vector<std::string>{"out.csv", "p.csv"}));
}

} // namespace

namespace {

// A file of count copies of piece, written in blocks.
void Write_repeated(const std::string& path, const std::string& head, const std::string& piece, long count)
{
    std::ofstream out(path, std::ios::binary);
    out << head;
    const std::string block = [&] {
        std::string b;
        for (int i = 0; i < 4096; ++i) b += piece;
        return b;
    }();
    for (long i = 0; i < count / 4096; ++i) out << block;
    for (long i = 0; i < count % 4096; ++i) out << piece;
}

TEST(Binary, HugeRowsStopWithinAFewMegabytes)
{
#if defined(__SANITIZE_ADDRESS__)
    GTEST_SKIP() << "the address sanitizer reserves far more address space than the limit";
#endif
    Scratch_folder folder;
    folder.Write("p.csv", "x,y\n60,100\n");
    // 20,000 columns in 139 kB, then 5,000 rows of one cell.
    std::string header;
    for (int i = 0; i < 20000; ++i) header += (i > 0 ? ",c" : "c") + std::to_string(i);
    Write_repeated(folder / "wide.csv", header + "\n", "1\n", 5000);
    Write_repeated(folder / "commas.csv", "", ",", 100000000);
    Write_repeated(folder / "endless.csv", "x,y\n", "a", 5000000);
    struct Case {
        std::string arguments, message;
    };
    const std::vector<Case> cases = {
        {"--controls wide.csv p.csv", "wide.csv:1: a row of more than 10000 fields; at most 10000 columns are read\n"},
        {"--controls commas.csv p.csv", "commas.csv:1: a row of more than 10000 fields"},
        {"--control 100,15,100,15,.5,20 commas.csv", "commas.csv:1: a row of more than 10000 fields"},
        {"--control 100,15,100,15,.5,20 -o out.csv endless.csv", "endless.csv:2: a row longer than 1 MiB"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.arguments);
        // About 100 MB of address space: the files' size or more would not fit.
        const auto run = Run_binary(folder, c.arguments, "ulimit -v 100000;");
        EXPECT_EQ(run.status, 1);
        EXPECT_NE(run.err.find(c.message), std::string::npos) << run.err;
        EXPECT_FALSE(std::filesystem::exists(folder / "out.csv"));
    }
}

} // namespace

namespace {

// Endless zero bytes on standard input, as from a device or a binary stream
// piped in by mistake: the first block already holds NUL bytes, so the
// program stops there instead of reading for ever. A thread feeds the pipe
// until the program closes its end; a run still going after 20 seconds is
// killed and fails the test instead of hanging it.
TEST(Binary, EndlessZeroBytesStopAtOnce)
{
    Scratch_folder folder;
    const std::string out = folder / "stdout", err = folder / "stderr";
    int feed[2];
    ASSERT_EQ(::pipe2(feed, O_CLOEXEC), 0);
    const pid_t child = ::fork();
    if (child == 0) {
        const int out_fd = ::open(out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        const int err_fd = ::open(err.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        if (out_fd < 0 || err_fd < 0 || ::dup2(feed[0], 0) < 0 || ::dup2(out_fd, 1) < 0 || ::dup2(err_fd, 2) < 0)
            _exit(99);
        ::execl(TALVERN_CLI, "talvern-cli", "--control=100,15,100,15,.5,20", "-", static_cast<char*>(nullptr));
        _exit(98);
    }
    // Only the program holds the read end, so that its exit ends the feed.
    ::close(feed[0]);
    if (child < 0) ::close(feed[1]);
    ASSERT_GT(child, 0);

    long long fed = 0;
    std::thread feeder([&fed, fd = feed[1]] {
        // With the signal blocked in this thread the write fails with EPIPE
        // once the reader is gone, instead of ending the test process.
        sigset_t pipe_signal;
        sigemptyset(&pipe_signal);
        sigaddset(&pipe_signal, SIGPIPE);
        ::pthread_sigmask(SIG_BLOCK, &pipe_signal, nullptr);
        const std::vector<char> zeros(1 << 16, 0);
        for (;;) {
            const ssize_t count = ::write(fd, zeros.data(), zeros.size());
            if (count < 0 && errno != EINTR) break;
            if (count > 0) fed += count;
        }
        ::close(fd);
    });

    int status = 0;
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    while (::waitpid(child, &status, WNOHANG) != child) {
        if (std::chrono::steady_clock::now() > deadline) {
            ADD_FAILURE() << "the program still read the endless input after 20 seconds";
            ::kill(child, SIGKILL);
            ::waitpid(child, &status, 0);
            break;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    feeder.join();

    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 1);
    EXPECT_EQ(Read_bytes(err), "-:1: this is a binary file (it holds NUL bytes), not a CSV file\n");
    EXPECT_EQ(Read_bytes(out), "");
    // A block or two read and the pipe's buffer: far below a megabyte.
    EXPECT_LT(fed, 1 << 20);
}

} // namespace
