#pragma once
// Writing a whole file in one operation, with the run-time errors the user
// sees for a failure.

#include <string>
#include <string_view>

namespace platform {

// Replaces path by a file holding bytes unchanged, all at once, through a
// Replacing_file: the bytes go to a new file in the same folder, are flushed
// to disk, and that file is then renamed over path. A crash or a failure at
// any step leaves the old file as it was, byte for byte, and no temporary
// file behind; the failure throws File_error(errno): "File access denied",
// "Disk full" or "I/O error <n>" (a folder at path gives "I/O error 21").
//
// What stands at path is treated as Replacing_file says: only a regular
// file or a new name is replaced; a device or a pipe (a printer port,
// /dev/null) is written to directly, as it holds no file to keep; a link to
// a regular file replaces that file and stays a link; a link to nothing is
// replaced itself, never followed. A regular file that is replaced passes its permissions on; a new
// file gets those of a file created under the umask.
void Write_file_bytes(const std::string& path, const std::string& bytes);

// Writes all of bytes to the open file fd, again after an interruption.
// Throws File_error(errno).
void Write_all(int fd, std::string_view bytes);
// The same, for callers that report the failure themselves: returns 0, or
// the errno value of the write that failed.
int Try_write_all(int fd, std::string_view bytes) noexcept;

} // namespace platform
