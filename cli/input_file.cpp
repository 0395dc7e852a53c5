#include "input_file.h"

#include <array>
#include <cerrno>
#include <cstring>
#include <stdexcept>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "csv_reader.h"
#include "fault_text.h"

namespace cli {

namespace {

// Reads a file descriptor in blocks; a read interrupted by a signal is
// repeated.
class Descriptor_buffer final : public std::streambuf {
public:
    explicit Descriptor_buffer(int descriptor) : descriptor(descriptor) {}

protected:
    int_type underflow() override
    {
        if (gptr() < egptr()) return traits_type::to_int_type(*gptr());
        ssize_t count;
        do {
            count = ::read(descriptor, block.data(), block.size());
        } while (count < 0 && errno == EINTR);
        // A failed read throws, which the stream turns into its badbit: an
        // error, not the end of the file.
        if (count < 0) throw std::runtime_error(Fault_text(errno));
        if (count == 0) return traits_type::eof();
        setg(block.data(), block.data(), block.data() + count);
        return traits_type::to_int_type(*gptr());
    }

private:
    int descriptor;
    std::array<char, 1 << 16> block;
};

[[noreturn]] void Fail(const std::string& path, const std::string& reason) { throw series::Input_error(path + ": " + reason); }

} // namespace

Input_file::Input_file(const std::string& path)
{
    // Without O_NONBLOCK, opening a named pipe waits for a writer, maybe for
    // ever; with it the open returns at once and the reads below block as
    // usual once the flag is cleared (no writer: the end of the file).
    descriptor = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (descriptor < 0) throw series::Input_error(Input_fault(path, errno));
    struct stat status {};
    if (::fstat(descriptor, &status) != 0) {
        const int error = errno;
        ::close(descriptor);
        Fail(path, Fault_text(error));
    }
    if (S_ISDIR(status.st_mode)) {
        ::close(descriptor);
        Fail(path, Fault_text(EISDIR));
    }
    if (S_ISREG(status.st_mode)) size = static_cast<std::uint64_t>(status.st_size);
    const int flags = ::fcntl(descriptor, F_GETFL);
    if (flags >= 0) ::fcntl(descriptor, F_SETFL, flags & ~O_NONBLOCK);
    buffer = std::make_unique<Descriptor_buffer>(descriptor);
    stream = std::make_unique<std::istream>(buffer.get());
}

Input_file::~Input_file()
{
    stream.reset();
    buffer.reset();
    if (descriptor >= 0) ::close(descriptor);
}

} // namespace cli
