#include "file_writer.h"

#include <cerrno>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "replacing_file.h"
#include "run_time_errors.h"

namespace platform {

namespace {

bool Is_device(const std::string& path)
{
    struct stat target;
    return ::stat(path.c_str(), &target) == 0 && (S_ISCHR(target.st_mode) || S_ISBLK(target.st_mode));
}

void Write_device(const std::string& path, const std::string& bytes)
{
    const int device = ::open(path.c_str(), O_WRONLY | O_CLOEXEC | O_NOCTTY);
    if (device < 0) throw File_error(errno);
    try {
        Write_all(device, bytes);
    } catch (...) {
        ::close(device);
        throw;
    }
    if (::close(device) != 0) throw File_error(errno);
}

} // namespace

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

void Write_file_bytes(const std::string& path, const std::string& bytes)
{
    if (Is_device(path)) return Write_device(path, bytes);
    Replacing_file file(path);
    file.Write(bytes);
    file.Commit();
}

} // namespace platform
