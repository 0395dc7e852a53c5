// A case series on several threads: 1, 2 and 4 threads write the same
// bytes (table, reports, messages, exit status) for a 10,000-row file with
// repeated and distinct scores and some rows that fail, with and without
// the extras; and a row whose score the series has met before gives the
// figures a run of that row alone gives, with nothing kept from before.

#include <gtest/gtest.h>

#include <sys/wait.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "cli_fixture.h"
#include "ordered_pool.h"
#include "thread_option.h"

using namespace cli_test;

namespace {

const std::string Worked = "100,15,100,15,.5,20";

// Two rows in three repeat one of sixty scores per task; the rest are new
// scores; every 997th row has a cell that is no number.
std::string Series_file(int rows)
{
    std::string file = "id,x,y\r\n";
    for (int i = 1; i <= rows; ++i) {
        std::string x, y;
        if (i % 997 == 0) {
            x = "abc";
            y = "100";
        } else if (i % 3 != 0) {
            x = std::to_string(70 + (i * 37) % 60);
            y = std::to_string(75 + (i * 53) % 60);
        } else {
            x = std::to_string(40 + i * 0.0071);
            y = std::to_string(130 - i * 0.0043);
        }
        file += "P" + std::to_string(i) + "," + x + "," + y + "\r\n";
    }
    return file;
}

struct Thread_case {
    const char* name;
    std::vector<std::string> options;
};

class Threads : public testing::TestWithParam<Thread_case> {};

TEST_P(Threads, AnyNumberOfThreadsWritesTheSameBytes)
{
    Scratch_folder folder;
    const std::string patients = folder.Write("p.csv", Series_file(10000));
    struct Output {
        int status;
        std::string table, reports, err;
    };
    const auto run = [&](const std::string& threads) {
        std::vector<std::string> args = {"--control", Worked, "--threads", threads, "-o", folder / "t.csv",
                                         "--report", folder / "r.txt"};
        args.insert(args.end(), GetParam().options.begin(), GetParam().options.end());
        args.push_back(patients);
        const auto result = Run_cli(args);
        return Output{result.status, Read_bytes(folder / "t.csv"), Read_bytes(folder / "r.txt"), result.err};
    };
    const Output one = run("1");
    ASSERT_EQ(one.status, 2) << one.err.substr(0, 500);
    ASSERT_GT(one.table.size(), 10000u * 100);
    for (const char* threads : {"2", "4"}) {
        const Output many = run(threads);
        EXPECT_EQ(many.status, one.status) << threads;
        EXPECT_TRUE(many.table == one.table) << threads << " threads: the tables differ";
        EXPECT_TRUE(many.reports == one.reports) << threads << " threads: the reports differ";
        EXPECT_EQ(many.err, one.err) << threads;
    }
}

INSTANTIATE_TEST_SUITE_P(Cases, Threads,
                         testing::Values(Thread_case{"plain", {}},
                                         Thread_case{"unstandardized_json", {"--test", "udt", "--format", "json"}},
                                         Thread_case{"extras", {"--extras", "--draws", "300"}},
                                         Thread_case{"extras_calibrated", {"--extras", "--draws", "200", "--prior",
                                                                           "calibrated", "--seed", "9"}}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(Threads, AThreadCountThatIsNoWholeNumberIsAUsageError)
{
    Scratch_folder folder;
    const std::string patients = folder.Write("p.csv", "id,x,y\r\nA,60,100\r\n");
    for (const char* threads : {"0", "-1", "two", "1025"})
        EXPECT_EQ(Run_cli({"--control", Worked, "--threads", threads, patients}).status, 1) << threads;
}

// One --threads limit for every subcommand; a run uses at most the cores.
TEST(Threads, OneLimitForEverySubcommandAndAtMostTheCores)
{
    EXPECT_EQ(series::Ordered_pool::Threads_used(1), 1);
    EXPECT_EQ(series::Ordered_pool::Threads_used(cli::Max_threads_option), series::Ordered_pool::Machine_threads());
    Scratch_folder folder;
    const std::string patients = folder.Write("p.csv", "id,x,y\r\nA,60,100\r\n");
    const std::vector<std::vector<std::string>> commands = {
        {"--control", Worked, patients, "--threads"},
        {"power", "--test", "rsdt", "--case=-2,0", "--r", ".5", "--n", "10", "--simulations", "20", "--threads"}};
    for (const auto& command : commands)
        for (const auto& [threads, status] : {std::pair{"1024", 0}, std::pair{"1025", 1}}) {
            auto args = command;
            args.push_back(threads);
            EXPECT_EQ(Run_cli(args).status, status) << command[0] << " " << threads;
        }
}

// The same rows in a file of their own, each run by a fresh process of the
// real program: nothing kept from earlier rows can reach its figures.
TEST(Threads, ARepeatedScoreGivesTheFiguresOfItsOwnRun)
{
    Scratch_folder folder;
    const std::vector<std::pair<std::string, std::string>> rows = {
        {"60", "100"}, {"60", "100"}, {"60", "97.5"}, {"131", "100"}, {"60", "100"}, {"131", "100"}};
    std::string file = "id,x,y\r\n";
    for (size_t i = 0; i < rows.size(); ++i) file += "P" + std::to_string(i + 1) + "," + rows[i].first + "," + rows[i].second + "\r\n";
    const std::vector<std::string> options = {"--control", Worked, "--test", "udt", "--extras", "--draws", "2000"};
    auto args = options;
    args.insert(args.end(), {"--threads", "2", folder.Write("all.csv", file)});
    const auto series = Run_cli(args);
    ASSERT_EQ(series.status, 0) << series.err;

    std::string expected;
    for (size_t i = 0; i < rows.size(); ++i) {
        const std::string one = folder.Write("one.csv", "id,x,y\r\nP" + std::to_string(i + 1) + "," + rows[i].first +
                                                            "," + rows[i].second + "\r\n");
        std::string command = "'" TALVERN_CLI "'";
        for (const auto& option : options) command += " " + option;
        command += " -o '" + folder / "one_out.csv" + "' '" + one + "'";
        const int status = std::system(command.c_str());
        ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << command;
        const std::string table = Read_bytes(folder / "one_out.csv");
        const size_t header_end = table.find("\r\n") + 2;
        if (i == 0) expected = table.substr(0, header_end);
        expected += table.substr(header_end);
    }
    EXPECT_EQ(series.out, expected);
}

} // namespace
