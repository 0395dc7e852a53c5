#pragma once
// Standard output as the program writes it: a buffer over descriptor 1 that
// keeps the system's reason when a write fails (a full disk, a pipe whose
// reader is gone while SIGPIPE is ignored), so that the run can stop with a
// message instead of losing the table silently.

#include <ostream>
#include <streambuf>
#include <string>
#include <vector>

namespace cli {

class Descriptor_buffer : public std::streambuf {
public:
    explicit Descriptor_buffer(int fd);
    ~Descriptor_buffer() override;
    // The errno value of the first write that failed; 0 while none has.
    int Error() const { return error; }

protected:
    int_type overflow(int_type c) override;
    int sync() override;

private:
    int Flush();

    int fd;
    int error = 0;
    std::vector<char> buffer;
};

// Why writing to out failed: the system's reason where out writes to a
// Descriptor_buffer, a general one otherwise.
std::string Failure_of(const std::ostream& out);

} // namespace cli
