#include "file_writer.h"

#include <cerrno>
#include <fcntl.h>
#include <unistd.h>

#include "run_time_errors.h"

namespace platform {

namespace {

class File_descriptor {
public:
    explicit File_descriptor(int fd) : fd(fd) {}
    ~File_descriptor()
    {
        if (fd >= 0) ::close(fd);
    }
    File_descriptor(const File_descriptor&) = delete;
    File_descriptor& operator=(const File_descriptor&) = delete;

    int Get() const { return fd; }
    // Closes now, so that a failed close (a late write error) is reported.
    int Close()
    {
        const int result = ::close(fd);
        fd = -1;
        return result;
    }

private:
    int fd;
};

} // namespace

void Write_file_bytes(const std::string& path, const std::string& bytes)
{
    File_descriptor file(::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666));
    if (file.Get() < 0) throw File_error(errno);
    size_t written = 0;
    while (written < bytes.size()) {
        const ssize_t n = ::write(file.Get(), bytes.data() + written, bytes.size() - written);
        if (n < 0) {
            if (errno == EINTR) continue;
            throw File_error(errno);
        }
        if (n == 0) throw File_error(EIO); // no progress: never spin
        written += static_cast<size_t>(n);
    }
    if (file.Close() != 0) throw File_error(errno);
}

} // namespace platform
