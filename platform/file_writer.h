#pragma once
// Writing a whole file in one operation, with the run-time errors the user
// sees for a failure.

#include <string>

namespace platform {

// Creates path, or empties it when it exists, writes bytes unchanged and
// closes it. A failure at any step closes the file again and throws
// File_error(errno): "File access denied", "Disk full" or "I/O error <n>".
void Write_file_bytes(const std::string& path, const std::string& bytes);

} // namespace platform
