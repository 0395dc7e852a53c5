// What a writer killed outright left beside its destination goes when the
// next writer of that destination starts; everything else stays. A
// destination whose name leaves no room for the temporary name's suffix is
// written all the same.

#include "file_writer.h"

#include <filesystem>
#include <fstream>
#include <iterator>
#include <set>
#include <string>

#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include "temporary_files.h"

namespace platform {
namespace {

namespace fs = std::filesystem;

class Temporary_files : public testing::Test {
protected:
    void SetUp() override
    {
        std::string pattern = (fs::temp_directory_path() / "temporary_files_XXXXXX").string();
        ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
        folder = pattern;
    }
    void TearDown() override { fs::remove_all(folder); }

    void Write(const std::string& name, const std::string& bytes) const
    {
        std::ofstream(folder / name, std::ios::binary) << bytes;
    }
    std::string Read(const std::string& name) const
    {
        std::ifstream in(folder / name, std::ios::binary);
        return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    }
    std::set<std::string> Names() const
    {
        std::set<std::string> names;
        for (const auto& entry : fs::directory_iterator(folder)) names.insert(entry.path().filename().string());
        return names;
    }

    fs::path folder;
};

// The number of a process that has ended.
pid_t Ended_process()
{
    const pid_t child = ::fork();
    if (child == 0) _exit(0);
    int status = 0;
    ::waitpid(child, &status, 0);
    return child;
}

TEST_F(Temporary_files, AKilledWritersFilesGoWhenTheDestinationIsWrittenAgain)
{
    const std::string dead = std::to_string(Ended_process()), alive = std::to_string(::getpid());
    const std::set<std::string> stale = {"out.csv.tmp-" + dead + "-0", "out.csv.tmp-" + dead + "-17"};
    const std::set<std::string> kept = {
        "out.csv.tmp-" + alive + "-900",     // a writer at work
        "out.csv.tmp-" + dead + "-x",        // not a name of ours
        "out.csv.tmp-" + dead,               // nor this
        "other.csv.tmp-" + dead + "-0",      // another destination's
        "out.csv.tmp-" + dead + "-1-backup", // the user's own
    };
    for (const auto& name : stale) Write(name, "half a table");
    for (const auto& name : kept) Write(name, "kept");
    fs::create_directory(folder / ("out.csv.tmp-" + dead + "-2")); // a folder is never removed

    Write_file_bytes((folder / "out.csv").string(), "the table");

    std::set<std::string> expected = kept;
    expected.insert({"out.csv", "out.csv.tmp-" + dead + "-2"});
    EXPECT_EQ(Names(), expected);
    EXPECT_EQ(Read("out.csv"), "the table");
}

TEST_F(Temporary_files, ALongDestinationNameStillGetsATemporaryFile)
{
    const std::string name(255, 'r');
    Write_file_bytes((folder / name).string(), "first");
    Write_file_bytes((folder / name).string(), "second");
    EXPECT_EQ(Read(name), "second");
    EXPECT_EQ(Names(), (std::set<std::string>{name}));

    const std::string prefix = Temporary_prefix((folder / name).string());
    EXPECT_LE(fs::path(Temporary_name(prefix, 2147483647, 4294967295u)).filename().string().size(), 255u);
}

} // namespace
} // namespace platform
