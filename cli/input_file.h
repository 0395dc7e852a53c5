#pragma once
// Opening a data file for reading, apart from the readers (which take any
// std::istream, so that other front ends can feed them): a folder is
// refused, and a named pipe never makes the program wait for a writer that
// is not there (it then reads as an empty file).

#include <istream>
#include <memory>
#include <streambuf>
#include <string>

namespace cli {

class Input_file {
public:
    // Throws series::Input_error naming path and the reason.
    explicit Input_file(const std::string& path);
    ~Input_file();
    Input_file(const Input_file&) = delete;
    Input_file& operator=(const Input_file&) = delete;

    std::istream& Stream() { return *stream; }
    // The file's size when it is a regular file, else 0.
    std::uint64_t Size() const { return size; }

private:
    int descriptor = -1;
    std::uint64_t size = 0;
    std::unique_ptr<std::streambuf> buffer;
    std::unique_ptr<std::istream> stream;
};

} // namespace cli
