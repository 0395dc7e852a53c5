// Where the control-data file lives: beside a program that may write there,
// else in the user's data folder, with a file left beside a read-only
// program still read.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <set>
#include <string>

#include <sys/stat.h>

#include "control_data_file.h"
#include "control_data_location.h"
#include "immutable_folder.h"
#include "run_time_errors.h"

namespace fs = std::filesystem;

namespace {

// Each case passes the environment values in as arguments, so the real environment is never read.
// A null, empty or relative XDG_DATA_HOME falls back to the home folder plus ".local/share". An
// absolute one is used as it stands, and "talvern" is appended in both cases.
TEST(User_data_folder, FollowsXdgDataHomeWhenAbsoluteElseTheHomeFolder)
{
    struct Case {
        const char* name;
        const char* xdg_data_home;
        const char* home;
        std::string expected;
    };
    const Case cases[] = {
        {"absolute XDG_DATA_HOME", "/data/anna", "/home/anna", "/data/anna/talvern"},
        {"XDG_DATA_HOME unset", nullptr, "/home/anna", "/home/anna/.local/share/talvern"},
        {"XDG_DATA_HOME empty", "", "/home/anna", "/home/anna/.local/share/talvern"},
        {"relative XDG_DATA_HOME is ignored", "data", "/home/anna", "/home/anna/.local/share/talvern"},
    };
    for (const Case& c : cases) EXPECT_EQ(control_data::User_data_folder(c.xdg_data_home, c.home), c.expected) << c.name;
}

// A program folder and a user data folder, both fresh; the user folder does
// not exist until something creates it.
class Control_data_location : public ::testing::Test {
protected:
    void SetUp() override
    {
        // mkdtemp replaces the XXXXXX in place and creates the folder, so each test gets a root of
        // its own.
        std::string pattern = (fs::temp_directory_path() / "control_data_location_XXXXXX").string();
        ASSERT_NE(mkdtemp(pattern.data()), nullptr);
        root = pattern;
        fs::create_directory(root + "/program");
        // Only the program folder exists at this point; the user folder under root/data is created
        // later by Write or Create_folder. beside and own are the two candidate file paths that
        // every check compares against.
        places = {root + "/program", root + "/data/talvern", "talvern.txt"};
        beside = places.program_folder + "/talvern.txt";
        own = places.user_folder + "/talvern.txt";
    }
    void TearDown() override { fs::remove_all(root); }

    static void Write(const std::string& path, const std::string& bytes)
    {
        // Missing parent folders are created first, so a file can be written into the user folder
        // even when that folder does not exist yet.
        fs::create_directories(fs::path(path).parent_path());
        std::ofstream(path, std::ios::binary) << bytes;
    }

    std::string root;
    control_data::Places places;
    std::string beside;
    std::string own;
};

TEST_F(Control_data_location, ChoosesByWhatThePlacesHoldAndWhoMayWrite)
{
    struct Case {
        const char* name;
        bool folder_writable;
        bool file_beside;
        bool file_beside_writable;
        bool file_in_data_folder;
        bool read_beside;
        bool save_beside;
    };
    const Case cases[] = {
        {"writable folder, no file", true, false, false, false, true, true},
        {"writable folder and file", true, true, true, false, true, true},
        {"writable folder wins over a data-folder file", true, true, true, true, true, true},
        {"read-only folder, no file", false, false, false, false, false, false},
        {"read-only folder, file beside it is still read", false, true, false, false, true, false},
        {"read-only folder, data-folder file comes first", false, true, false, true, false, false},
        {"read-only folder, data-folder file only", false, false, false, true, false, false},
        {"read-only file in a writable folder", true, true, false, false, true, false},
    };
    for (const Case& c : cases) {
        // Each case starts by removing both files and the user folder, so files left by an earlier
        // case cannot change the choice.
        fs::remove_all(places.user_folder);
        fs::remove(beside);
        if (c.file_beside) Write(beside, "1 2 3 4 .5 6 ");
        if (c.file_in_data_folder) Write(own, "7 8 9 10 .2 11 ");
        std::set<std::string> read_only;
        if (!c.folder_writable) read_only.insert(places.program_folder);
        if (!c.file_beside_writable) read_only.insert(beside);
        // Real permissions are not changed here: a path counts as writable unless it is listed in
        // read_only, and the location functions receive that test as may_write.
        auto may_write = [&](const std::string& path) { return !read_only.count(path); };

        // Any read that is not beside the program goes to own. For example, in "read-only folder,
        // data-folder file comes first" both files exist, yet own is expected.
        EXPECT_EQ(control_data::Path_to_read(places, may_write), c.read_beside ? beside : own) << c.name;
        EXPECT_EQ(control_data::Path_to_save(places, may_write), c.save_beside ? beside : own) << c.name;
        // Keeps_file_beside_program must agree with Path_to_save in every case.
        EXPECT_EQ(control_data::Keeps_file_beside_program(places, may_write), c.save_beside) << c.name;
    }
}

// The real check on a folder that even root may not write to: the first run
// reads the file beside the program, saves into the data folder, and every
// later start reads that.
TEST_F(Control_data_location, AReadOnlyProgramFolderMovesTheFileToTheDataFolder)
{
    // The file is written before the folder is locked, because afterwards nothing can be added to
    // it.
    Write(beside, "1 2 3 4 .5 6 7 8 ");
    Immutable_folder read_only(places.program_folder);
    // set tells whether the attribute could be applied; without it the test is skipped instead of
    // failing.
    if (!read_only.set) GTEST_SKIP() << "the immutable attribute needs root on a file system that has it";

    // Without a may_write argument, the real file system decides who may write.
    EXPECT_EQ(control_data::Path_to_read(places), beside);
    const std::string path = control_data::Path_to_save(places);
    ASSERT_EQ(path, own);
    // The user folder has to exist before Save writes into it.
    control_data::Create_folder(places.user_folder);
    control_data::Save(path, {"100", "15", "100", "15", ".5", "20", "60", "100"});

    EXPECT_EQ(control_data::Path_to_read(places), own);
    std::ifstream in(own, std::ios::binary);
    // The stored form is each of the eight texts followed by one space.
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), {}), "100 15 100 15 .5 20 60 100 ");
}

TEST_F(Control_data_location, AWritableProgramFolderKeepsTheFileBesideIt)
{
    EXPECT_TRUE(control_data::May_write(places.program_folder));
    EXPECT_EQ(control_data::Path_to_read(places), beside);
    EXPECT_EQ(control_data::Path_to_save(places), beside);
}

TEST_F(Control_data_location, CreatesMissingFoldersPrivateToTheUser)
{
    const std::string parent = root + "/data";
    control_data::Create_folder(places.user_folder);
    // The parent is checked as well, so Create_folder must also create the missing intermediate
    // folder, and each created folder must have mode 0700.
    for (const std::string& folder : {parent, places.user_folder}) {
        struct stat info;
        ASSERT_EQ(stat(folder.c_str(), &info), 0) << folder;
        EXPECT_TRUE(S_ISDIR(info.st_mode)) << folder;
        EXPECT_EQ(info.st_mode & 0777, 0700u) << folder;
    }
    // An existing folder keeps its mode.
    fs::permissions(places.user_folder, fs::perms::owner_all | fs::perms::group_read | fs::perms::group_exec);
    // After the folder is loosened to 0750, a second call must neither throw nor reset the mode.
    EXPECT_NO_THROW(control_data::Create_folder(places.user_folder));
    EXPECT_EQ(fs::status(places.user_folder).permissions() & fs::perms::all,
              fs::perms::owner_all | fs::perms::group_read | fs::perms::group_exec);
}

TEST_F(Control_data_location, AFolderThatCannotBeCreatedGivesTheFileError)
{
    // A plain file at the would-be parent path makes folder creation fail.
    Write(root + "/plain", "x");
    try {
        control_data::Create_folder(root + "/plain/talvern");
        FAIL() << "no error";
    } catch (const platform::EInOutError& e) {
        // The failure must surface as EInOutError carrying exactly this text.
        EXPECT_STREQ(e.what(), "I/O error 20");
    }
}

} // namespace
