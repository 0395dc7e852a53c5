/*
 * Tests how Result_file_bytes turns text into the bytes of a result file, and how
 * Write_result_file writes them, using real files in a temporary folder of the process's own. The
 * bytes table checks three things: line ends become CR LF, each character becomes one byte where
 * it has one, and anything else becomes a single question mark, including an invalid UTF-8 byte.
 * The writing tests check that a file is created or wholly replaced, and that a failed overwrite
 * leaves the old report and nothing beside it. They also check that every failure raises
 * EInOutError with the run-time message and closes the file. Private_devices gives the disk-full
 * case a /dev/full of the test's own.
 */
#include "result_file.h"

#include <filesystem>
#include <fstream>
#include <iterator>

#include <gtest/gtest.h>
#include <unistd.h>

#include "file_size_limit.h"
#include "private_devices.h"
#include "run_time_errors.h"

namespace platform {
namespace {

namespace fs = std::filesystem;

struct Bytes_case {
    const char* name;
    std::string text;
    std::string bytes;
};

// gtest prints a parameter through PrintTo in its messages; printing only the name keeps the raw
// bytes of text and bytes out of them.
void PrintTo(const Bytes_case& c, std::ostream* os) { *os << c.name; }

class Result_file_bytes_of : public testing::TestWithParam<Bytes_case> {};

TEST_P(Result_file_bytes_of, text)
{
    EXPECT_EQ(Result_file_bytes(GetParam().text), GetParam().bytes);
}

// The lambda makes each case's name the test's suffix, so the names must stay unique and hold only
// letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(
    Cases, Result_file_bytes_of,
    testing::Values(
        Bytes_case{"empty_text_no_bytes", "", ""},
        Bytes_case{"lines_end_with_cr_lf", "a\nb\n", "a\r\nb\r\n"},
        Bytes_case{"no_line_end_is_added", "a\nb", "a\r\nb"},
        Bytes_case{"blank_lines_survive", "a\n\n\nb\n", "a\r\n\r\n\r\nb\r\n"},
        Bytes_case{"cr_lf_is_not_doubled", "a\r\nb\r\n", "a\r\nb\r\n"},
        Bytes_case{"lone_cr_is_kept", "a\rb", "a\rb"},
        Bytes_case{"german_letters_are_single_bytes", "Zurück äöüÄÖÜß", "Zur\xFC" "ck \xE4\xF6\xFC\xC4\xD6\xDC\xDF"},
        Bytes_case{"latin1_signs", "µ±²°§", "\xB5\xB1\xB2\xB0\xA7"},
        Bytes_case{"typographic_marks_of_the_high_block", "€„“”–—…", "\x80\x84\x93\x94\x96\x97\x85"},
        Bytes_case{"unmappable_characters_become_one_question_mark_each", "α→😀x", "???x"},
        Bytes_case{"c1_controls_are_not_passed_through", "\xC2\x81", "?"},
        Bytes_case{"invalid_utf8_byte_becomes_question_mark", "a\xFFz", "a?z"},
        Bytes_case{"tabs_and_form_feeds_unchanged", "a\tb\f", "a\tb\f"}),
    [](const testing::TestParamInfo<Bytes_case>& info) { return std::string(info.param.name); });

class Result_file_writing : public testing::Test {
protected:
    void SetUp() override
    {
        // The process id keeps concurrent runs of the binary apart; remove_all first clears
        // whatever an earlier run with the same id left there.
        folder = fs::temp_directory_path() / ("result_file_test_" + std::to_string(::getpid()));
        fs::remove_all(folder);
        fs::create_directories(folder);
    }
    void TearDown() override { fs::remove_all(folder); }

    static std::string Read(const fs::path& path)
    {
        std::ifstream in(path, std::ios::binary);
        return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    }

    // The directory iterator holds a descriptor of its own while it counts, but it does so on both
    // counts, so any difference between before and after still means a file left open.
    static int Open_descriptors() { return static_cast<int>(std::distance(fs::directory_iterator("/proc/self/fd"), {})); }

    fs::path folder;
};

TEST_F(Result_file_writing, creates_the_file_with_the_bytes)
{
    const auto path = folder / "results.txt";
    Write_result_file(path.string(), "Größe\nb\n");
    EXPECT_EQ(Read(path), "Gr\xF6\xDF" "e\r\nb\r\n");
}

TEST_F(Result_file_writing, empty_text_gives_an_empty_file)
{
    const auto path = folder / "results.txt";
    Write_result_file(path.string(), "");
    ASSERT_TRUE(fs::exists(path));
    EXPECT_EQ(fs::file_size(path), 0u);
}

TEST_F(Result_file_writing, replaces_a_longer_existing_file_completely)
{
    const auto path = folder / "results.txt";
    std::ofstream(path) << std::string(1000, 'x');
    Write_result_file(path.string(), "kurz\n");
    EXPECT_EQ(Read(path), "kurz\r\n");
}

TEST_F(Result_file_writing, a_failed_overwrite_keeps_the_old_report_byte_for_byte)
{
    const auto path = folder / "results.txt";
    const std::string old_report = "Bericht 1\r\nGr\xF6\xDF" "e\r\n";
    std::ofstream(path, std::ios::binary) << old_report;
    try {
        // small_disk is expected to make this write fail with Disk full; once it has failed, the
        // two checks after the try show the old bytes untouched.
        test_support::File_size_limit small_disk(8);
        Write_result_file(path.string(), "Bericht 2\nviel l\u00e4nger als der Platz\n");
        ADD_FAILURE() << "no error";
    } catch (const EInOutError& e) {
        EXPECT_EQ(std::string(e.what()), "Disk full");
    }
    EXPECT_EQ(Read(path), old_report);
    // Exactly one entry, results.txt itself: the failed write must leave no partial file beside
    // it.
    EXPECT_EQ(std::distance(fs::directory_iterator(folder), {}), 1);
}

// Each target fails for a reason that holds for root too: sysfs refuses new
// files to everyone, /dev/full is a disk that is always full (a private one,
// where the system gives one), and neither a folder nor a path below a plain
// file can be opened as a file.
TEST_F(Result_file_writing, failures_carry_the_run_time_messages_and_close_the_file)
{
    const test_support::Private_devices devices;
    std::ofstream(folder / "plain") << "x";
    fs::create_directories(folder / "folder");
    const struct {
        const char* name;
        std::string path;
        std::string message;
    } cases[] = {
        {"read-only file system", "/sys/results.txt", "File access denied"},
        {"disk full", "/dev/full", "Disk full"},
        {"folder as target", (folder / "folder").string(), "I/O error 21"},
        {"path below a file", (folder / "plain" / "results.txt").string(), "I/O error 20"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // rfind from position 0 tests for a prefix; a place this machine lacks skips its case
        // rather than failing it.
        if (c.path.rfind("/sys/", 0) == 0 && !fs::is_directory("/sys")) continue; // no sysfs here
        // /dev/full is written only while the private /dev stands, so the machine's own device is
        // never used.
        if (c.path.rfind("/dev/", 0) == 0 && !devices.Unavailable().empty()) continue;
        const int before = Open_descriptors();
        try {
            Write_result_file(c.path, "Bericht\n");
            ADD_FAILURE() << "no error for " << c.path;
        } catch (const EInOutError& e) {
            // The message must match exactly, so the wording of the run-time errors is part of
            // what this test pins.
            EXPECT_EQ(std::string(e.what()), c.message);
        }
        EXPECT_EQ(Open_descriptors(), before) << "the file was left open";
    }
}

} // namespace
} // namespace platform
