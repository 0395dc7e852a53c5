#pragma once
// A file written piece by piece that replaces its destination only when the
// writer says it is complete: the pieces go to a temporary file beside the
// destination, and Commit renames it into place. A run that fails before
// Commit leaves the destination as it was and no temporary file behind; a
// signal handler can remove the temporary file too (temporary_files.h), and
// what a writer killed outright left beside the destination goes when the
// next writer of it starts.
//
// Only a regular file or a new name is ever replaced:
// - a device, a named pipe or a socket at the destination is written to
//   directly, as a stream (a pipe without a reader is an error, not a wait);
// - a symbolic link is followed, where the system lets a plain write follow
//   it: a link to a device or pipe is written to, a link to a regular file
//   replaces that file and leaves the link as it is; a link to nothing is
//   replaced itself, so that no file is ever created where it points;
// - a folder is refused.
// A regular file that is replaced passes its permissions (and, for root, its
// owner) on; a new file gets those of a file created under the umask. A
// regular file that the user may not write is not replaced ("File access
// denied").

#include <string>
#include <string_view>

namespace platform {

class Replacing_file {
public:
    // Opens the device or creates the temporary file. Throws File_error(errno).
    explicit Replacing_file(std::string path);
    // Removes the temporary file unless it was committed.
    ~Replacing_file();
    Replacing_file(const Replacing_file&) = delete;
    Replacing_file& operator=(const Replacing_file&) = delete;

    // Appends bytes unchanged. Throws File_error(errno).
    void Write(std::string_view bytes);
    // Writes what is buffered; for a file, flushes it to the disk and renames
    // the temporary file into place. Throws File_error(errno); a replaced
    // file is then unchanged.
    void Commit();

    const std::string& Path() const { return path; }

private:
    void Open_stream();
    void Create_temporary();
    void Flush_buffer();

    std::string path;
    std::string replaced_path; // path, or the regular file a link at path leads to
    std::string temporary_path;
    int temporary_slot = -1;
    int fd = -1;
    bool streamed = false;
    std::string buffer;
    bool committed = false;
};

} // namespace platform
