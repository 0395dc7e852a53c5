// The control-data file on disk: what is written, what is read back, and how
// each failure is reported with the file closed again.

#include <gtest/gtest.h>

#include <array>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <string>
#include <vector>

#include <sys/stat.h>
#include <unistd.h>

#include "control_data_file.h"
#include "file_size_limit.h"
#include "immutable_folder.h"
#include "private_devices.h"
#include "run_time_errors.h"

namespace fs = std::filesystem;

namespace {

// The eight texts as the worksheet would pass them to Save; several tests expect exactly these
// joined by single blanks, and the first six read back with ".6" shown as "0.6".
const std::array<std::string, 8> Example_fields = {"100", "15", "50", "10", ".6", "20", "70", "45"};

// Counts the entries of /proc/self/fd, one per open descriptor of this process. The iterator holds
// a descriptor of its own while counting, but it does so in every count, so a before-and-after
// comparison still shows whether a failing call left one open.
int Open_descriptor_count() { return static_cast<int>(std::distance(fs::directory_iterator("/proc/self/fd"), {})); }

// A fresh folder per test, so that tests never share a file.
class Control_data_file : public ::testing::Test {
protected:
    void SetUp() override
    {
        // mkdtemp overwrites the six trailing X characters in place, which is why the string's own
        // buffer is passed. On failure it returns null, and the assertion ends SetUp before any
        // test body runs.
        std::string pattern = (fs::temp_directory_path() / "control_data_XXXXXX").string();
        ASSERT_NE(mkdtemp(pattern.data()), nullptr);
        folder = pattern;
        // The path is built by the function under test, so every fixture test also goes through
        // the folder-and-name joining checked at the end of the file.
        path = control_data::Data_file_path(folder, "talvern.txt");
    }
    // remove_all also removes the folders, pipes and links that some tests leave at the file's
    // name, and it removes a link without following it.
    void TearDown() override { fs::remove_all(folder); }

    void Write_raw(const std::string& bytes)
    {
        // Binary mode keeps line breaks and NUL bytes exactly as given, and opening truncates
        // whatever file was there before.
        std::ofstream out(path, std::ios::binary);
        out << bytes;
    }
    std::string Read_raw() const
    {
        std::ifstream in(path, std::ios::binary);
        // Reads the whole file; a missing file gives an empty string.
        return {std::istreambuf_iterator<char>(in), {}};
    }

    // The texts shown in fields 1 to 6, and the message of the error that
    // stopped the loading, if one did.
    struct Loaded {
        // Starts as six empty texts, so fields that Load never reaches before an error stay empty,
        // as the failing cases expect.
        std::vector<std::string> shown = std::vector<std::string>(6);
        std::optional<std::string> error;
    };
    // Loads with a field count of six. The callback maps field numbers 1 to 6 onto indices 0 to 5,
    // and at() throws if Load reports any other number. Only EInOutError is caught, so the texts
    // shown before a failure are kept together with its message.
    Loaded Load_six() const
    {
        Loaded loaded;
        try {
            control_data::Load(path, 6, [&](int field, const std::string& text) { loaded.shown.at(field - 1) = text; });
        } catch (const platform::EInOutError& e) {
            loaded.error = e.what();
        }
        return loaded;
    }

    std::string folder;
    std::string path;
};

TEST_F(Control_data_file, WritesTheEightTextsEachFollowedByOneBlank)
{
    // The expected 25 bytes are the 17 characters of the eight texts plus one blank after each. A
    // folder holding exactly one entry shows that Save left no second file behind.
    control_data::Save(path, Example_fields);
    EXPECT_EQ(Read_raw(), "100 15 50 10 .6 20 70 45 ");
    EXPECT_EQ(fs::file_size(path), 25u);
    EXPECT_EQ(std::distance(fs::directory_iterator(folder), {}), 1) << "a temporary file was left";
}

TEST_F(Control_data_file, WritingReplacesALongerFileWhole)
{
    // After a 500-byte file, reading back exactly 16 bytes shows that no tail of the old content
    // survives the save.
    Write_raw(std::string(500, '9'));
    control_data::Save(path, {"1", "2", "3", "4", "5", "6", "7", "8"});
    EXPECT_EQ(Read_raw(), "1 2 3 4 5 6 7 8 ");
}

TEST_F(Control_data_file, ANonNumericTextIsWrittenAsItStands)
{
    // A lone minus sign passes the analysis as 0 but is written unchanged.
    control_data::Save(path, {"-", "15", "", "10", ".", "20", "", ""});
    // Each empty text still gets its trailing blank, so "" between "15" and "10" yields two
    // blanks, and the last two empty texts yield the three blanks after "20".
    EXPECT_EQ(Read_raw(), "- 15  10 . 20   ");
}

TEST_F(Control_data_file, BlanksInsideATextAreLeftOutAsTheAnalysisSkipsThem)
{
    // Pasted texts; the analysis reads them as 1000, 15, 0, 10, -0.5, 20.
    control_data::Save(path, {"1 000", " 15 ", "   ", "10", "- .5", "20", "7 0", ""});
    // Blanks are removed inside texts ("1 000" becomes "1000", "- .5" becomes "-.5"). A text of
    // blanks only is written as "0", while an empty text stays empty. On loading, "-.5" is shown
    // as "-0.5".
    EXPECT_EQ(Read_raw(), "1000 15 0 10 -.5 20 70  ");
    EXPECT_EQ(Load_six().shown, (std::vector<std::string>{"1000", "15", "0", "10", "-0.5", "20"}));
}

struct Load_case {
    const char* name;
    std::string content;
    std::vector<std::string> shown;
    // Nothing here means the load is expected to finish without an error.
    std::optional<std::string> error;
};

// Makes gtest print only a case's name in place of its content, which can be more than 1 MiB long.
void PrintTo(const Load_case& c, std::ostream* os) { *os << c.name; }

// Inherits the fixture, so each parameter set gets its own folder and file.
class Loading : public Control_data_file, public ::testing::WithParamInterface<Load_case> {};

TEST_P(Loading, ShowsTheFirstSixValues)
{
    const Load_case& c = GetParam();
    Write_raw(c.content);
    Loaded loaded = Load_six();
    EXPECT_EQ(loaded.shown, c.shown);
    EXPECT_EQ(loaded.error, c.error);
}

// 65 characters: the first 64 form one value, 64 ones, shown as "1.11111E63", and the "2" left
// over is read as the next value, before the 7.
const std::string Long_run = std::string(64, '1') + "2";
// White space beyond 1 MiB in all counts as the end of the file.
const std::string Blanks_up_to_the_bound = std::string(1 << 20, ' ');

// Among these cases, characters such as NUL and other control bytes separate values as blanks do,
// while "." alone counts as 0. Values beyond the sixth are never parsed, so a trailing "abc"
// raises no error. A failure ends loading, and the fields after it stay empty.
INSTANTIATE_TEST_SUITE_P(
    Files, Loading,
    ::testing::Values(
        Load_case{"example", "100 15 50 10 .6 20 70 45 ", {"100", "15", "50", "10", "0.6", "20"}, {}},
        Load_case{"empty", "", {"0", "0", "0", "0", "0", "0"}, {}},
        Load_case{"blanks_and_line_breaks", "  \r\n\n \t ", {"0", "0", "0", "0", "0", "0"}, {}},
        Load_case{"three_values", "1 2 3", {"1", "2", "3", "0", "0", "0"}, {}},
        Load_case{"letters_as_second_value", "100 abc 50 10 .6 20", {"100", "", "", "", "", ""}, "Invalid numeric input"},
        Load_case{"one_value_per_line", "100\r\n15\r\n50\r\n10\r\n.6\r\n20\r\n", {"100", "15", "50", "10", "0.6", "20"}, {}},
        Load_case{"tabs_and_several_blanks", "\t100   15\t\t50 10  .6\t20", {"100", "15", "50", "10", "0.6", "20"}, {}},
        Load_case{"control_characters_separate", std::string("1\0002\0373\x20" "4", 7), {"1", "2", "3", "4", "0", "0"}, {}},
        Load_case{"exponent", "1e3 2E-5 -2.50 .12345 1234567 0.0001", {"1000", "2E-5", "-2.5", "0.12345", "1.23457E6", "0.0001"}, {}},
        Load_case{"lone_minus_sign", "100 15 50 10 - 20", {"100", "15", "50", "10", "", ""}, "Invalid numeric input"},
        Load_case{"lone_point", ". 15", {"0", "15", "0", "0", "0", "0"}, {}},
        Load_case{"run_longer_than_64_characters", Long_run + " 7", {"1.11111E63", "2", "7", "0", "0", "0"}, {}},
        Load_case{"only_first_six_are_read", "1 2 3 4 5 6 abc", {"1", "2", "3", "4", "5", "6"}, {}},
        Load_case{"value_after_1_MiB_of_white_space", Blanks_up_to_the_bound + "7", {"7", "0", "0", "0", "0", "0"}, {}},
        Load_case{"value_after_more_white_space_is_not_read", Blanks_up_to_the_bound + "\n7 abc",
                  {"0", "0", "0", "0", "0", "0"}, {}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(Control_data_file, AStoredFiveDecimalFractionComesBackWithItsLeadingZero)
{
    // ".12345" is stored as it stands and comes back as "0.12345", seven characters in all.
    control_data::Save(path, {"1", "2", "3", "4", ".12345", "20", "", ""});
    EXPECT_EQ(Load_six().shown, (std::vector<std::string>{"1", "2", "3", "4", "0.12345", "20"}));
}

struct Value_case {
    const char* text;
    // Nothing here means that Value_of must throw EInOutError for the text.
    std::optional<double> value; // nothing: Invalid numeric input
};

TEST(Control_data_value, ConvertsTheDecimalFormOnly)
{
    // An optional sign, digits with at most one point and an optional exponent that has digits are
    // accepted. "." and "-." give 0. Hex, inf, nan, commas, trailing letters and an overflowing
    // "1e999" are refused.
    const Value_case cases[] = {
        {"100", 100},   {".6", 0.6},     {"5.", 5},        {"-2.50", -2.5},  {"+3", 3},      {".", 0},
        {"-.", 0},      {"1e3", 1000},   {"1E+3", 1000},   {"2.5e-1", 0.25}, {"007", 7},     {"-", {}},
        {"+", {}},      {"abc", {}},     {"1.2.3", {}},    {"3-", {}},       {"1,5", {}},    {"1e", {}},
        {"1e+", {}},    {".e5", {}},     {"e5", {}},       {"--1", {}},      {"1e999", {}},  {"0x10", {}},
        {"inf", {}},    {"nan", {}},     {"12a", {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        if (c.value) {
            EXPECT_EQ(control_data::Value_of(c.text), *c.value);
        } else {
            EXPECT_THROW(control_data::Value_of(c.text), platform::EInOutError);
        }
    }
}

TEST(Control_data_value, ShowsSixSignificantDigitsWithAPointAndItsOwnExponentForm)
{
    // Values are rounded to six significant digits, and the exponent form uses "E" with no plus
    // sign or leading zeros. For example, 999999.5 rounds up to seven digits and so is shown as
    // "1E6", while -0.0 is shown as "0".
    const std::pair<double, const char*> cases[] = {
        {100, "100"},         {0.6, "0.6"},         {-2.5, "-2.5"},         {0, "0"},
        {-0.0, "0"},          {1e-5, "1E-5"},       {2e6, "2E6"},           {0.0001, "0.0001"},
        {999999, "999999"},   {999999.5, "1E6"},    {123456789, "1.23457E8"}, {-1.5e-7, "-1.5E-7"},
        {1e100, "1E100"},     {0.123456, "0.123456"}, {1234.5678, "1234.57"}, {1.11111111e63, "1.11111E63"},
    };
    for (const auto& [value, text] : cases) EXPECT_EQ(control_data::Shown_value(value), text) << value;
}

TEST_F(Control_data_file, DeletingRemovesTheFileAndIgnoresAMissingOne)
{
    control_data::Save(path, Example_fields);
    control_data::Delete(path);
    EXPECT_FALSE(control_data::File_exists(path));
    // A second Delete finds no file and must stay silent.
    EXPECT_NO_THROW(control_data::Delete(path));
}

// Turns an EInOutError into its message, and a normal return into "no error". Any other exception
// passes through to gtest.
std::string Message_of(const std::function<void()>& action)
{
    try {
        action();
    } catch (const platform::EInOutError& e) {
        return e.what();
    }
    return "no error";
}

TEST_F(Control_data_file, AReadOnlyFolderDeniesWritingAndDeleting)
{
    control_data::Save(path, Example_fields);
    // The flag is cleared in this object's destructor at the end of the test body, before TearDown
    // tries to remove the folder.
    Immutable_folder read_only(folder);
    if (!read_only.set) GTEST_SKIP() << "the immutable attribute needs root on a file system that has it";
    // Counted after the folder's own descriptor is opened, so that descriptor appears in both
    // counts.
    int descriptors = Open_descriptor_count();

    EXPECT_EQ(Message_of([&] { control_data::Save(path, Example_fields); }), "File access denied");
    EXPECT_EQ(Message_of([&] { control_data::Delete(path); }), "File access denied");
    EXPECT_EQ(Read_raw(), "100 15 50 10 .6 20 70 45 ");
    // Creating a new name in the folder is refused as well, not only replacing the existing file.
    EXPECT_EQ(Message_of([&] { control_data::Save(folder + "/other.txt", Example_fields); }), "File access denied");
    EXPECT_EQ(Open_descriptor_count(), descriptors);
}

TEST_F(Control_data_file, OtherFailuresCarryTheSystemErrorNumber)
{
    int descriptors = Open_descriptor_count();
    // A plain file stands where the path expects a folder, so Save fails with a system error,
    // which the message carries as a number.
    std::ofstream(folder + "/plain") << "x";
    EXPECT_EQ(Message_of([&] { control_data::Save(folder + "/plain/talvern.txt", Example_fields); }), "I/O error 20");
    EXPECT_EQ(Open_descriptor_count(), descriptors);
}

TEST_F(Control_data_file, AFailedSaveLeavesTheStoredFileByteForByte)
{
    const std::string stored = "100 15 50 10 .6 20 70 45 ";
    Write_raw(stored);
    // Both limits are below the 16 bytes of the new text. Each save must report "Disk full",
    // whether nothing or only part of the text could be written.
    for (const rlim_t limit : {rlim_t{0}, rlim_t{10}}) {
        SCOPED_TRACE(limit);
        test_support::File_size_limit small_disk(limit);
        EXPECT_EQ(Message_of([&] { control_data::Save(path, {"1", "2", "3", "4", "5", "6", "7", "8"}); }), "Disk full");
    }
    // The old content, the single folder entry and a successful load together show that the failed
    // saves touched nothing.
    EXPECT_EQ(Read_raw(), stored);
    EXPECT_EQ(std::distance(fs::directory_iterator(folder), {}), 1) << "a temporary file was left";
    EXPECT_EQ(Load_six().shown, (std::vector<std::string>{"100", "15", "50", "10", "0.6", "20"}));
}

// What else a user may find at the file's name. Reading refuses it at once,
// without waiting for a writer or a device, and "Daten löschen" leaves it
// alone. Saving writes to a device as to any device, to a pipe only while
// someone reads it (this one has no reader: an error, not a wait), and
// refuses a folder, which may hold more than the program's data.
enum class On_saving { no_reader, written_to, refused };

TEST_F(Control_data_file, SomethingElseAtTheNameIsNamedAndNeverWaitedFor)
{
    // The device case below is skipped when these devices are not available.
    const test_support::Private_devices devices; // the link's device is the test's own
    const struct {
        const char* name;
        std::function<void(const std::string&)> make;
        std::string kind;
        On_saving saving;
    } cases[] = {
        {"folder", [](const std::string& at) { fs::create_directories(at + "/inside"); }, "a folder", On_saving::refused},
        {"named pipe", [](const std::string& at) { ASSERT_EQ(mkfifo(at.c_str(), 0644), 0); }, "a named pipe",
         On_saving::no_reader},
        {"link to an endless device", [](const std::string& at) { fs::create_symlink("/dev/zero", at); }, "a device",
         On_saving::written_to},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        if (c.saving == On_saving::written_to && !devices.Unavailable().empty()) continue;
        // Clears whatever the previous case made at the name, so each case starts from the thing
        // it makes.
        fs::remove_all(path);
        c.make(path);
        // symlink_status describes the link itself, not its target, so later comparisons show
        // whether Delete or Save replaced the link.
        const auto kind = fs::symlink_status(path).type();
        const int descriptors = Open_descriptor_count();
        // An open or read that blocks would hang the test; the default action of SIGALRM ends the
        // process instead, and alarm(0) below cancels the timer.
        alarm(20); // a read that waits would hang the test: end it instead

        EXPECT_TRUE(control_data::Exists(path));
        Loaded loaded = Load_six();
        EXPECT_EQ(loaded.error, path + " is " + c.kind + ", not a file");
        EXPECT_EQ(loaded.shown, std::vector<std::string>(6));

        EXPECT_NO_THROW(control_data::Delete(path));
        EXPECT_EQ(fs::symlink_status(path).type(), kind);

        const std::string saved = Message_of([&] { control_data::Save(path, Example_fields); });
        switch (c.saving) {
        case On_saving::no_reader:
            EXPECT_EQ(saved, "I/O error 6");
            EXPECT_EQ(fs::symlink_status(path).type(), kind);
            break;
        case On_saving::written_to:
            EXPECT_EQ(saved, "no error");
            EXPECT_EQ(fs::symlink_status(path).type(), kind);
            break;
        case On_saving::refused:
            // Saving over a folder fails with the same message that loading gave, and the folder's
            // contents remain.
            EXPECT_EQ(saved, loaded.error);
            EXPECT_TRUE(fs::is_directory(path + "/inside"));
            break;
        }
        alarm(0);
        EXPECT_EQ(Open_descriptor_count(), descriptors);
    }
}

TEST_F(Control_data_file, ADanglingLinkIsReplacedAndNothingIsCreatedWhereItPoints)
{
    const std::string outside = folder + "/outside";
    fs::create_directory(outside);
    fs::create_symlink(outside + "/talvern.txt", path);

    // A link whose target is missing counts as no file at all.
    EXPECT_FALSE(control_data::Exists(path)); // so the start shows nothing and says nothing
    EXPECT_NO_THROW(control_data::Delete(path));
    control_data::Save(path, Example_fields);
    EXPECT_FALSE(fs::is_symlink(path));
    EXPECT_EQ(Read_raw(), "100 15 50 10 .6 20 70 45 ");
    // The save replaced the link with a regular file. The empty folder shows that nothing was
    // created at the link's target.
    EXPECT_TRUE(fs::is_empty(outside));
}

TEST_F(Control_data_file, ALinkToAFileIsReadAndDeletingRemovesOnlyTheLink)
{
    const std::string shared = folder + "/shared.txt";
    std::ofstream(shared) << "1 2 3 4 5 6 ";
    fs::create_symlink(shared, path);
    EXPECT_EQ(Load_six().shown, (std::vector<std::string>{"1", "2", "3", "4", "5", "6"}));
    control_data::Delete(path);
    // symlink_status is used so that a dangling link would still count as existing; the link
    // itself must be gone.
    EXPECT_FALSE(fs::exists(fs::symlink_status(path)));
    EXPECT_TRUE(fs::exists(shared));
}

TEST_F(Control_data_file, AHugeSparseFileOfNulCharactersReadsAsZeros)
{
    {
        // The block closes the stream before truncate extends the file.
        std::ofstream create(path);
    }
    // Extends the empty file to 1 GiB of zero bytes without writing them. NUL counts as white
    // space, so all six fields show 0, as they would for an empty file.
    ASSERT_EQ(truncate(path.c_str(), off_t{1} << 30), 0);
    Loaded loaded = Load_six();
    EXPECT_EQ(loaded.shown, std::vector<std::string>(6, "0"));
    EXPECT_EQ(loaded.error, std::nullopt);
}

TEST_F(Control_data_file, AFullDiskIsReportedWhenTheWrittenTextIsFlushed)
{
    const test_support::Private_devices devices;
    if (!devices.Unavailable().empty()) GTEST_SKIP() << devices.Unavailable();
    int descriptors = Open_descriptor_count();
    // Writes to /dev/full fail for lack of space; the failure must surface as "Disk full" with
    // nothing left open.
    EXPECT_EQ(Message_of([&] { control_data::Save("/dev/full", Example_fields); }), "Disk full");
    EXPECT_EQ(Open_descriptor_count(), descriptors);
}

TEST_F(Control_data_file, AFailedLoadLeavesTheFileClosedForTheNextSave)
{
    Write_raw("100 abc");
    int descriptors = Open_descriptor_count();
    EXPECT_EQ(Load_six().error, "Invalid numeric input");
    EXPECT_EQ(Open_descriptor_count(), descriptors);
    // After the failed load, the save and the next load both succeed on the same path.
    control_data::Save(path, Example_fields);
    EXPECT_EQ(Load_six().error, std::nullopt);
}

TEST(Control_data_path, JoinsFolderAndName)
{
    EXPECT_EQ(control_data::Data_file_path("/opt/talvern", "talvern.txt"), "/opt/talvern/talvern.txt");
    // An empty folder still gets the separator, which gives a path at the root.
    EXPECT_EQ(control_data::Data_file_path("", "talvern.txt"), "/talvern.txt");
}

} // namespace
