#pragma once
// Where the control-data file lives. A program run from a folder its user
// may write to (a build folder, a copied folder) keeps the file beside
// itself. An installed program cannot write there, so its file lives in the
// user's data folder, $XDG_DATA_HOME/talvern or ~/.local/share/talvern.
//
// Reading takes the data folder's file when it exists, else a file beside
// the program, so that figures left beside a program that has since become
// read-only still come back; writing then goes to the data folder, whose
// file is read from the next start on. "Daten löschen" deletes the file that
// was read; a file beside a read-only program stays and is read again.

#include <functional>
#include <string>

namespace control_data {

// Whether the current user may write to a file or folder (access W_OK).
// The immutable attribute and a read-only mount count, even for root.
bool May_write(const std::string& path);
using Write_check = std::function<bool(const std::string& path)>;

// The user's data folder for the file: $XDG_DATA_HOME/talvern when that is
// an absolute path, else <home>/.local/share/talvern. Either argument may be
// null (unset).
std::string User_data_folder(const char* xdg_data_home, const char* home);
// The same from this process's environment; without HOME, the home folder
// of the user's account.
std::string User_data_folder();

struct Places {
    std::string program_folder;
    std::string user_folder;
    std::string file_name;
};

// The file beside the program is used for everything while the program's
// folder, and the file when it exists, may be written.
bool Keeps_file_beside_program(const Places& places, const Write_check& may_write = May_write);

// The file to read at start-up, and to delete: see the rule above.
std::string Path_to_read(const Places& places, const Write_check& may_write = May_write);

// The file to write; its folder may not exist yet.
std::string Path_to_save(const Places& places, const Write_check& may_write = May_write);

// Creates the folder and any missing parents, each new one with mode 0700
// (private to the user, as the data folder's standard asks). Throws the
// platform's file error when a folder cannot be created.
void Create_folder(const std::string& folder);

} // namespace control_data
