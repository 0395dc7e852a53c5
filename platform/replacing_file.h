#pragma once
// A file written piece by piece that replaces its destination only when the
// writer says it is complete: the pieces go to a temporary file beside the
// destination, and Commit renames it into place. A run that fails before
// Commit leaves the destination as it was and no temporary file behind.
// A regular file that is replaced passes its permissions (and, for root, its
// owner) on; a new file gets those of a file created under the umask. A link
// at the destination is replaced, never followed. A regular file that the
// user may not write is not replaced ("File access denied").

#include <string>
#include <string_view>

namespace platform {

class Replacing_file {
public:
    // Creates the temporary file in path's folder. Throws File_error(errno).
    explicit Replacing_file(std::string path);
    // Removes the temporary file unless it was committed.
    ~Replacing_file();
    Replacing_file(const Replacing_file&) = delete;
    Replacing_file& operator=(const Replacing_file&) = delete;

    // Appends bytes unchanged. Throws File_error(errno).
    void Write(std::string_view bytes);
    // Writes what is buffered, flushes it to the disk and renames the
    // temporary file to path. Throws File_error(errno); the destination is
    // then unchanged.
    void Commit();

    const std::string& Path() const { return path; }

private:
    void Flush_buffer();

    std::string path;
    std::string temporary_path;
    int fd = -1;
    std::string buffer;
    bool committed = false;
};

} // namespace platform
