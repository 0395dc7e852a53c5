/*
 * Buffers output for a descriptor in 64 KiB and writes it out whole on overflow, sync or
 * destruction. The first write error is kept and stops all later writes, so Failure_of can report
 * the system's reason for the failure.
 */
#include "standard_output.h"

#include <cstring>

#include "fault_text.h"
#include "file_writer.h"

namespace cli {

Descriptor_buffer::Descriptor_buffer(int fd) : fd(fd), buffer(1 << 16)
{
    setp(buffer.data(), buffer.data() + buffer.size());
}

Descriptor_buffer::~Descriptor_buffer() { Flush(); }

int Descriptor_buffer::Flush()
{
    // Pending bytes go out only while no error is recorded; Try_write_all's nonzero result becomes
    // the kept error.
    if (error == 0) error = platform::Try_write_all(fd, {pbase(), static_cast<size_t>(pptr() - pbase())});
    // After a failure the bytes are dropped: nothing can reach the reader.
    setp(buffer.data(), buffer.data() + buffer.size());
    return error == 0 ? 0 : -1;
}

Descriptor_buffer::int_type Descriptor_buffer::overflow(int_type c)
{
    // Flushing empties the buffer, which leaves room for c; eof tells the stream the write failed.
    if (Flush() != 0) return traits_type::eof();
    if (!traits_type::eq_int_type(c, traits_type::eof())) {
        *pptr() = traits_type::to_char_type(c);
        pbump(1);
    }
    return traits_type::not_eof(c);
}

int Descriptor_buffer::sync() { return Flush(); }

std::string Failure_of(const std::ostream& out)
{
    const auto* buffer = dynamic_cast<const Descriptor_buffer*>(out.rdbuf());
    return buffer && buffer->Error() != 0 ? Fault_text(buffer->Error()) : "the write failed";
}

} // namespace cli
