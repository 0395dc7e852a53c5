#pragma once
// The bounds every data file is read within, so that memory stays a small
// multiple of one row whatever the file holds: a file that passes one (an
// endless line, a header of a hundred thousand columns) stops with a message
// naming its line.

#include <cstddef>

namespace series {

struct Input_limits {
    std::size_t row_bytes = std::size_t{1} << 20; // one row, quoted line breaks included: 1 MiB
    std::size_t columns = 10000;                  // fields of one row, the header's too
};

} // namespace series
