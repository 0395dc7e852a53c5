/*
 * Chooses where the control-data file is read, saved and deleted. Keeps_file_beside_program is the
 * one test that both Path_to_read and Path_to_save rest on, and its write check can be passed in,
 * so the choice can be tried without real permissions. The user's data folder comes from
 * XDG_DATA_HOME, HOME or the account's entry, and Create_folder makes the save path's folder
 * before the file is written there.
 */
#include "control_data_location.h"

#include <cerrno>
#include <cstdlib>

#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include "control_data_file.h"
#include "run_time_errors.h"

namespace control_data {
namespace {

const char* const Program_folder_name = "talvern";

bool Is_folder(const std::string& path)
{
    struct stat info;
    return ::stat(path.c_str(), &info) == 0 && S_ISDIR(info.st_mode);
}

std::string Account_home()
{
    const passwd* account = ::getpwuid(::getuid());
    return account && account->pw_dir ? account->pw_dir : "";
}

} // namespace

bool May_write(const std::string& path) { return ::access(path.c_str(), W_OK) == 0; }

std::string User_data_folder(const char* xdg_data_home, const char* home)
{
    // The standard ignores a relative XDG_DATA_HOME, as it would depend on
    // the folder the program was started from.
    if (xdg_data_home && xdg_data_home[0] == '/') return Data_file_path(xdg_data_home, Program_folder_name);
    std::string base = home ? home : "";
    return base + "/.local/share/" + Program_folder_name;
}

std::string User_data_folder()
{
    const char* home = std::getenv("HOME");
    // Declared outside the if, so that the pointer taken from it stays valid until the call below.
    std::string account_home;
    if (!home || !*home) {
        account_home = Account_home();
        home = account_home.c_str();
    }
    return User_data_folder(std::getenv("XDG_DATA_HOME"), home);
}

bool Keeps_file_beside_program(const Places& places, const Write_check& may_write)
{
    // An empty folder stands for the root, as in Data_file_path.
    const std::string folder = places.program_folder.empty() ? "/" : places.program_folder;
    const std::string beside = Data_file_path(places.program_folder, places.file_name);
    // A file not yet beside the program needs only a writable folder; an existing one must itself
    // be writable, so a read-only file there sends saving to the user's folder.
    return may_write(folder) && (!File_exists(beside) || may_write(beside));
}

std::string Path_to_read(const Places& places, const Write_check& may_write)
{
    const std::string beside = Data_file_path(places.program_folder, places.file_name);
    if (Keeps_file_beside_program(places, may_write)) return beside;
    const std::string own = Data_file_path(places.user_folder, places.file_name);
    if (!File_exists(own) && File_exists(beside)) return beside;
    return own;
}

std::string Path_to_save(const Places& places, const Write_check& may_write)
{
    return Data_file_path(Keeps_file_beside_program(places, may_write) ? places.program_folder : places.user_folder,
                          places.file_name);
}

void Create_folder(const std::string& folder)
{
    if (folder.empty() || Is_folder(folder)) return;
    const auto slash = folder.find_last_of('/');
    // Parents are made first, from the top down: for /a/b/c, /a is created, then /a/b, then
    // /a/b/c; slash > 0 stops before the root.
    if (slash != std::string::npos && slash > 0) Create_folder(folder.substr(0, slash));
    if (::mkdir(folder.c_str(), 0700) != 0 && errno != EEXIST) throw platform::File_error(errno);
}

} // namespace control_data
