// Replacing a file whole: a failed write leaves the old file as it was, byte
// for byte; only a regular file is replaced, a device or a pipe is written
// to, a link is followed to its file and stays.

#include "file_writer.h"

#include <csignal>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <set>

#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include "file_size_limit.h"
#include "private_devices.h"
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

// A link to a regular file replaces that file, in its own folder, and stays
// a link; a link to nothing is replaced itself rather than followed to create
// a file wherever it points.
TEST_F(Write_file_bytes_test, a_link_at_the_name_leads_to_its_file_and_stays)
{
    const fs::path elsewhere = folder / "elsewhere";
    fs::create_directory(elsewhere);
    const fs::path existing = elsewhere / "existing.txt";
    const struct {
        const char* name;
        fs::path target;
        bool link_stays;
        std::string existing_after;
    } cases[] = {
        {"link to a file", existing, true, New_content},
        {"relative link to a file", fs::path("elsewhere") / "existing.txt", true, New_content},
        {"dangling link", elsewhere / "missing.txt", false, Old_content},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Write_raw(existing, Old_content);
        fs::remove(path);
        fs::create_symlink(c.target, path);
        Write_file_bytes(path.string(), New_content);
        EXPECT_EQ(fs::is_symlink(path), c.link_stays);
        EXPECT_EQ(Read(path), New_content);
        EXPECT_EQ(Read(existing), c.existing_after);
        EXPECT_FALSE(fs::exists(elsewhere / "missing.txt"));
        EXPECT_EQ(Names_in_folder(), (std::set<std::string>{"elsewhere", "results.txt"}));
        EXPECT_EQ(std::distance(fs::directory_iterator(elsewhere), {}), 1);
    }
}

TEST_F(Write_file_bytes_test, a_replaced_file_behind_a_link_keeps_its_permissions)
{
    const fs::path existing = folder / "existing.txt";
    Write_raw(existing, Old_content);
    ASSERT_EQ(::chmod(existing.c_str(), 0604), 0);
    fs::create_symlink(existing, path);
    Write_file_bytes(path.string(), New_content);
    EXPECT_EQ(Permissions_of(existing), 0604u);
}

// A pipe is written to like a device, and one that nobody reads is an error
// at once, not a wait.
TEST_F(Write_file_bytes_test, a_named_pipe_at_the_name_is_written_to_and_stays)
{
    ASSERT_EQ(::mkfifo(path.c_str(), 0644), 0);
    ::alarm(20); // a blocked open would hang the test: end it instead
    EXPECT_EQ(Message_of([&] { Write_file_bytes(path.string(), New_content); }), "I/O error 6");

    const int reader = ::open(path.c_str(), O_RDONLY | O_NONBLOCK);
    ASSERT_GE(reader, 0);
    Write_file_bytes(path.string(), New_content);
    ::alarm(0);
    std::string received(New_content.size() + 1, '\0');
    EXPECT_EQ(::read(reader, received.data(), received.size()), static_cast<ssize_t>(New_content.size()));
    received.resize(New_content.size());
    ::close(reader);
    EXPECT_EQ(received, New_content);
    EXPECT_TRUE(fs::is_fifo(path));
    EXPECT_EQ(Names_in_folder(), std::set<std::string>{"results.txt"});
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

// The devices of a private /dev: the machine's own are never written to.
TEST_F(Write_file_bytes_test, a_device_is_written_to_and_stays)
{
    const test_support::Private_devices devices;
    if (!devices.Unavailable().empty()) GTEST_SKIP() << devices.Unavailable();
    const fs::path link_to_null = folder / "null-link";
    fs::create_symlink("/dev/null", link_to_null);
    const struct {
        const char* name;
        std::string path;
        std::string message;
    } cases[] = {
        {"null device", "/dev/null", "no error"},
        {"link to the null device", link_to_null.string(), "no error"},
        {"full device", "/dev/full", "Disk full"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(Message_of([&] { Write_file_bytes(c.path, New_content); }), c.message);
        EXPECT_TRUE(fs::is_character_file(c.path));
    }
    EXPECT_TRUE(fs::is_symlink(link_to_null));
    EXPECT_TRUE(fs::is_character_file("/dev/null"));
    EXPECT_EQ(Names_in_folder(), std::set<std::string>{"null-link"});
    for (const auto& entry : fs::directory_iterator("/dev"))
        EXPECT_EQ(entry.path().string().find(".tmp-"), std::string::npos) << entry.path();
}

} // namespace
} // namespace platform
