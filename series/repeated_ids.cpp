/*
 * Remembers each id's first line in a map and returns a note the first time an id repeats, or a
 * single note once the map holds Most_ids ids.
 */
#include "repeated_ids.h"

#include "message_text.h"

namespace series {

std::string Repeated_ids::Note_on(const Data_file& file, const Data_row& row, int id_column, const std::string& id)
{
    if (const auto at = seen.find(id); at != seen.end()) {
        if (at->second.noted) return {};
        at->second.noted = true;
        return file.Location(row, id_column) + ": note: the id " + Quoted_cell(id) +
               " is also the id of the row on line " + std::to_string(at->second.line) + "; both rows are computed";
    }
    // Ids already remembered are still checked after the map fills; only new ones go unrecorded.
    if (full) return {};
    if (seen.size() == Most_ids) {
        full = true;
        return file.Location(row) + ": note: more than " + std::to_string(Most_ids) +
               " different ids; from here on an id is not checked for a repeat";
    }
    seen.emplace(id, Seen{row.line, false});
    return {};
}

} // namespace series
