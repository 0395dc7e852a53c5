#include "replacing_file.h"

#include <atomic>
#include <cerrno>
#include <climits>
#include <cstdlib>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "file_writer.h"
#include "run_time_errors.h"
#include "temporary_files.h"

namespace platform {

namespace {

// Writes are gathered to this size, so that a table written row by row costs
// one system call per block, not per row.
constexpr size_t Buffer_size = 1 << 16;

std::atomic<unsigned> temporary_counter{0};

bool Is_link(const std::string& path)
{
    struct stat info;
    return ::lstat(path.c_str(), &info) == 0 && S_ISLNK(info.st_mode);
}

// A link is followed only where a plain write would follow it: the system
// refuses, for one, a link that another user planted in a shared folder such
// as /tmp. The file is opened without being truncated, so it stays as it is.
void Check_link_may_be_followed(const std::string& path)
{
    const int file = ::open(path.c_str(), O_WRONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (file < 0) throw File_error(errno);
    ::close(file);
}

std::string Real_path_of(const std::string& path)
{
    char resolved[PATH_MAX];
    if (::realpath(path.c_str(), resolved) == nullptr) throw File_error(errno);
    return resolved;
}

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

Replacing_file::Replacing_file(std::string destination) : path(std::move(destination)), replaced_path(path)
{
    struct stat target;
    if (::stat(path.c_str(), &target) != 0) {
        const int error = errno;
        if (error != ENOENT) throw File_error(error);
        // A new name, or a link to nothing, which is replaced itself: it
        // holds no file to keep, and following it would create one wherever
        // it points.
        Create_temporary();
        return;
    }
    if (S_ISDIR(target.st_mode)) throw File_error(EISDIR);
    // A device or a pipe holds no file to keep: renaming over it would put a
    // regular file in the place of, say, /dev/null.
    if (!S_ISREG(target.st_mode)) {
        Open_stream();
        return;
    }
    // A file the user may not write stays as it is, as a write into it would:
    // the rename would otherwise replace a write-protected file silently.
    if (::access(path.c_str(), W_OK) != 0) throw File_error(errno);
    if (Is_link(path)) {
        Check_link_may_be_followed(path);
        replaced_path = Real_path_of(path);
    }
    Create_temporary();
}

Replacing_file::~Replacing_file()
{
    if (fd >= 0) ::close(fd);
    if (!streamed && !committed) ::unlink(temporary_path.c_str());
    Forget_temporary_file(temporary_slot);
}

void Replacing_file::Open_stream()
{
    // O_NONBLOCK: a pipe without a reader fails at once (ENXIO) instead of
    // waiting for one; the writes then block as usual.
    const int device = ::open(path.c_str(), O_WRONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (device < 0) throw File_error(errno);
    // What stands at the name may have changed since it was looked at; a
    // regular file is never written over in place.
    struct stat opened;
    int error = ::fstat(device, &opened) != 0 ? errno : S_ISREG(opened.st_mode) ? EAGAIN : 0;
    const int flags = error ? 0 : ::fcntl(device, F_GETFL);
    if (!error && (flags < 0 || ::fcntl(device, F_SETFL, flags & ~O_NONBLOCK) != 0)) error = errno;
    if (error) {
        ::close(device);
        throw File_error(error);
    }
    fd = device;
    streamed = true;
    buffer.reserve(Buffer_size);
}

void Replacing_file::Create_temporary()
{
    // A name of our own beside the destination (a rename works only within
    // one file system); O_EXCL never takes over another writer's file. The
    // mode leaves the permissions to the umask, as a plain create does.
    const std::string prefix = Temporary_prefix(replaced_path);
    Remove_stale_temporary_files(prefix);
    for (;;) {
        temporary_path = Temporary_name(prefix, ::getpid(), temporary_counter++);
        // Registered before it exists, so that a signal at any moment finds
        // it; a file of that name left by an earlier process may go too.
        temporary_slot = Register_temporary_file(temporary_path);
        fd = ::open(temporary_path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
        if (fd >= 0) break;
        const int error = errno;
        Forget_temporary_file(temporary_slot);
        temporary_slot = -1;
        if (error != EEXIST) throw File_error(error);
    }
    Take_over_owner_and_mode(fd, replaced_path);
    buffer.reserve(Buffer_size);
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
    // leaves the destination holding a truncated file. A device or a pipe
    // has nothing to flush (and refuses fsync).
    if (!streamed && ::fsync(fd) != 0) throw File_error(errno);
    const int result = ::close(fd);
    fd = -1;
    if (result != 0) throw File_error(errno);
    if (streamed) {
        committed = true;
        return;
    }
    if (::rename(temporary_path.c_str(), replaced_path.c_str()) != 0) throw File_error(errno);
    committed = true;
    Forget_temporary_file(temporary_slot);
    temporary_slot = -1;
    Flush_folder_of(replaced_path);
}

} // namespace platform
