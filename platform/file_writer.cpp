#include "file_writer.h"

#include <cerrno>
#include <cstdio>
#include <random>

#include <fcntl.h>
#include <sys/stat.h>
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

// Removes the temporary file on every way out but the one that renamed it.
class Temporary_name {
public:
    explicit Temporary_name(std::string path) : path(std::move(path)) {}
    ~Temporary_name()
    {
        if (!path.empty()) ::unlink(path.c_str());
    }
    Temporary_name(const Temporary_name&) = delete;
    Temporary_name& operator=(const Temporary_name&) = delete;

    const std::string& Get() const { return path; }
    void Keep() { path.clear(); }

private:
    std::string path;
};

void Write_all(int fd, const std::string& bytes)
{
    size_t written = 0;
    while (written < bytes.size()) {
        const ssize_t n = ::write(fd, bytes.data() + written, bytes.size() - written);
        if (n < 0) {
            if (errno == EINTR) continue;
            throw File_error(errno);
        }
        if (n == 0) throw File_error(EIO); // no progress: never spin
        written += static_cast<size_t>(n);
    }
}

std::string Folder_of(const std::string& path)
{
    const auto slash = path.rfind('/');
    if (slash == std::string::npos) return ".";
    if (slash == 0) return "/";
    return path.substr(0, slash);
}

// A hidden name beside the target that no file holds yet. O_EXCL neither
// opens an existing file nor follows a link planted at that name. The file is
// created with 0666, so the umask and a default ACL of the folder give it the
// permissions any new file there would get.
File_descriptor Create_temporary(const std::string& path, std::string& temporary_path)
{
    constexpr size_t Max_name_part = 200; // room for the suffix within a name's 255 bytes
    const std::string folder = Folder_of(path);
    const std::string name = path.substr(path.rfind('/') + 1).substr(0, Max_name_part);
    std::random_device source;
    for (int attempt = 0;; ++attempt) {
        char suffix[16];
        std::snprintf(suffix, sizeof suffix, ".%08x", static_cast<unsigned>(source()));
        temporary_path = folder + "/." + name + suffix;
        const int fd = ::open(temporary_path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOCTTY, 0666);
        if (fd >= 0) return File_descriptor(fd);
        if (errno != EEXIST || attempt == 100) throw File_error(errno);
    }
}

// A new file that takes the place of a regular one keeps its permissions
// and, where the system allows it, its owner.
void Take_over_owner_and_mode(int fd, const struct stat& old)
{
    if (::fchown(fd, old.st_uid, old.st_gid) != 0) {
        // Only root may give a file away; the new file stays the writer's.
    }
    if (::fchmod(fd, old.st_mode & 0777) != 0) throw File_error(errno);
}

// Flushes the folder's entry of the renamed file. The new file is in place
// already, so a failure here is not reported.
void Flush_folder(const std::string& folder)
{
    File_descriptor directory(::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (directory.Get() >= 0) ::fsync(directory.Get());
}

void Write_device(const std::string& path, const std::string& bytes)
{
    File_descriptor device(::open(path.c_str(), O_WRONLY | O_CLOEXEC | O_NOCTTY));
    if (device.Get() < 0) throw File_error(errno);
    Write_all(device.Get(), bytes);
    if (device.Close() != 0) throw File_error(errno);
}

bool Is_device(const std::string& path)
{
    struct stat target;
    return ::stat(path.c_str(), &target) == 0 && (S_ISCHR(target.st_mode) || S_ISBLK(target.st_mode));
}

} // namespace

void Write_file_bytes(const std::string& path, const std::string& bytes)
{
    if (Is_device(path)) return Write_device(path, bytes);

    struct stat old;
    const bool replaces_regular_file = ::lstat(path.c_str(), &old) == 0 && S_ISREG(old.st_mode);

    std::string temporary_path;
    File_descriptor file = Create_temporary(path, temporary_path);
    Temporary_name temporary(temporary_path);
    if (replaces_regular_file) Take_over_owner_and_mode(file.Get(), old);
    Write_all(file.Get(), bytes);
    if (::fsync(file.Get()) != 0) throw File_error(errno);
    if (file.Close() != 0) throw File_error(errno);
    // rename replaces whatever stands at path in one step; a link there is
    // replaced itself, not the file it points to.
    if (::rename(temporary.Get().c_str(), path.c_str()) != 0) throw File_error(errno);
    temporary.Keep();
    Flush_folder(Folder_of(path));
}

} // namespace platform
