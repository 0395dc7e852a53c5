#pragma once
// Patients' ids seen so far in a file, so that an id given to two rows is
// pointed out once: both rows are still computed (they may be two sessions
// of one patient), but a table with one id twice should not surprise. The
// first Most_ids different ids are remembered, a few megabytes; past them a
// note says that later rows are not checked, so that memory stays bounded
// however long the file.

#include <cstddef>
#include <string>
#include <unordered_map>

#include "data_file.h"

namespace series {

class Repeated_ids {
public:
    static constexpr std::size_t Most_ids = 100000;

    // The note for standard error on this row (its id repeats an earlier
    // row's for the first time, or the ids remembered are full), or "".
    std::string Note_on(const Data_file& file, const Data_row& row, int id_column, const std::string& id);

private:
    struct Seen {
        long line;
        bool noted;
    };
    std::unordered_map<std::string, Seen> seen;
    bool full = false;
};

} // namespace series
