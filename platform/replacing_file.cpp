#include "replacing_file.h"

#include <atomic>
#include <cerrno>
#include <fcntl.h>
#include <unistd.h>

#include "run_time_errors.h"

namespace platform {

namespace {

// Writes are gathered to this size, so that a table written row by row costs
// one system call per block, not per row.
constexpr size_t Buffer_size = 1 << 16;

std::atomic<unsigned> temporary_counter{0};

void Write_all(int fd, std::string_view bytes)
{
    while (!bytes.empty()) {
        const ssize_t n = ::write(fd, bytes.data(), bytes.size());
        if (n < 0) {
            if (errno == EINTR) continue;
            throw File_error(errno);
        }
        if (n == 0) throw File_error(EIO); // no progress: never spin
        bytes.remove_prefix(static_cast<size_t>(n));
    }
}

} // namespace

Replacing_file::Replacing_file(std::string destination) : path(std::move(destination))
{
    // A name of our own beside the destination (a rename works only within
    // one file system); O_EXCL never takes over another writer's file. The
    // mode leaves the permissions to the umask, as a plain create does.
    for (;;) {
        temporary_path = path + ".tmp-" + std::to_string(::getpid()) + "-" + std::to_string(temporary_counter++);
        fd = ::open(temporary_path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
        if (fd >= 0) break;
        if (errno != EEXIST) throw File_error(errno);
    }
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
    if (::rename(temporary_path.c_str(), path.c_str()) != 0) throw File_error(errno);
    committed = true;
}

} // namespace platform
