#pragma once
// The command line's words for a failed file operation, one sentence per
// fault wherever it happens (opening an input, replacing an output, writing
// standard output), from the system's errno value. The desktop keeps its own
// fixed texts (run_time_errors.h); these are for the command line only.

#include <string>

namespace cli {

// What went wrong, in words, without a file name: "no space left on the
// disk", "a loop of symbolic links".
std::string Fault_text(int error);

// "PATH: reason" for a file being read. A missing name tells a missing
// folder from a missing file.
std::string Input_fault(const std::string& path, int error);

// "PATH: reason" for a file being written. A refused write tells a file the
// user may not write from a folder the user may not write in; a named pipe
// that nothing reads says so.
std::string Output_fault(const std::string& path, int error);

// The folder that holds the last name of path ("." for a bare name).
std::string Folder_of(const std::string& path);

} // namespace cli
