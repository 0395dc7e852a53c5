#pragma once
// Where the table or the reports go: standard output, or a file that the run
// puts in place only when it succeeds (platform::Replacing_file: a temporary
// file renamed over a regular one; a device or a pipe written to directly).
// A name that leads to the file standard output already writes, such as
// /dev/stdout with standard output sent to a file, is standard output
// itself: replacing that file would lose what goes there.

#include <memory>
#include <ostream>
#include <stdexcept>
#include <string>

#include "replacing_file.h"
#include "run_time_errors.h"
#include "table.h"

namespace cli {

// An output that cannot be written; the message names it and is complete.
class Output_error : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

class Output_file {
public:
    // path "" or "-" is standard output, out. Throws Output_error.
    Output_file(const std::string& path, std::ostream& out);
    // The sink refers to the object: it stays where it was made.
    Output_file(const Output_file&) = delete;
    Output_file& operator=(const Output_file&) = delete;

    // Where the bytes go. Throws Output_error once a write fails.
    series::Sink sink;
    // Puts the file in place. Throws Output_error.
    void Commit();

private:
    std::unique_ptr<platform::Replacing_file> file;
};

// The error for a failed write of path, in the command line's words.
Output_error Output_failure(const std::string& path, const platform::EInOutError& e);

// Standard output flushed. Throws Output_error when any of it failed.
void Check_written(std::ostream& out);

} // namespace cli
