/*
 * Chooses where the written bytes go. For standard output the sink writes to the stream and throws
 * on its failure. Otherwise the constructor creates a platform::Replacing_file, the sink writes
 * into it, and Commit puts it in place. Platform I/O errors become Output_error.
 */
#include "output_file.h"

#include <sys/stat.h>
#include <unistd.h>

#include "fault_text.h"
#include "standard_output.h"

namespace cli {

namespace {

bool Is_standard_output(const std::string& path)
{
    // The comparison uses device and inode from stat, so a link to standard output's file also
    // counts.
    if (path.empty() || path == "-") return true;
    struct stat named, standard;
    return ::stat(path.c_str(), &named) == 0 && ::fstat(STDOUT_FILENO, &standard) == 0 &&
           named.st_dev == standard.st_dev && named.st_ino == standard.st_ino;
}

} // namespace

Output_file::Output_file(const std::string& path, std::ostream& out)
{
    if (Is_standard_output(path)) {
        // The sink holds out by reference, so out must outlive it.
        sink = [&out](std::string_view bytes) {
            out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
            if (!out) throw Output_error("standard output: " + Failure_of(out));
        };
        return;
    }
    try {
        file = std::make_unique<platform::Replacing_file>(path);
    } catch (const platform::EInOutError& e) {
        throw Output_failure(path, e);
    }
    // The sink captures this, which is why copying is deleted.
    sink = [this, path](std::string_view bytes) {
        try {
            file->Write(bytes);
        } catch (const platform::EInOutError& e) {
            throw Output_failure(path, e);
        }
    };
}

void Output_file::Commit()
{
    // Standard output has nothing to commit. Check_written covers it instead.
    if (!file) return;
    try {
        file->Commit();
    } catch (const platform::EInOutError& e) {
        throw Output_failure(file->Path(), e);
    }
}

Output_error Output_failure(const std::string& path, const platform::EInOutError& e)
{
    // An error with a system code is worded by Output_fault; otherwise the path is followed by the
    // exception text.
    return Output_error(e.System_error ? Output_fault(path, e.System_error) : path + ": " + e.what());
}

void Check_written(std::ostream& out)
{
    // Flushing first makes buffered write failures show in the stream state.
    out.flush();
    if (!out) throw Output_error("standard output: " + Failure_of(out));
}

} // namespace cli
