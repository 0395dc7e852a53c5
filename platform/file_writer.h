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
// A symbolic link at path is replaced by the file, never followed, so no file
// is ever created elsewhere. A regular file that is replaced passes its
// permissions on; a new file gets those of a file created under the umask.
// A device at path (a printer port, /dev/null) is written to directly, as it
// holds no file to keep.
void Write_file_bytes(const std::string& path, const std::string& bytes);

// Writes all of bytes to the open file fd, again after an interruption.
// Throws File_error(errno).
void Write_all(int fd, std::string_view bytes);

} // namespace platform
