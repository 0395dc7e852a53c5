#include "replacing_file.h"

#include <atomic>
#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "file_writer.h"
#include "run_time_errors.h"

namespace platform {

namespace {

// Writes are gathered to this size, so that a table written row by row costs
// one system call per block, not per row.
constexpr size_t Buffer_size = 1 << 16;

std::atomic<unsigned> temporary_counter{0};

// A new file that takes the place of a regular one keeps its permissions
// and, where the system allows it, its owner. Both are kindnesses, not
// conditions of the save: a failure leaves the file as created.
void Take_over_owner_and_mode(int fd, const std::string& path)
{
    struct stat old;
    if (::lstat(path.c_str(), &old) != 0 || !S_ISREG(old.st_mode)) return;
    if (::fchown(fd, old.st_uid, old.st_gid) != 0) {
        // Only root may give a file away; the new file stays the writer's.
    }
    if (::fchmod(fd, old.st_mode & 0777) != 0) {
        // The writer owns the new file, so this does not fail in practice.
    }
}

// Flushes the folder's entry of the renamed file. The new file is in place
// already, so a failure here is not reported.
void Flush_folder_of(const std::string& path)
{
    const auto slash = path.rfind('/');
    const std::string folder = slash == std::string::npos ? "." : slash == 0 ? "/" : path.substr(0, slash);
    const int directory = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (directory < 0) return;
    ::fsync(directory);
    ::close(directory);
}

} // namespace

Replacing_file::Replacing_file(std::string destination) : path(std::move(destination))
{
    // A file the user may not write stays as it is, as a write into it would:
    // the rename would otherwise replace a write-protected file silently.
    struct stat existing;
    if (::lstat(path.c_str(), &existing) == 0 && S_ISREG(existing.st_mode) && ::access(path.c_str(), W_OK) != 0)
        throw File_error(errno);
    // A name of our own beside the destination (a rename works only within
    // one file system); O_EXCL never takes over another writer's file. The
    // mode leaves the permissions to the umask, as a plain create does.
    for (;;) {
        temporary_path = path + ".tmp-" + std::to_string(::getpid()) + "-" + std::to_string(temporary_counter++);
        fd = ::open(temporary_path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
        if (fd >= 0) break;
        if (errno != EEXIST) throw File_error(errno);
    }
    Take_over_owner_and_mode(fd, path);
    buffer.reserve(Buffer_size);
}

Replacing_file::~Replacing_file()
{
    if (fd >= 0) ::close(fd);
    if (!committed) ::unlink(temporary_path.c_str());
}

void Replacing_file::Flush_buffer()
{
    Write_all(fd, buffer);
    buffer.clear();
}

void Replacing_file::Write(std::string_view bytes)
{
    if (buffer.size() + bytes.size() > Buffer_size) {
        Flush_buffer();
        if (bytes.size() >= Buffer_size) {
            Write_all(fd, bytes);
            return;
        }
    }
    buffer.append(bytes);
}

void Replacing_file::Commit()
{
    Flush_buffer();
    // The data reach the disk before the name does, so that a crash never
    // leaves the destination holding a truncated file.
    if (::fsync(fd) != 0) throw File_error(errno);
    const int result = ::close(fd);
    fd = -1;
    if (result != 0) throw File_error(errno);
    // rename replaces whatever stands at path in one step; a link there is
    // replaced itself, never followed to create a file elsewhere.
    if (::rename(temporary_path.c_str(), path.c_str()) != 0) throw File_error(errno);
    committed = true;
    Flush_folder_of(path);
}

} // namespace platform
