// The file names of a run, checked before anything is read: no output
// replaces an input or the other output, whatever name leads to it, and a
// name that cannot be used is refused in words, with status 1 and no
// exception, whichever subcommand is run.

#include <gtest/gtest.h>

#include <csignal>
#include <string>
#include <vector>

#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include "cli_fixture.h"

using namespace cli_test;

namespace {

// Two patients with the columns id, memory, x and y, matching the columns of the controls and the
// norms' variables.
const std::string Patients = "id,memory,x,y\nA,30,60,100\nB,45,100,100\n";
// Five control rows of the same three measures, without an id column.
const std::string Controls = "memory,x,y\n40,90,95\n42,100,101\n55,110,99\n38,95,104\n47,105,96\n";
// Norms for twenty controls: each variable's mean and SD, and a 3 by 3 correlation matrix in the
// order memory, x, y.
const std::string Norms = R"({"n": 20, "variables": [{"name": "memory", "mean": 41.3, "sd": 13.2},
  {"name": "x", "mean": 100, "sd": 15}, {"name": "y", "mean": 100, "sd": 15}],
  "correlations": [[1, 0.3, 0.3], [0.3, 1, 0.5], [0.3, 0.5, 1]]})";

bool Contains(const std::string& text, const std::string& part) { return text.find(part) != std::string::npos; }

// Runs with the working folder changed, so that relative names are tried.
class Working_folder {
public:
    // Saves the current folder before changing it; the destructor puts it back even when a test
    // ends early, so later tests see the original folder.
    explicit Working_folder(const fs::path& folder) : previous(fs::current_path()) { fs::current_path(folder); }
    ~Working_folder() { fs::current_path(previous); }

private:
    fs::path previous;
};

// The folder as the runs find it: a patients file, raw controls, norms, a
// link to the norms and a subfolder.
class Path_check : public testing::Test {
protected:
    // norms-link is created with the relative target "n.json", which resolves inside the scratch
    // folder; sub starts empty, and the second test checks that it stays so.
    void SetUp() override
    {
        folder.Write("p.csv", Patients);
        folder.Write("c.csv", Controls);
        folder.Write("n.json", Norms);
        fs::create_symlink("n.json", folder.path / "norms-link");
        fs::create_directory(folder.path / "sub");
    }
    // Every file as it was, and nothing new.
    void Expect_untouched() const
    {
        // A refused run that had written anything, for instance new.csv, would show here as
        // changed bytes or an extra name.
        EXPECT_EQ(Read_bytes(folder / "p.csv"), Patients);
        EXPECT_EQ(Read_bytes(folder / "c.csv"), Controls);
        EXPECT_EQ(Read_bytes(folder / "n.json"), Norms);
        EXPECT_EQ(folder.Names(), (std::vector<std::string>{"c.csv", "n.json", "norms-link", "p.csv", "sub"}));
    }

    // Made anew for each test, since gtest constructs the fixture for every TEST_F.
    Scratch_folder folder;
};

struct Refused_case {
    const char* name;
    std::vector<std::string> args; // run in the folder
    std::string message;           // a part of standard error
};

// Runs the case, which must fail with status 1 and write nothing to
// standard output; gives its standard error.
std::string Refused_run(const Refused_case& c)
{
    // EXPECT rather than ASSERT, so a wrong status still returns the standard error for the
    // caller's message check.
    const auto run = Run_cli(c.args);
    EXPECT_EQ(run.status, cli::Exit_failure);
    EXPECT_EQ(run.out, "");
    return run.err;
}

TEST_F(Path_check, AnOutputNeverReplacesAnInputOrTheOtherOutput)
{
    // Built before the working folder changes; once it has, this absolute path and the relative
    // "new.csv" lead to the same file.
    const std::string absolute_new = (folder.path / "new.csv").string();
    // Each case reaches an input or the other output by a different spelling (plain, "./", a
    // symbolic link, "sub/../", an absolute path), and the message quotes the name as the user
    // gave it, e.g. "./c.csv".
    const std::vector<Refused_case> cases = {
        {"deficit table over its patients",
         {"deficit", "--control", "40,10,20", "--task", "memory", "-o", "p.csv", "p.csv"},
         "-o: \"p.csv\" is the patients file; it would be replaced"},
        {"deficit table over its raw controls",
         {"deficit", "--controls", "c.csv", "--task", "memory", "-o", "./c.csv", "p.csv"},
         "-o: \"./c.csv\" is the controls file; it would be replaced"},
        {"deficit table over its norms through a link",
         {"deficit", "--norms", "n.json", "--task", "memory", "-o", "norms-link", "p.csv"},
         "-o: \"norms-link\" is the norms file; it would be replaced"},
        {"dissociation table over its norms",
         {"dissociation", "--norms", "n.json", "--covariates", "memory", "-o", "sub/../n.json", "p.csv"},
         "is the norms file; it would be replaced"},
        {"dissociation table over its patients through a link",
         {"--controls", "c.csv", "-o", "sub/../p.csv", "p.csv"}, "is the patients file"},
        {"reports and table on a new name, the reports by ./",
         {"--control=100,15,100,15,.5,20", "-o", "new.csv", "--report", "./new.csv", "p.csv"},
         "--report: the reports and the table would go to the same place"},
        {"reports and table on a new name, the reports by its absolute path",
         {"--control=100,15,100,15,.5,20", "-o", "new.csv", "--report", absolute_new, "p.csv"},
         "--report: the reports and the table would go to the same place"},
        {"reports and table on a new name, the table through a subfolder",
         {"--control=100,15,100,15,.5,20", "-o", "sub/../new.csv", "--report", "new.csv", "p.csv"},
         "--report: the reports and the table would go to the same place"},
    };
    // Relative names in the cases now resolve inside the scratch folder until the end of the test.
    const Working_folder here(folder.path);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string err = Refused_run(c);
        EXPECT_TRUE(Contains(err, c.message)) << err;
        // Checked after each case, so one refused run that still wrote a file is caught at its own
        // case.
        Expect_untouched();
    }
}

TEST_F(Path_check, ANameThatCannotBeUsedIsReportedInWords)
{
    // Two links pointing at each other: resolving either never ends, and the system reports a loop
    // of symbolic links.
    fs::create_symlink("loop-b", folder.path / "loop-a");
    fs::create_symlink("loop-a", folder.path / "loop-b");
    // 256 bytes, one more than the usual 255-byte limit on a single name in common file systems.
    const std::string long_name(256, 'n');
    const std::string control = "--control=100,15,100,15,.5,20";
    // Here the whole standard error is compared, not a part: the name as given, a colon and the
    // reason, and nothing more. "new/" does not exist, but its slash makes it a folder name;
    // "p.csv/x.csv" passes through a file.
    const std::vector<Refused_case> cases = {
        {"table in a missing folder", {control, "-o", "nodir/x.csv", "p.csv"}, "nodir/x.csv: no such folder\n"},
        {"deficit table in a missing folder",
         {"deficit", "--control", "40,10,20", "--task", "memory", "-o", "nodir/x.csv", "p.csv"},
         "nodir/x.csv: no such folder\n"},
        {"power table in a missing folder", {"power", "--test", "td", "--case", "-2", "--n", "20", "-o",
                                             "nodir/x.csv"},
         "nodir/x.csv: no such folder\n"},
        {"reports in a missing folder", {control, "--report", "nodir/r.txt", "p.csv"},
         "nodir/r.txt: no such folder\n"},
        {"patients in a missing folder", {control, "nodir/p.csv"}, "nodir/p.csv: no such folder\n"},
        {"missing patients file", {control, "none.csv"}, "none.csv: no such file\n"},
        {"missing norms file", {"deficit", "--norms", "none.json", "--task", "memory", "p.csv"},
         "none.json: no such file\n"},
        {"table into a folder", {control, "-o", "sub", "p.csv"}, "sub: a folder, not a file\n"},
        {"reports into a folder named with a slash", {control, "--report", "new/", "p.csv"},
         "new/: a folder, not a file\n"},
        {"table below a file", {control, "-o", "p.csv/x.csv", "p.csv"},
         "p.csv/x.csv: a part of the path is a file, not a folder\n"},
        {"table through a loop of links", {control, "-o", "loop-a", "p.csv"}, "loop-a: a loop of symbolic links\n"},
        {"deficit table through a loop of links", {"deficit", "--control", "40,10,20", "--task", "memory", "-o",
                                             "loop-b", "p.csv"},
         "loop-b: a loop of symbolic links\n"},
        {"table named beyond the longest name", {control, "-o", long_name, "p.csv"},
         long_name + ": the name is too long for the file system\n"},
        {"reports named beyond the longest name", {control, "--report", "sub/" + long_name, "p.csv"},
         "sub/" + long_name + ": the name is too long for the file system\n"},
    };
    const Working_folder here(folder.path);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(Refused_run(c), c.message);
        // No case, not even the long name below sub/, may leave a file in sub.
        EXPECT_TRUE(fs::is_empty(folder.path / "sub"));
    }
}

// A named pipe that no program reads: the run does not wait for a reader,
// it says so at once.
TEST_F(Path_check, ANamedPipeWithoutAReaderFailsAtOnce)
{
    // No program opens the pipe for reading; opening it for writing in the usual blocking way
    // would wait, and the expected message shows that the run answers at once instead.
    ASSERT_EQ(::mkfifo((folder / "pipe").c_str(), 0600), 0);
    const Working_folder here(folder.path);
    for (const auto& args : std::vector<std::vector<std::string>>{
             {"--control=100,15,100,15,.5,20", "-o", "pipe", "p.csv"},
             {"deficit", "--control", "40,10,20", "--task", "memory", "-o", "pipe", "p.csv"}}) {
        SCOPED_TRACE(args[0]);
        const auto run = Run_cli(args);
        EXPECT_EQ(run.status, cli::Exit_failure);
        // Compared from the first "pipe:" on, so whatever precedes it on standard error is not
        // part of the check.
        EXPECT_EQ(run.err.substr(run.err.find("pipe:")),
                  "pipe: a named pipe with no program reading it (start the reader first)\n");
    }
}

// The run as another user than root, for whom permissions hold: run in a
// child process, its standard error read back through a pipe.
cli_test::Run_result Run_cli_unprivileged(const std::vector<std::string>& args)
{
    // The child writes its standard error into channel[1]; the parent reads it from channel[0].
    int channel[2];
    // Without a pipe nothing is run and an empty result is returned.
    if (::pipe(channel) != 0) return {};
    const pid_t child = ::fork();
    if (child == 0) {
        ::close(channel[0]);
        // Only under root: the group goes first, because after setresuid to another user setresgid
        // would no longer be permitted; status 99 if either fails, so the case fails on its
        // status.
        if (::geteuid() == 0 && (::setresgid(65534, 65534, 65534) != 0 || ::setresuid(65534, 65534, 65534) != 0))
            _exit(99);
        const auto run = Run_cli(args);
        const std::string& err = run.err;
        // Status 98 when the message could not be passed on whole.
        if (::write(channel[1], err.data(), err.size()) != static_cast<ssize_t>(err.size())) _exit(98);
        // The run's status becomes the child's exit status; _exit skips atexit handlers and stdio
        // flushing, so the child does not repeat work duplicated from the parent.
        _exit(run.status);
    }
    ::close(channel[1]);
    cli_test::Run_result result;
    char block[4096];
    // Reading until end of file before waiting: a child with more standard error than the pipe
    // holds would otherwise block on write while the parent blocks in waitpid.
    for (ssize_t n; (n = ::read(channel[0], block, sizeof block)) > 0;) result.err.append(block, n);
    ::close(channel[0]);
    int status = 0;
    ::waitpid(child, &status, 0);
    // -1 when the child ended by a signal; standard output is never passed back, so result.out
    // stays empty.
    result.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return result;
}

TEST_F(Path_check, AFileOrFolderTheUserMayNotWriteHasItsOwnSentence)
{
    // Others may read and enter the folder, so the user without privileges can reach p.csv and
    // sub.
    fs::permissions(folder.path, fs::perms::owner_all | fs::perms::group_read | fs::perms::group_exec |
                                     fs::perms::others_read | fs::perms::others_exec);
    fs::permissions(folder.path / "sub", fs::perms::owner_all | fs::perms::group_read | fs::perms::group_exec |
                                             fs::perms::others_read | fs::perms::others_exec);
    // Written while sub still allows writing.
    folder.Write("sub/old.csv", "old table");
    fs::permissions(folder.path / "sub/old.csv", fs::perms::owner_read | fs::perms::group_read |
                                                     fs::perms::others_read);
    // sub loses its owner write bit, so no user without privileges can create or replace a file in
    // it.
    fs::permissions(folder.path / "sub", fs::perms::owner_write, fs::perm_options::remove);
    // Absolute paths, since these runs do not change the working folder.
    const std::string control = "--control=100,15,100,15,.5,20", patients = folder / "p.csv";
    const std::vector<Refused_case> cases = {
        {"table in a read-only folder", {control, "-o", folder / "sub/new.csv", patients},
         folder / "sub/new.csv" + ": no permission to write in its folder\n"},
        {"table over a read-only file", {control, "-o", folder / "sub/old.csv", patients},
         folder / "sub/old.csv" + ": no permission to write this file\n"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const auto run = Run_cli_unprivileged(c.args);
        EXPECT_EQ(run.status, cli::Exit_failure);
        EXPECT_EQ(run.err, c.message);
    }
    // Gives sub back its write permission, as SetUp left it.
    fs::permissions(folder.path / "sub", fs::perms::owner_write, fs::perm_options::add);
    // The refused run left the read-only file's bytes as they were.
    EXPECT_EQ(Read_bytes(folder / "sub/old.csv"), "old table");
}

} // namespace
