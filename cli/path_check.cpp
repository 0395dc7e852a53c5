#include "path_check.h"

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <optional>

#include <sys/stat.h>
#include <unistd.h>

#include <CLI/CLI.hpp>

#include "fault_text.h"

namespace cli {

namespace {

bool Is_standard_stream(const std::string& path) { return path == "-"; }

// What a name leads to. A name that does not exist yet has no file, only
// its canonical path: the canonical folder and the last name, so that
// "new.csv", "./new.csv" and "sub/../new.csv" meet before either exists.
struct Identity {
    std::optional<std::pair<dev_t, ino_t>> file;
    std::string canonical; // empty when it cannot be found
};

std::string Real_path(const std::string& path)
{
    char resolved[PATH_MAX];
    return ::realpath(path.c_str(), resolved) ? std::string(resolved) : std::string();
}

Identity Identity_of(const std::string& path)
{
    Identity identity;
    struct stat info;
    if (::stat(path.c_str(), &info) == 0) identity.file = std::pair{info.st_dev, info.st_ino};
    identity.canonical = Real_path(path);
    if (identity.canonical.empty() && errno == ENOENT) {
        // A new name, or a link to nothing, which is replaced itself.
        const std::string folder = Real_path(Folder_of(path));
        const auto slash = path.find_last_of('/');
        const std::string last = slash == std::string::npos ? path : path.substr(slash + 1);
        if (!folder.empty() && !last.empty() && last != "." && last != "..")
            identity.canonical = (folder == "/" ? "" : folder) + "/" + last;
    }
    return identity;
}

bool Same(const std::string& a, const std::string& b)
{
    if (a == b) return true;
    const Identity first = Identity_of(a), second = Identity_of(b);
    if (first.file && first.file == second.file) return true;
    return !first.canonical.empty() && first.canonical == second.canonical;
}

// 0 when the input can be opened as far as a look tells, else the errno.
int Input_fault_of(const std::string& path)
{
    struct stat info;
    if (::stat(path.c_str(), &info) != 0) return errno;
    if (S_ISDIR(info.st_mode)) return EISDIR;
    return 0;
}

// 0 when the output can be written as far as a look tells, else the errno:
// a regular file is replaced by a new one beside it, so both it and its
// folder must be writable; a new name needs a writable folder.
int Output_fault_of(const std::string& path)
{
    if (path.back() == '/') return EISDIR;
    struct stat info;
    if (::stat(path.c_str(), &info) == 0) {
        if (S_ISDIR(info.st_mode)) return EISDIR;
        // A device or a pipe is opened when the run writes to it, and a name
        // of the file standard output writes (/dev/stdout) joins it.
        struct stat standard;
        if (!S_ISREG(info.st_mode) || (::fstat(STDOUT_FILENO, &standard) == 0 && standard.st_dev == info.st_dev &&
                                       standard.st_ino == info.st_ino))
            return 0;
        if (::access(path.c_str(), W_OK) != 0) return errno;
        const std::string real = Real_path(path);
        if (real.empty()) return errno;
        return ::access(Folder_of(real).c_str(), W_OK | X_OK) != 0 ? errno : 0;
    }
    if (errno != ENOENT) return errno;
    const std::string folder = Folder_of(path);
    if (::stat(folder.c_str(), &info) != 0) return errno;
    if (!S_ISDIR(info.st_mode)) return ENOTDIR;
    return ::access(folder.c_str(), W_OK | X_OK) != 0 ? errno : 0;
}

} // namespace

void Check_inputs_and_outputs(const std::vector<Input_name>& inputs, const std::vector<Output_name>& outputs)
{
    std::vector<Input_name> files;
    for (const auto& input : inputs)
        if (!input.path.empty() && !Is_standard_stream(input.path)) files.push_back(input);
    std::vector<Output_name> given;
    for (const auto& output : outputs)
        if (!output.path.empty()) given.push_back(output);

    for (const auto& input : files)
        if (const int error = Input_fault_of(input.path)) throw Path_error(Input_fault(input.path, error));
    for (const auto& output : given)
        if (!Is_standard_stream(output.path))
            if (const int error = Output_fault_of(output.path)) throw Path_error(Output_fault(output.path, error));

    for (size_t i = 0; i < given.size(); ++i) {
        const Output_name& output = given[i];
        if (!Is_standard_stream(output.path))
            for (const auto& input : files)
                if (Same(output.path, input.path))
                    throw CLI::ValidationError(output.option, "\"" + output.path + "\" is " + input.what +
                                                                  "; it would be replaced");
        for (size_t j = 0; j < i; ++j) {
            const Output_name& earlier = given[j];
            const bool both_standard = Is_standard_stream(output.path) && Is_standard_stream(earlier.path);
            const bool both_files = !Is_standard_stream(output.path) && !Is_standard_stream(earlier.path);
            if (both_standard || (both_files && Same(output.path, earlier.path)))
                throw CLI::ValidationError(output.option,
                                           output.what + " and " + earlier.what + " would go to the same place");
        }
    }
}

} // namespace cli
