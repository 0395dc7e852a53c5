// Where the real program's output goes and what survives it: a device or a
// link is never replaced, a failing standard output fails the run, and a
// run ended by a signal, a file size limit or a lack of memory leaves no
// temporary file and the old outputs byte for byte. Devices are those of a
// private /dev (as root); the machine's own are never written to.

#include <gtest/gtest.h>

#include <chrono>
#include <csignal>
#include <thread>

#include <fcntl.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include "cli_fixture.h"
#include "private_devices.h"

using namespace cli_test;

namespace {

const std::string Control = "--control=100,15,100,15,.5,20";

std::string Patients(int rows)
{
    std::string text = "id,x,y\n";
    for (int i = 1; i <= rows; ++i) text += "P" + std::to_string(i) + "," + std::to_string(40 + i % 60) + ",100\n";
    return text;
}

bool Has_temporary_file(const fs::path& folder)
{
    for (const auto& entry : fs::directory_iterator(folder))
        if (entry.path().filename().string().find(".tmp-") != std::string::npos) return true;
    return false;
}

struct Shell_result {
    int status = -1; // as the shell gives it: 128 + signal for a signal
    std::string out, err;
};

// Runs a shell command in the folder with the program as $CLI; standard
// output and error go to files unless the command sends them elsewhere.
Shell_result Run_shell(const Scratch_folder& folder, const std::string& command)
{
    const std::string script = folder / "run.sh";
    folder.Write("run.sh", "cd '" + folder.path.string() + "' || exit 99\nCLI='" TALVERN_CLI "'\n" + command + "\n");
    const std::string out = folder / "stdout", err = folder / "stderr";
    const int status = std::system(("sh '" + script + "' >'" + out + "' 2>'" + err + "'").c_str());
    Shell_result result{WIFEXITED(status) ? WEXITSTATUS(status) : -1, Read_bytes(out), Read_bytes(err)};
    for (const auto& file : {script, out, err}) fs::remove(file);
    return result;
}

struct Device_case {
    const char* name;
    std::string command;
    int status;
    std::string message; // a part of standard error; empty: nothing there
};

void PrintTo(const Device_case& c, std::ostream* os) { *os << c.name; }

class Devices_and_links : public testing::TestWithParam<Device_case> {};

// The files as the program finds them: a patients file, a link to the null
// device, and standard output sent to a regular file (for /dev/stdout).
TEST_P(Devices_and_links, are_written_to_and_stay)
{
    const test_support::Private_devices devices;
    if (!devices.Unavailable().empty()) GTEST_SKIP() << devices.Unavailable();
    Scratch_folder folder;
    folder.Write("p.csv", Patients(3));
    fs::create_symlink("/dev/null", folder / "null-link");
    const auto run = Run_shell(folder, GetParam().command);

    EXPECT_EQ(run.status, GetParam().status) << run.err;
    if (GetParam().message.empty())
        EXPECT_EQ(run.err, "");
    else
        EXPECT_NE(run.err.find(GetParam().message), std::string::npos) << run.err;
    for (const char* device : {"/dev/null", "/dev/full"}) EXPECT_TRUE(fs::is_character_file(device)) << device;
    EXPECT_TRUE(fs::is_symlink("/dev/stdout"));
    EXPECT_TRUE(fs::is_symlink(folder / "null-link"));
    EXPECT_FALSE(Has_temporary_file("/dev"));
    EXPECT_EQ(folder.Names(), (std::vector<std::string>{"null-link", "p.csv"}));
}

INSTANTIATE_TEST_SUITE_P(
    Cases, Devices_and_links,
    testing::Values(
        Device_case{"table_to_the_null_device", "\"$CLI\" " + Control + " -o /dev/null p.csv", 0, ""},
        Device_case{"reports_to_the_null_device", "\"$CLI\" " + Control + " --report /dev/null p.csv", 0, ""},
        Device_case{"table_to_a_link_to_the_null_device", "\"$CLI\" " + Control + " -o null-link p.csv", 0, ""},
        Device_case{"table_to_a_full_device", "\"$CLI\" " + Control + " -o /dev/full p.csv", 1,
                    "/dev/full: no space left on the disk"},
        Device_case{"reports_to_a_full_device", "\"$CLI\" " + Control + " --report /dev/full -o /dev/null p.csv", 1,
                    "/dev/full: no space left on the disk"},
        Device_case{"standard_output_to_a_full_device", "\"$CLI\" " + Control + " p.csv >/dev/full", 1,
                    "standard output: no space left on the disk"},
        Device_case{"help_to_a_full_device", "\"$CLI\" --help >/dev/full", 1,
                    "standard output: no space left on the disk"},
        // Standard output sent to a file: the reports join the table there
        // instead of replacing the file under it.
        Device_case{"reports_to_standard_output_in_a_file",
                    "\"$CLI\" " + Control +
                        " --report /dev/stdout p.csv >out.txt && grep -q '^P3,' out.txt && "
                        "grep -q 'Testergebnis' out.txt && rm out.txt",
                    0, ""}),
    [](const testing::TestParamInfo<Device_case>& info) { return std::string(info.param.name); });

TEST(Binary_output, aLinkToAFileReplacesTheFileAndStays)
{
    Scratch_folder folder;
    folder.Write("p.csv", Patients(3));
    fs::create_directory(folder.path / "tables");
    folder.Write("tables/table.csv", "old table");
    fs::create_symlink(fs::path("tables") / "table.csv", folder.path / "link.csv");
    const auto run = Run_shell(folder, "\"$CLI\" " + Control + " -o link.csv p.csv");
    EXPECT_EQ(run.status, 0) << run.err;
    EXPECT_TRUE(fs::is_symlink(folder.path / "link.csv"));
    EXPECT_EQ(Read_bytes(folder / "tables/table.csv").rfind("id,zX,", 0), 0u);
    EXPECT_EQ(folder.Names(), (std::vector<std::string>{"link.csv", "p.csv", "tables"}));
    EXPECT_FALSE(Has_temporary_file(folder.path / "tables"));
}

// A table larger than a pipe's buffer, so that the reader is gone while the
// program still writes.
TEST(Binary_output, aClosedPipeFailsTheRunUnlessItsSignalEndsIt)
{
    Scratch_folder folder;
    folder.Write("p.csv", Patients(5000));
    const struct {
        const char* name;
        std::string command;
        int status;
        std::string message;
    } cases[] = {
        {"SIGPIPE ignored", "trap '' PIPE; { \"$CLI\" " + Control + " p.csv; echo $? >status; } | true", 1,
         "standard output: the program reading the pipe has ended"},
        {"reader gone", "{ \"$CLI\" " + Control + " p.csv; echo $? >status; } | head -c 10 >head.txt", 128 + SIGPIPE,
         ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const auto run = Run_shell(folder, c.command);
        EXPECT_EQ(std::stoi("0" + Read_bytes(folder / "status")), c.status);
        if (c.message.empty())
            EXPECT_EQ(run.err, "");
        else
            EXPECT_NE(run.err.find(c.message), std::string::npos) << run.err;
        for (const char* file : {"status", "head.txt"}) fs::remove(folder / file);
    }
}

// A run of 100,000 patients with its table and reports going to files that
// hold an earlier run's: whatever ends it half-way, the earlier files stay.
class Interrupted_run : public testing::Test {
protected:
    static void SetUpTestSuite()
    {
        patients = new Scratch_folder;
        patients->Write("p.csv", Patients(100000));
    }
    static void TearDownTestSuite()
    {
        delete patients;
        patients = nullptr;
    }
    void SetUp() override
    {
        folder.Write("out.csv", Old_table);
        folder.Write("r.txt", Old_reports);
    }

    // Starts the program with all signals at their default action and,
    // where resource is given, that resource limited.
    pid_t Start(const std::vector<std::string>& extra, int resource = -1, rlim_t limit = 0) const
    {
        std::vector<std::string> args = {"talvern-cli", Control, "-o", "out.csv", "--report", "r.txt"};
        args.insert(args.end(), extra.begin(), extra.end());
        args.push_back(*patients / "p.csv");
        std::vector<char*> argv;
        for (auto& a : args) argv.push_back(a.data());
        argv.push_back(nullptr);
        const std::string err = folder / "stderr";
        const pid_t child = ::fork();
        if (child != 0) return child;
        const int err_fd = ::open(err.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        if (::chdir(folder.path.c_str()) != 0 || err_fd < 0 || ::dup2(err_fd, 2) < 0) _exit(99);
        for (int signal = 1; signal < NSIG; ++signal) std::signal(signal, SIG_DFL);
        sigset_t none;
        sigemptyset(&none);
        ::sigprocmask(SIG_SETMASK, &none, nullptr);
        if (resource >= 0) {
            const rlimit value{limit, limit};
            if (::setrlimit(resource, &value) != 0) _exit(98);
        }
        ::execv(TALVERN_CLI, argv.data());
        _exit(97);
    }

    bool Wait_for_temporary_file(pid_t child) const
    {
        for (int i = 0; i < 20000; ++i) {
            if (Has_temporary_file(folder.path)) return true;
            if (::waitpid(child, nullptr, WNOHANG) == child) return false;
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        return false;
    }

    // The status of the ended program; one still running after a minute is
    // killed, and the test fails instead of hanging.
    static int Wait(pid_t child)
    {
        int status = 0;
        for (int i = 0; i < 60000; ++i) {
            if (::waitpid(child, &status, WNOHANG) == child) return status;
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        ADD_FAILURE() << "the program still ran after a minute";
        ::kill(child, SIGKILL);
        ::waitpid(child, &status, 0);
        return status;
    }

    void Expect_old_files_only() const
    {
        EXPECT_EQ(Read_bytes(folder / "out.csv"), Old_table);
        EXPECT_EQ(Read_bytes(folder / "r.txt"), Old_reports);
        EXPECT_EQ(folder.Names(), (std::vector<std::string>{"out.csv", "r.txt", "stderr"}));
    }

    static inline Scratch_folder* patients = nullptr;
    static inline const std::string Old_table = "id,zX\r\nold,1\r\n";
    static inline const std::string Old_reports = "Bericht vom Montag\r\n";
    Scratch_folder folder;
};

TEST_F(Interrupted_run, aSignalRemovesTheTemporaryFilesAndEndsTheProgramByItself)
{
    for (const int signal : {SIGINT, SIGTERM, SIGHUP}) {
        SCOPED_TRACE(strsignal(signal));
        const pid_t child = Start({});
        ASSERT_GT(child, 0);
        ASSERT_TRUE(Wait_for_temporary_file(child)) << "the run ended before its temporary file was seen";
        ::kill(child, signal);
        const int status = Wait(child);
        ASSERT_TRUE(WIFSIGNALED(status)) << "ended by itself: the run was too quick for the signal";
        EXPECT_EQ(WTERMSIG(status), signal);
        Expect_old_files_only();
    }
}

TEST_F(Interrupted_run, aFileSizeLimitRemovesTheTemporaryFiles)
{
    const int status = Wait(Start({}, RLIMIT_FSIZE, 64 * 1024));
    ASSERT_TRUE(WIFSIGNALED(status));
    EXPECT_EQ(WTERMSIG(status), SIGXFSZ);
    Expect_old_files_only();
}

// Ten million draws want 80 MB at once, above the limit, while the program
// itself runs in less than half of it.
TEST_F(Interrupted_run, runningOutOfMemoryRemovesTheTemporaryFiles)
{
#if defined(__SANITIZE_ADDRESS__)
    GTEST_SKIP() << "the address sanitizer needs more address space than any limit leaves";
#endif
    const int status = Wait(Start({"--extras", "--draws", "10000000"}, RLIMIT_AS, 64 << 20));
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 1);
    EXPECT_EQ(Read_bytes(folder / "stderr"), "talvern-cli: out of memory\n");
    Expect_old_files_only();
}

} // namespace
