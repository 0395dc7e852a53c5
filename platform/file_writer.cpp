/*
 * Writes byte strings to an open descriptor, looping over partial writes and retrying interrupted
 * ones. Replaces whole files by streaming bytes into a Replacing_file that is committed only after
 * the write succeeds.
 */
#include "file_writer.h"

#include <cerrno>

#include <unistd.h>

#include "replacing_file.h"
#include "run_time_errors.h"

namespace platform {

int Try_write_all(int fd, std::string_view bytes) noexcept
{
    while (!bytes.empty()) {
        const ssize_t n = ::write(fd, bytes.data(), bytes.size());
        if (n < 0) {
            if (errno == EINTR) continue;
            return errno;
        }
        if (n == 0) return EIO; // no progress: never spin
        bytes.remove_prefix(static_cast<size_t>(n));
    }
    return 0;
}

void Write_all(int fd, std::string_view bytes)
{
    if (const int error = Try_write_all(fd, bytes)) throw File_error(error);
}

void Write_file_bytes(const std::string& path, const std::string& bytes)
{
    // If Write throws, Commit is never reached.
    Replacing_file file(path);
    file.Write(bytes);
    file.Commit();
}

} // namespace platform
