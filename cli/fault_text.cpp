/*
 * Turns the errno value of a failed file operation into a short English reason, and builds "PATH:
 * reason" lines for reads and writes. Both builders start from Fault_text's shared wording, then
 * sharpen a few cases by probing the file system again: a missing file whose folder is missing
 * too, a refusal split between file and folder, and a named pipe with no reader.
 */
#include "fault_text.h"

#include <cerrno>
#include <cstring>

#include <sys/stat.h>
#include <unistd.h>

namespace cli {

namespace {

bool Exists(const std::string& path)
{
    struct stat info;
    // lstat does not follow a link, so a link pointing at nothing still exists here.
    return ::lstat(path.c_str(), &info) == 0;
}

// Followed through links: a link to nothing is no folder.
bool Folder_exists(const std::string& path)
{
    struct stat info;
    return ::stat(path.c_str(), &info) == 0;
}

bool Is_named_pipe(const std::string& path)
{
    struct stat info;
    return ::stat(path.c_str(), &info) == 0 && S_ISFIFO(info.st_mode);
}

bool Is_refusal(int error) { return error == EACCES || error == EPERM; }

} // namespace

std::string Folder_of(const std::string& path)
{
    // Trailing slashes go first, so "a/b/" yields "a" rather than "a/b".
    std::string folder = path;
    while (folder.size() > 1 && folder.back() == '/') folder.pop_back();
    const auto slash = folder.rfind('/');
    if (slash == std::string::npos) return ".";
    folder.resize(slash);
    while (folder.size() > 1 && folder.back() == '/') folder.pop_back();
    // For "/x" the slash sits at 0, the resize leaves an empty string, and the root "/" is
    // returned.
    return folder.empty() ? "/" : folder;
}

std::string Fault_text(int error)
{
    switch (error) {
    case ENOENT:
        return "no such file";
    case ENOTDIR:
        return "a part of the path is a file, not a folder";
    case EISDIR:
        return "a folder, not a file";
    case ELOOP:
        return "a loop of symbolic links";
    case ENAMETOOLONG:
        return "the name is too long for the file system";
    case EACCES:
    case EPERM:
        return "no permission";
    case EROFS:
        return "the file system is mounted read-only";
    case ENOSPC:
        return "no space left on the disk";
    case EDQUOT:
        return "the disk quota is used up";
    case EFBIG:
        return "the file would exceed the largest size allowed";
    case ENXIO:
        return "no such device, or a named pipe with no program reading it";
    case ETXTBSY:
        return "the file is a running program";
    case EMFILE:
    case ENFILE:
        return "too many open files";
    case EIO:
        return "the device failed to read or write (input/output error)";
    case EPIPE:
        return "the program reading the pipe has ended";
    case EAGAIN:
        return "the file changed while it was opened";
    default:
        // Codes not listed fall back to the C library's own text.
        return std::strerror(error);
    }
}

std::string Input_fault(const std::string& path, int error)
{
    std::string reason = Fault_text(error);
    // With the folder present, ENOENT keeps "no such file".
    if (error == ENOENT && !Folder_exists(Folder_of(path)))
        reason = "no such folder";
    else if (Is_refusal(error))
        reason = "no permission to read it";
    return path + ": " + reason;
}

std::string Output_fault(const std::string& path, int error)
{
    std::string reason = Fault_text(error);
    if (error == ENOENT && !Folder_exists(Folder_of(path)))
        reason = "no such folder";
    else if (Is_refusal(error))
        reason = Exists(path) && ::access(path.c_str(), W_OK) != 0 ? "no permission to write this file"
                                                                   : "no permission to write in its folder";
    else if (error == ENXIO && Is_named_pipe(path))
        reason = "a named pipe with no program reading it (start the reader first)";
    return path + ": " + reason;
}

} // namespace cli
