// Replacing a file whole: a failed write leaves the old file as it was, byte
// for byte, and what stands at the name is replaced, never written through
// (but for a device).

#include "file_writer.h"

#include <csignal>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <set>

#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include "file_size_limit.h"
#include "run_time_errors.h"

namespace platform {
namespace {

namespace fs = std::filesystem;

const std::string Old_content = "Bericht vom Montag\r\n\xE4\xF6\xFC\r\n";
const std::string New_content = std::string(4000, 'n') + "\r\n";

class Write_file_bytes_test : public testing::Test {
protected:
    void SetUp() override
    {
        std::string pattern = (fs::temp_directory_path() / "file_writer_XXXXXX").string();
        ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
        folder = pattern;
        path = folder / "results.txt";
    }
    void TearDown() override { fs::remove_all(folder); }

    static void Write_raw(const fs::path& where, const std::string& bytes)
    {
        std::ofstream(where, std::ios::binary) << bytes;
    }
    static std::string Read(const fs::path& where)
    {
        std::ifstream in(where, std::ios::binary);
        return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    }
    std::set<std::string> Names_in_folder() const
    {
        std::set<std::string> names;
        for (const auto& entry : fs::directory_iterator(folder)) names.insert(entry.path().filename().string());
        return names;
    }
    static std::string Message_of(const std::function<void()>& action)
    {
        try {
            action();
        } catch (const EInOutError& e) {
            return e.what();
        }
        return "no error";
    }
    static unsigned Permissions_of(const fs::path& where)
    {
        struct stat info;
        return ::stat(where.c_str(), &info) == 0 ? info.st_mode & 07777 : 0;
    }

    fs::path folder;
    fs::path path;
};

// A write that stops part way, as on a full disk: the old file survives
// whole, and the unfinished new one is removed.
TEST_F(Write_file_bytes_test, a_failed_write_leaves_the_old_file_byte_for_byte)
{
    for (const rlim_t limit : {rlim_t{0}, rlim_t{100}}) {
        SCOPED_TRACE(limit);
        Write_raw(path, Old_content);
        {
            test_support::File_size_limit small_disk(limit);
            EXPECT_EQ(Message_of([&] { Write_file_bytes(path.string(), New_content); }), "Disk full");
        }
        EXPECT_EQ(Read(path), Old_content);
        EXPECT_EQ(Names_in_folder(), std::set<std::string>{"results.txt"});
    }
}

TEST_F(Write_file_bytes_test, a_failed_first_write_creates_no_file)
{
    {
        test_support::File_size_limit small_disk(0);
        EXPECT_EQ(Message_of([&] { Write_file_bytes(path.string(), New_content); }), "Disk full");
    }
    EXPECT_TRUE(fs::is_empty(folder));
}

TEST_F(Write_file_bytes_test, a_link_at_the_name_is_replaced_and_never_followed)
{
    const fs::path elsewhere = folder / "elsewhere";
    fs::create_directory(elsewhere);
    const fs::path existing = elsewhere / "existing.txt";
    Write_raw(existing, Old_content);
    const struct {
        const char* name;
        fs::path target;
    } cases[] = {
        {"dangling link", elsewhere / "missing.txt"},
        {"link to a file", existing},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        fs::remove(path);
        fs::create_symlink(c.target, path);
        Write_file_bytes(path.string(), New_content);
        EXPECT_FALSE(fs::is_symlink(path));
        EXPECT_EQ(Read(path), New_content);
        EXPECT_EQ(Read(existing), Old_content);
        EXPECT_FALSE(fs::exists(elsewhere / "missing.txt"));
    }
}

TEST_F(Write_file_bytes_test, a_named_pipe_at_the_name_is_replaced_without_waiting)
{
    ASSERT_EQ(::mkfifo(path.c_str(), 0644), 0);
    ::alarm(20); // a blocked open would hang the test: end it instead
    Write_file_bytes(path.string(), New_content);
    ::alarm(0);
    EXPECT_TRUE(fs::is_regular_file(path));
    EXPECT_EQ(Read(path), New_content);
}

TEST_F(Write_file_bytes_test, a_folder_at_the_name_stays_and_gives_the_error_number)
{
    fs::create_directories(path / "inside");
    EXPECT_EQ(Message_of([&] { Write_file_bytes(path.string(), New_content); }), "I/O error 21");
    EXPECT_TRUE(fs::is_directory(path / "inside"));
    EXPECT_EQ(Names_in_folder(), std::set<std::string>{"results.txt"});
}

TEST_F(Write_file_bytes_test, a_replaced_file_keeps_its_permissions_and_a_new_one_follows_the_umask)
{
    const mode_t old_umask = ::umask(027);
    Write_file_bytes(path.string(), New_content);
    EXPECT_EQ(Permissions_of(path), 0640u);

    ASSERT_EQ(::chmod(path.c_str(), 0604), 0);
    Write_file_bytes(path.string(), Old_content);
    EXPECT_EQ(Permissions_of(path), 0604u);
    EXPECT_EQ(Read(path), Old_content);
    ::umask(old_umask);
}

// The tests run as root, which may write anything: the save runs in a child
// that has become an ordinary user, in a folder it may write.
TEST_F(Write_file_bytes_test, a_write_protected_file_is_not_replaced)
{
    Write_raw(path, Old_content);
    const uid_t nobody = 65534;
    ASSERT_EQ(::chown(folder.c_str(), nobody, nobody), 0);
    ASSERT_EQ(::chown(path.c_str(), nobody, nobody), 0);
    ASSERT_EQ(::chmod(path.c_str(), 0444), 0);
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        if (::setgid(nobody) != 0 || ::setuid(nobody) != 0) _exit(2);
        const std::string message = Message_of([&] { Write_file_bytes(path.string(), New_content); });
        _exit(message == "File access denied" ? 0 : 1);
    }
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0) << "1: not refused as File access denied; 2: could not become another user";
    EXPECT_EQ(Read(path), Old_content);
    EXPECT_EQ(Names_in_folder(), std::set<std::string>{"results.txt"});
}

TEST_F(Write_file_bytes_test, a_relative_name_is_written_in_the_current_folder)
{
    const fs::path before = fs::current_path();
    fs::current_path(folder);
    Write_file_bytes("relative.txt", New_content);
    fs::current_path(before);
    EXPECT_EQ(Read(folder / "relative.txt"), New_content);
    EXPECT_EQ(Names_in_folder(), std::set<std::string>{"relative.txt"});
}

TEST_F(Write_file_bytes_test, a_device_is_written_to_and_stays)
{
    Write_file_bytes("/dev/null", New_content);
    EXPECT_TRUE(fs::is_character_file("/dev/null"));
}

} // namespace
} // namespace platform
