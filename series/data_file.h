#pragma once
// A data file of named columns, as every reader of the command-line program
// sees it (patients, raw controls): the header row's names, then the data
// rows with the rules that keep a row from being read differently from what
// the user meant.
//
// - Columns are found by name (blanks around a name and the case of its
//   letters, in any script case_fold.h folds, do not count); a missing
//   column's message lists the header, and a name that two columns answer
//   to is refused, naming both. Columns never asked for may share a name
//   (notes, empty headings): they change no figure.
// - Empty fields at the end of a row or of the header, beyond the header's
//   count, do not count (spreadsheets write "a;b;;;"); a row of only empty
//   fields is skipped; any other row whose field count differs from the
//   header's is reported with both counts, never read.
// - Number cells follow number_grammar.h with the file's decimal mark.

#include <cstdint>
#include <istream>
#include <optional>
#include <ostream>
#include <string>
#include <string_view>
#include <vector>

#include "csv_reader.h"
#include "number_grammar.h"

namespace series {

struct Data_row {
    Csv_row fields;
    long line = 0; // the line the row starts on
    // Why the row cannot be read (its field count); empty when it can.
    std::string count_error;
};

class Data_file {
public:
    // Reads the header row. decimal: the user's choice, or the file's
    // default (see Default_decimal_mark). notes gets the encoding line.
    // Throws Input_error for a file without a header.
    Data_file(std::istream& in, std::string file_name, std::optional<Decimal_mark> decimal, std::ostream* notes,
              Input_limits limits = {});

    const std::string& File_name() const { return reader.File_name(); }
    const std::vector<std::string>& Names() const { return names; }
    // "FILE:LINE" of the header row (line 2 after Excel's "sep=" line).
    std::string Header_location() const;
    Decimal_mark Mark() const { return mark; }
    std::uint64_t Bytes_read() const { return reader.Bytes_read(); }

    // The column's index, or nothing. Input_error naming both fields when
    // two columns have the name.
    std::optional<int> Find(std::string_view name) const;
    // The column's index; Input_error naming the header's columns and how
    // to choose another (how_to_choose, e.g. "give --columns NAME,NAME")
    // when there is none.
    int Require(std::string_view name, std::string_view how_to_choose) const;

    // The next data row that is not blank; false at the end.
    bool Next(Data_row& row);

    // The cell of a column in a row (empty when the row is short).
    std::string_view Cell(const Data_row& row, int column) const;
    Number_cell Number(const Data_row& row, int column) const;
    // "FILE:LINE:COLUMN" of a column in a row, or "FILE:LINE" for the row.
    std::string Location(const Data_row& row, std::optional<int> column = std::nullopt) const;
    // The header's columns for a message: "id", "x", ... (at most 20).
    std::string Listed_names() const;

private:
    Csv_reader reader;
    std::vector<std::string> names;
    std::vector<std::string> folded_names; // as names are compared
    long header_line = 1;
    Decimal_mark mark = Decimal_mark::point;
};

} // namespace series
